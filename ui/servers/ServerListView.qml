import QtQuick
import Tarnik

// The list area of the Servers page: the table of saved servers or the card
// grid, the loading or failure line, or the empty state, each made while
// the list's state calls for it. After a failed load the failure line and
// the empty state show together. The area clips what it holds.
Item {
    id: root

    // The main window; the shell's layer leaves it to the item's window.
    property var main_window: Window.window
    readonly property ServersWindow view: ServersWindow {
        window: root.main_window
    }
    readonly property bool list_shown: !view.no_saved_servers && !view.nothing_shown
                                       && !view.loading

    clip: true

    readonly property ServersRowWiring wiring: ServersRowWiring {
        view: root.view
    }

    Loader {
        objectName: "servers_table_slot"
        active: root.list_shown && !root.view.cards
        width: root.width
        height: root.height
        sourceComponent: ServerTable {
            objectName: "servers_table"
            rows: root.view.rows
            sort_key: root.view.sort_key
            sort_descending: root.view.sort_descending
            list_width: root.width
            list_height: root.height
            scroll_y: root.view.pick(["list_scroll_y"], 0)
            selected_index: root.view.selected_row
            open_menu: root.view.open_menu
            menu_row: root.view.menu_row
            onSort_by: (key) => root.view.send(["sort_by_column"], [key])
            onRow_clicked: (row) => root.wiring.clicked(row)
            onRow_double_clicked: (row) => root.wiring.double_clicked(row)
            onRow_middle_clicked: (row) => root.wiring.middle_clicked(row)
            onMove_requested: (from, to) => root.view.send(["move_server"], [from, to])
            onMenu_requested: (row, x, y) => root.wiring.menu_at(row, x, y)
            onScroll_moved: (y) => root.view.put(["list_scroll_y"], y)
        }
    }

    Loader {
        objectName: "card_grid_slot"
        active: root.list_shown && root.view.cards
        width: root.width
        height: root.height
        sourceComponent: ServerCardGrid {
            objectName: "card_grid"
            view: root.view
        }
    }

    Loader {
        objectName: "loading_line_slot"
        active: root.view.loading || root.view.load_error !== ""
        width: root.width
        height: root.height
        sourceComponent: ServersLoadingLine {
            objectName: "loading_line"
            load_error: root.view.load_error
            at_top: root.view.no_saved_servers || root.view.nothing_shown
        }
    }

    Loader {
        objectName: "empty_state_slot"
        active: root.view.no_saved_servers || root.view.nothing_shown
        width: root.width
        height: root.height
        sourceComponent: ServersEmptyState {
            objectName: "empty_state"
            view: root.view
        }
    }
}
