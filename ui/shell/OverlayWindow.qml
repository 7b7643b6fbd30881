pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Tarnik

// The in-game overlay's window, shown by the overlay child process: no
// frame, above other windows, a transparent background, and one box per
// text line. The child sets the style and the lines from each design
// message, then places and shows the window.
Window {
    id: root

    objectName: "OverlayWindow"
    title: "Tarnik overlay"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.X11BypassWindowManagerHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false

    // Rows of text, anchor, offset_x and offset_y.
    property var lines: []
    property color bg_colour: "#000000"
    property real bg_opacity: 0.66
    property color text_colour: "#FFFFFF"
    property real text_opacity: 1.0
    property real font_size: 15
    property color warn_colour: "#FF3B30"
    property bool warning: false

    Repeater {
        model: root.lines
        OverlayLine {
            required property var modelData
            text: modelData.text !== undefined ? modelData.text : ""
            anchor: modelData.anchor !== undefined ? modelData.anchor : 0
            offset_x: modelData.offset_x !== undefined ? modelData.offset_x : 0
            offset_y: modelData.offset_y !== undefined ? modelData.offset_y : 0
            window_width: root.width
            window_height: root.height
            bg_colour: root.bg_colour
            bg_opacity: root.bg_opacity
            text_colour: root.text_colour
            text_opacity: root.text_opacity
            font_size: root.font_size
            warn_colour: root.warn_colour
            warning: root.warning
        }
    }
}
