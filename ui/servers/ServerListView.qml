pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The list area of the Servers page: the table of saved servers or the card
// grid, the loading or failure line, or the empty state, each made while
// the list's state calls for it. After a failed load the failure line and
// the empty state show together; the notice that Tarnik 3's data couldn't
// be brought over sits along the top over whatever shows. The area clips
// what it holds.
Item {
    id: root

    // The window is wider than 1100 px.
    property bool wide: true
    // What takes the keyboard after a click on a row or card.
    property Item key_target: null

    readonly property bool list_shown: !ListBridge.no_saved_servers && !ListBridge.nothing_shown
                                       && !ListBridge.loading

    clip: true

    readonly property ServersRowWiring wiring: ServersRowWiring {
        wide: root.wide
        key_target: root.key_target
    }

    // The chosen one of the table and the cards is made whatever the list
    // holds, and only hidden while there is nothing to show (loading, no
    // saved servers, a filter that hides them all): made when the rows
    // arrive, the view would build itself and its rows inside the publish
    // that brings them, and stall the window for that long.
    BoundLoader {
        objectName: "servers_table_slot"
        active: !ListBridge.cards_view
        visible: root.list_shown
        width: root.width
        height: root.height
        sourceComponent: ServerTable {
            objectName: "servers_table"
            rows: ListBridge.server_rows
            sort_key: ListBridge.sort_order
            sort_descending: ListBridge.sort_descending
            list_width: root.width
            list_height: root.height
            scroll_y: ListBridge.list_scroll_y
            selected_index: ListBridge.selected_position
            open_menu: ListBridge.open_menu
            menu_row: ListBridge.menu_row
            onSort_by: (key) => ListBridge.sort_by_column(key)
            onRow_clicked: (row) => root.wiring.clicked(row)
            onRow_double_clicked: (row) => root.wiring.double_clicked(row)
            onRow_middle_clicked: (row) => root.wiring.middle_clicked(row)
            onMove_requested: (from, to) => ListBridge.move_server(from, to)
            onMenu_requested: (row, x, y) => ListBridge.open_row_menu(row, x, y)
            onScroll_moved: (y) => ListBridge.list_scroll_y = y
        }
    }

    BoundLoader {
        objectName: "card_grid_slot"
        active: ListBridge.cards_view
        visible: root.list_shown
        width: root.width
        height: root.height
        sourceComponent: ServerCardGrid {
            objectName: "card_grid"
            wiring: root.wiring
        }
    }

    BoundLoader {
        objectName: "loading_line_slot"
        active: ListBridge.loading || ListBridge.load_message !== ""
        width: root.width
        height: root.height
        sourceComponent: ServersLoadingLine {
            objectName: "loading_line"
            load_error: ListBridge.load_message
            at_top: ListBridge.no_saved_servers || ListBridge.nothing_shown
        }
    }

    BoundLoader {
        objectName: "empty_state_slot"
        active: ListBridge.no_saved_servers || ListBridge.nothing_shown
        width: root.width
        height: root.height
        sourceComponent: ServersEmptyState {
            objectName: "empty_state"
        }
    }

    // Tarnik 3's data couldn't be brought over at this start: said along
    // the top of the area, over whatever the list shows, until a start
    // brings it over.
    BoundLoader {
        objectName: "takeover_notice_slot"
        active: ListBridge.takeover_notice !== "" && ListBridge.load_message === ""
        width: root.width
        sourceComponent: Rectangle {
            objectName: "takeover_notice"
            width: root.width
            height: takeover_text.implicitHeight + 16
            color: ThemeColours.surface_header
            Text {
                id: takeover_text
                objectName: "takeover_notice_text"
                x: 20
                y: 8
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: ListBridge.takeover_notice
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.danger
            }
        }
    }
}
