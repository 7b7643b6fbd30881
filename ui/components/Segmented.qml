pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A row of choices of which the owner marks one as `current`. A press reports
// the item's index; the owner sets `current`.
Row {
    id: root

    // The item labels (a list of strings).
    property var items: []
    // The chosen item's index; -1 for none.
    property int current: -1
    // The first item's label is muted like a disabled one.
    property bool muted_first: false

    signal selected(int index)

    spacing: 2

    Repeater {
        model: root.items

        delegate: Rectangle {
            id: item

            required property int index
            required property var modelData

            readonly property bool chosen: index === root.current

            width: label.implicitWidth + 16
            height: 24
            radius: 4
            color: chosen ? (WindowTheme.light ? "#DFE1E5" : "#43454A")
                 : (area.containsMouse && root.enabled) ? ThemeColours.hover : "transparent"

            Text {
                id: label
                anchors.centerIn: parent
                text: item.modelData
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.Normal
                color: !root.enabled ? ThemeColours.text_muted
                     : item.chosen ? ThemeColours.text
                     : (root.muted_first && item.index === 0) ? ThemeColours.text_muted
                     : ThemeColours.text_secondary
            }

            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.selected(item.index)
            }
        }
    }
}
