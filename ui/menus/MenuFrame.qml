pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The one frame of every popup menu: it fills its layer (the whole window),
// stands its panel against the anchor the opener set, draws the shadow, the
// panel and its border, and keeps clicks on the panel from reaching the
// backdrop under it. The menu's rows go into the frame's column, 4 px in
// from the panel's sides, and the panel is as high as the column plus 4 px
// above and below, but no higher than the window leaves it: a longer
// column scrolls inside the panel. The frame closes nothing itself: the
// family's backdrop, Esc and a page change do.
Item {
    id: root

    // Where the opener asked the menu to stand, in window coordinates.
    property real anchor_x: 0
    property real anchor_y: 0
    property real menu_width: 220
    // For the menus that must end above the window's bottom edge: the room
    // kept free below them (the bottom bar's height plus 4, or 4). Negative
    // keeps the anchor's y as it is.
    property real bottom_room: -1

    default property alias content: column.data

    // The window's bottom bar: the fix bar while it shows, else the 24 px
    // status line. The row menus end 4 px above it.
    readonly property real bottom_bar_height: SteamBridge.fix_bar_state !== FixBarState.None ? SteamBridge.bar_height : 24
    readonly property real row_width: menu_width - 8
    readonly property real menu_height: column.implicitHeight + 8
    // 4 px inside the right edge; a window narrower than the menu cuts it
    // at the right, never at the left.
    readonly property real menu_x: Math.max(4, Math.min(anchor_x, width - menu_width - 4))
    // A menu lifted to end above the bar never starts above the window: a
    // menu taller than the room keeps its first rows (Launch) reachable.
    readonly property real menu_y: bottom_room < 0 ? anchor_y : Math.max(4, Math.min(anchor_y, height - bottom_room - menu_height))
    // What the window leaves below the menu's top: 4 px, or the room kept
    // free. A window not laid out yet (no height) caps nothing.
    readonly property real room_below: height > 0 ? Math.max(36, height - menu_y - (bottom_room < 0 ? 4 : bottom_room)) : menu_height
    readonly property real panel_height: Math.min(menu_height, room_below)
    // The part of the column in view, for a long part of it that makes only
    // the rows there (a filter list of hundreds of maps).
    readonly property real view_top: scroller.contentY
    readonly property real view_height: scroller.height
    // The most of the column the panel can show: its view once the column
    // outgrows the room. A long part that makes rows for this height keeps
    // them as the panel grows around it, where rows made for the view's
    // height were all made again once the panel had grown.
    readonly property real view_room: Math.max(0, room_below - 8)

    Item {
        id: panel
        objectName: "menu_panel"
        x: root.menu_x
        y: root.menu_y
        width: root.menu_width
        height: root.panel_height

        Rectangle {
            objectName: "menu_shadow"
            x: -2
            y: 6
            width: panel.width + 4
            height: panel.height + 4
            radius: 10
            color: WindowTheme.light ? "#40000000" : "#73000000"
        }
        Rectangle {
            objectName: "menu_face"
            anchors.fill: parent
            radius: 8
            border.width: 1
            border.color: WindowTheme.light ? "#DFE1E5" : "#43454A"
            color: WindowTheme.light ? "#F7F8FA" : "#2B2D30"
        }
        // A click on the panel that no row takes stays in the menu.
        MouseArea {
            objectName: "menu_guard"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
        Flickable {
            id: scroller
            objectName: "menu_scroller"
            y: 4
            width: parent.width
            height: parent.height - 8
            clip: contentHeight > height
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: column.implicitHeight

            Column {
                id: column
                x: 4
                width: root.row_width
            }
        }
        PanelScrollBar {
            objectName: "menu_scroll_bar"
            view: scroller
            vertical: true
            anchors.right: parent.right
            anchors.top: scroller.top
            anchors.bottom: scroller.bottom
        }
    }
}
