pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One text line of the in-game overlay: a box 16 px wider and 8 px taller
// than its text, placed by its anchor (a corner, an edge's middle or the
// centre) and two offsets. While the reboot warning is on, every box shows
// the warning colour.
Rectangle {
    id: root

    // One OverlayLineView: its text, its OverlayAnchor and its offsets.
    required property string text
    required property int anchor
    required property int offset_x
    required property int offset_y
    property real window_width: 0
    property real window_height: 0
    property color bg_colour: "#000000"
    property real bg_opacity: 0.66
    property color text_colour: "#FFFFFF"
    property real text_opacity: 1
    property real font_size: 15
    property color warn_colour: "#FF3B30"
    property bool warning: false

    function faded(c, opacity) {
        return Qt.rgba(c.r, c.g, c.b, c.a * opacity);
    }

    readonly property point place: ShellRules.overlay_line_position(
        anchor, offset_x, offset_y, width, height, window_width, window_height)

    visible: text !== ""
    x: place.x
    y: place.y
    width: label.implicitWidth + 16
    height: label.implicitHeight + 8
    radius: 2
    color: warning ? faded(warn_colour, 0.85) : faded(bg_colour, bg_opacity)

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: Math.max(1, Math.round(root.font_size))
        font.weight: Font.Medium
        color: root.faded(root.text_colour, root.text_opacity)
    }
}
