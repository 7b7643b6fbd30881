pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Nine squares for the selected overlay's anchor, row by row; the square of
// the posted anchor is marked, so the mark moves when the service has
// applied a click.
Grid {
    id: root

    property int anchor_value: 0

    columns: 3
    rows: 3
    spacing: 3

    Repeater {
        model: 9

        Rectangle {
            id: cell

            required property int index
            readonly property bool chosen: cell.index === root.anchor_value

            objectName: "anchor_cell_" + index
            width: 26
            height: 26
            radius: 4
            color: chosen ? WindowTheme.accent_fill : "transparent"
            border.width: 1
            border.color: chosen ? WindowTheme.accent_fill : ThemeColours.border

            ClickArea {
                anchors.fill: parent
                onClicked: OverlayBridge.set_anchor(cell.index)
            }
        }
    }
}
