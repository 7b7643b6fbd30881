import QtQuick
import Tarnik

// The Inspector as the main window holds it, docked beside the list or in the
// narrow window's drawer (`closable`): it binds the panel's inputs from the
// window and the globals and routes the panel's actions to the window.
//
// Reads of the window: selected_server (else server_rows[selected_row]),
// selected_row, launch_status, row_actions (else row_menu_model),
// last_answer_days / _time / _weekday, mods_to_download, height; of the
// globals: SteamBridge.fix_bar_state. Calls: launch_server (else
// run_row_action with 0), run_row_action, cancel_launch
// (else launch_escape), show_mod_list, MaintenanceBridge.open_log,
// AccountsBridge.show_steam, focus_page. Names that the window doesn't have
// yet read as their defaults and calls to them do nothing.
Item {
    id: root

    property bool closable: false
    // The drawer passes the window's short layout; docked it follows the
    // window's height too.
    property bool compact: main_window ? main_window.height <= 760 : true
    property var main_window: Window.window

    readonly property Item panel: inspector

    function window_value(name, fallback) {
        const w = root.main_window;
        if (!w)
            return fallback;
        const v = w[name];
        return v === undefined || v === null ? fallback : v;
    }

    function selected_record() {
        const w = root.main_window;
        if (!w)
            return ({});
        // The bridge's record of the selection, once it has posted one.
        const posted = w.selected_server;
        if (posted !== undefined && posted !== null && posted.id !== undefined)
            return posted;
        const rows = w.server_rows;
        const i = w.selected_row;
        if (rows && Array.isArray(rows) && i >= 0 && i < rows.length)
            return rows[i];
        return ({});
    }

    function call_window(name, args) {
        const w = root.main_window;
        if (w && typeof w[name] === "function") {
            w[name].apply(w, args || []);
            return true;
        }
        return false;
    }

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
        server: root.selected_record()
        launch: root.window_value("launch_status", ({}))
        row_actions: root.window_value("row_actions", root.window_value("row_menu_model", []))
        answer_days: root.window_value("last_answer_days", 0)
        answer_time: root.window_value("last_answer_time", "")
        answer_weekday: root.window_value("last_answer_weekday", 0)
        mods_to_download: root.window_value("mods_to_download", -1)
        launch_unavailable: SteamBridge.fix_bar_state > 0

        onLaunch_clicked: {
            const row = root.window_value("selected_row", -1);
            if (!root.call_window("launch_server", [row]))
                root.call_window("run_row_action", [0, row]);
        }
        onRow_action: (index) => root.call_window("run_row_action",
                                                  [index, root.window_value("selected_row", -1)])
        onCancel_launch: {
            if (!root.call_window("cancel_launch", []))
                root.call_window("launch_escape", []);
        }
        onShow_mods: root.call_window("show_mod_list", [root.window_value("selected_row", -1)])
        onOpen_log: {
            if (typeof MaintenanceBridge.open_log === "function")
                MaintenanceBridge.open_log();
        }
        onShow_steam: {
            if (typeof AccountsBridge.show_steam === "function")
                AccountsBridge.show_steam();
        }
        onClose: {
            const w = root.main_window;
            if (!w)
                return;
            w.inspector_drawer_open = false;
            root.call_window("focus_page", []);
        }
    }
}
