pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Tarnik

// The in-game overlay's window, shown by the overlay child process: no
// frame, above other windows, a transparent background, and one box per
// text line. The child sets the style and the lines from each design
// message (OverlayFrameBridge), then places and shows the window.
Window {
    id: root

    objectName: "OverlayWindow"
    title: "Tarnik overlay"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.X11BypassWindowManagerHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: false

    readonly property color bg_colour: OverlayFrameBridge.bg_colour
    readonly property real bg_opacity: OverlayFrameBridge.bg_opacity
    readonly property color text_colour: OverlayFrameBridge.text_colour
    readonly property real text_opacity: OverlayFrameBridge.text_opacity
    readonly property real font_size: OverlayFrameBridge.font_size
    readonly property color warn_colour: OverlayFrameBridge.warn_colour
    readonly property bool warning: OverlayFrameBridge.warning

    Repeater {
        model: OverlayFrameBridge.lines
        OverlayLine {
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
