pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Inspector as the main window holds it, docked beside the list or in the
// narrow window's drawer (`closable`): it binds the panel's inputs to the
// list's published selection and routes the panel's actions to the list
// service, the maintenance and accounts services and the window.
Item {
    id: root

    property bool closable: false
    // The drawer passes the window's short layout; docked it follows the
    // window's height too.
    property bool compact: false

    readonly property Item panel: inspector

    Inspector {
        id: inspector
        objectName: "inspector"
        // The drawer draws the panel's left rule itself; the panel's own
        // rule is laid over it.
        x: root.closable ? -1 : 0
        panel_width: root.closable ? 340 : root.width
        panel_height: root.height
        closable: root.closable
        compact: root.compact
        server: ListBridge.selected_row
        launch: ListBridge.launch_status
        row_actions: ListBridge.row_actions
        answer_days: ListBridge.last_answer_days
        answer_time: ListBridge.last_answer_time
        answer_weekday: ListBridge.last_answer_weekday
        mods_to_download: ListBridge.mods_to_download
        launch_unavailable: SteamBridge.fix_bar_state !== FixBarState.None

        onLaunch_clicked: ListBridge.launch_server(ListBridge.selected_position)
        onRow_action: (action) => ListBridge.row_action(action, ListBridge.selected_position)
        onCancel_launch: ListBridge.cancel_launch()
        onShow_mods: ListBridge.show_mod_list(ListBridge.selected_position)
        onOpen_log: MaintenanceBridge.open_log()
        onShow_steam: AccountsBridge.show_steam()
        onClose: ListBridge.details_open = false
    }
}
