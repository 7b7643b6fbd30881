pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The window's one tooltip: a box at most 320 px wide under the element that
// set the text, kept inside the window, opening above its anchor when it
// would pass the bottom edge.
Item {
    id: root

    property string text: ""
    property real tip_x: 0
    property real tip_y: 0
    property real window_width: 0
    property real window_height: 0

    readonly property real box_width: ShellRules.tooltip_box_width(measure.implicitWidth)
    readonly property real box_height: label.implicitHeight + 10
    readonly property point box_position: ShellRules.tooltip_box_position(
        tip_x, tip_y, box_width, box_height, window_width, window_height)

    Text {
        id: measure
        visible: false
        text: root.text
        textFormat: Text.PlainText
        font: label.font
    }

    Rectangle {
        objectName: "tooltip_box"
        x: root.box_position.x
        y: root.box_position.y
        width: root.box_width
        height: root.box_height
        radius: 4
        color: ThemeColours.surface_header
        border.width: 1
        border.color: WindowTheme.light ? "#DFE1E5" : "#43454A"

        Text {
            id: label
            objectName: "tooltip_text"
            x: 8
            width: root.box_width - 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text
        }
    }
}
