pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One chip of the Mods screen's state filters: its label and how many mods
// are in that state. The chip of the filter in force is drawn selected; a
// click asks the Mods screen service for that filter, and the highlight
// follows only when the service publishes it.
Rectangle {
    id: root

    property string label: ""
    // The chip's place in the row, which is the filter it stands for.
    property int chip_index: 0
    property int count: 0
    // The window is wider than 1100 px: the chips take more room.
    property bool wide: false

    signal chosen

    readonly property bool selected: ModsBridge.state_filter === root.chip_index
    readonly property bool hovered: area.containsMouse

    implicitWidth: content.implicitWidth + (wide ? 20 : 12)
    implicitHeight: 28
    width: implicitWidth
    height: 28
    radius: 4
    color: selected ? (WindowTheme.light ? "#DFE1E5" : "#43454A")
                    : hovered ? ThemeColours.hover : "transparent"

    Row {
        id: content
        anchors.centerIn: parent
        height: 28
        spacing: 6

        Text {
            objectName: "state_chip_label"
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: root.label
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: root.selected ? WindowTheme.accent : ThemeColours.text_secondary
        }
        Text {
            objectName: "state_chip_count"
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: String(root.count)
            textFormat: Text.PlainText
            font.family: "JetBrains Mono"
            font.pixelSize: 12
            color: root.selected ? WindowTheme.accent : ThemeColours.text_muted
        }
    }

    ClickArea {
        id: area
        anchors.fill: parent
        onClicked: root.chosen()
    }
}
