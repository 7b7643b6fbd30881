pragma ComponentBehavior: Bound
pragma Singleton
import QtQuick
import Tarnik

// The colour pairs that recur across the widgets: the first value while
// WindowTheme.light holds, the second in the dark theme.
QtObject {
    readonly property bool light: WindowTheme.light
    readonly property color text: light ? "#000000" : "#DFE1E5"
    readonly property color text_secondary: light ? "#494B57" : "#B4B8BF"
    readonly property color text_muted: light ? "#5A5D6B" : "#9DA0A8"
    readonly property color border: light ? "#C9CCD6" : "#4E5157"
    readonly property color hover: light ? "#EBECF0" : "#393B40"
    readonly property color surface: light ? "#FFFFFF" : "#2B2D30"
    // The window's own background, under the pages.
    readonly property color page_background: light ? "#FFFFFF" : "#1E1F22"
    readonly property color surface_header: light ? "#F7F8FA" : "#2B2D30"
    readonly property color danger: light ? "#BC2F3E" : "#FF7B72"
    readonly property color warning: light ? "#8F5A00" : "#F2C55C"
    readonly property color success: light ? "#1F7536" : "#5FAD65"
    // A warning box's outline.
    readonly property color red: light ? "#CC3645" : "#DB5C5C"
    // A chosen segment or chip.
    readonly property color selected_background: light ? "#DFE1E5" : "#43454A"
    // The dimming under a drawer.
    readonly property color scrim: light ? Qt.rgba(0, 0, 0, 0x40 / 255) : Qt.rgba(0, 0, 0, 0x73 / 255)
}
