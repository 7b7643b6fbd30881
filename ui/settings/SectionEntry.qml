pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One entry of the Settings page's section list: the section's name, the
// accent bar and fill while it is the current one, the hover fill while it
// isn't. While the search hides its section it folds to nothing and the
// entries under it close up. A click asks the page to go there.
Item {
    id: root

    property int index: 0
    property bool current: false

    signal chosen(int index)

    readonly property bool shown: SettingsRules.section_gate(root.index).shown

    width: 184
    height: shown ? 28 : 0
    visible: shown

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: root.current ? WindowTheme.highlight
             : area.containsMouse ? ThemeColours.hover : "transparent"
    }
    Rectangle {
        objectName: "entry_bar"
        visible: root.current
        width: 2
        height: root.height
        color: WindowTheme.accent_fill
    }
    Text {
        x: 8
        width: root.width - 16
        height: root.height
        verticalAlignment: Text.AlignVCenter
        text: SW.sw_section_name(root.index)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: root.current ? WindowTheme.accent : ThemeColours.text_secondary
    }
    ClickArea {
        id: area
        anchors.fill: parent
        onClicked: root.chosen(root.index)
    }
}
