import QtQuick
import Tarnik

// The Servers page's view of the main window: the list state the program
// publishes into the window, read under the names the window carries, and
// the window's callbacks, called by name. Every part of the page reads the
// window through one of these, so a window that lacks a value reads as the
// value's "nothing yet" and a callback that nobody handles does nothing.
QtObject {
    id: view

    // The main window (or a window with the same properties in a test).
    property var window: null

    // The first property of `names` that the window has, else `fallback`.
    function pick(names, fallback) {
        const w = view.window;
        if (!w)
            return fallback;
        for (let i = 0; i < names.length; ++i) {
            const value = w[names[i]];
            if (value !== undefined && value !== null)
                return value;
        }
        return fallback;
    }

    // Writes the first property of `names` that the window has; false when
    // it has none of them.
    function put(names, value) {
        const w = view.window;
        if (!w)
            return false;
        for (let i = 0; i < names.length; ++i) {
            if (names[i] in w) {
                w[names[i]] = value;
                return true;
            }
        }
        return false;
    }

    // Calls the first callback of `names` found on the window, else on the
    // list's interface globals; false when none handles it.
    function send(names, args) {
        const targets = [view.window];
        if (typeof ServerListBridge !== "undefined")
            targets.push(ServerListBridge);
        if (typeof ListViewBridge !== "undefined")
            targets.push(ListViewBridge);
        for (let t = 0; t < targets.length; ++t) {
            const target = targets[t];
            if (!target)
                continue;
            for (let i = 0; i < names.length; ++i) {
                if (typeof target[names[i]] === "function") {
                    target[names[i]](...(args || []));
                    return true;
                }
            }
        }
        console.debug("no handler for", names[0]);
        return false;
    }

    // The record at `row` of a model of rows: a JavaScript array, or an item
    // model that gives its rows with get(); an empty record past the end.
    function row_at(model, row) {
        if (!model || row < 0)
            return ({});
        if (Array.isArray(model))
            return row < model.length && model[row] ? model[row] : ({});
        if (typeof model.get === "function") {
            const count = ShellRules.model_row_count(model);
            return row < count ? (model.get(row) || ({})) : ({});
        }
        return ({});
    }

    readonly property real width: window ? window.width : 0
    readonly property real height: window ? window.height : 0
    readonly property bool wide: width > 1100
    readonly property int page: pick(["page"], 0)

    readonly property bool loading: pick(["servers_loading", "list_loading"], true)
    readonly property string load_error: pick(["load_error"], "")
    readonly property int saved_count: pick(["saved_server_count", "saved_count"], 0)
    readonly property var rows: pick(["rows_model", "shown_servers", "server_rows"], [])
    // A list model tells its row count by `count`, which follows its changes.
    readonly property int row_count: rows && rows.count !== undefined
                                     ? rows.count : ShellRules.model_row_count(rows)
    readonly property bool no_saved_servers: !loading && saved_count === 0
    readonly property bool nothing_shown: !loading && saved_count > 0 && row_count === 0
    readonly property int selected_row: pick(["selected_row", "selected_index"], -1)
    readonly property string search_text: pick(["search_text"], "")

    readonly property int open_menu: pick(["open_menu"], 0)
    readonly property int menu_row: pick(["menu_row"], -1)

    readonly property int sort_key: pick(["sort_key"], 0)
    readonly property bool sort_descending: pick(["sort_descending"], false)
    readonly property bool cards: pick(["cards_view", "cards"], false)
    readonly property var chip_states: pick(["chip_states", "type_chips"],
                                            [true, false, false, false, false, false, false])
    readonly property bool hide_full: pick(["hide_full"], false)
    readonly property bool hide_passworded: pick(["hide_passworded", "hide_password"], false)
    readonly property string map_filter: pick(["map_filter"], "")
    readonly property int perspective: pick(["perspective"], 0)
    readonly property int max_ping: pick(["max_ping"], 0)
    readonly property int group_filter_id: pick(["group_filter_id", "group_index"], -1)
    readonly property string group_filter_name: pick(["group_filter_name", "group_name"], "")

    readonly property int checking_count: pick(["checking_count"], 0)
    readonly property int next_refresh_at: pick(["next_refresh_at"], 0)
    readonly property var launch_status: pick(["launch_status"], null)
    readonly property string version_text: pick(["version_text", "app_version"], "")

    readonly property real card_gap: typeof ServerListBridge !== "undefined"
                                     ? ServerListBridge.card_gap : 12
    readonly property real row_height: typeof DesktopBridge !== "undefined"
                                       && DesktopBridge.row_height > 0 ? DesktopBridge.row_height
                                                                       : 40
    readonly property real rail_width: typeof ServerListBridge !== "undefined"
                                       ? ServerListBridge.rail_width : 176
}
