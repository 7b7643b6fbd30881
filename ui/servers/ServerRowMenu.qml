import QtQuick
import Tarnik

// The saved-server row menu (open menu 5): the twelve entries of the
// selected server's action menu at the anchor the row or card wrote, kept
// inside the window. An entry that isn't available is greyed with its hint;
// Remove is drawn as a danger. A choice closes the menu and acts on the row
// the menu was opened for.
Item {
    id: root

    // The main window; the shell's layer leaves it to the item's window.
    property var main_window: Window.window
    readonly property ServersWindow view: ServersWindow {
        window: root.main_window
    }
    readonly property SavedServerRowMenu menu: SavedServerRowMenu {
        has_website: root.view.pick(["selected_has_website"], false)
        has_discord: root.view.pick(["selected_has_discord"], false)
        own_listing: root.view.pick(["selected_own_listing"], false)
    }
    // The window's own model of the menu when it publishes one.
    readonly property var published: root.view.pick(["saved_server_row_menu", "row_menu_model"], [])
    readonly property var entries: ShellRules.model_row_count(published) > 0 ? published
                                                                              : menu.entries
    // The row the menu belongs to; the selection when the window keeps none.
    readonly property int row: root.view.menu_row >= 0 ? root.view.menu_row
                                                       : root.view.selected_row

    function choose(action) {
        const row = root.row;
        root.view.put(["open_menu"], 0);
        root.view.send(["run_row_action"], [action, row]);
    }

    Rectangle {
        id: box
        objectName: "row_menu_box"
        x: Math.max(4, Math.min(root.view.pick(["menu_x"], 0), root.width - width - 4))
        y: Math.max(4, Math.min(root.view.pick(["menu_y"], 0), root.height - height - 4))
        width: Math.max(220, entries_column.implicitWidth + 8)
        height: entries_column.implicitHeight + 8
        radius: 4
        color: ThemeColours.surface
        border.width: 1
        border.color: ThemeColours.border

        // Clicks between the entries stay in the menu.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Column {
            id: entries_column
            x: 4
            y: 4

            Repeater {
                model: root.entries
                MenuItem {
                    readonly property var entry: typeof modelData === "object" && modelData !== null
                                                 ? modelData : model
                    objectName: "row_menu_entry_" + index
                    width: box.width - 8
                    text: entry.label || ""
                    icon: entry.icon || ""
                    badge: entry.shortcut || ""
                    hint: entry.enabled === false ? (entry.hint || "") : ""
                    danger: entry.danger === true
                    enabled: entry.enabled !== false
                    onClicked: root.choose(entry.action !== undefined ? entry.action : index)
                }
            }
        }
    }
}
