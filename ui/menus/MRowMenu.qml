pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The action menu of a mod in the Mods list: seven actions on the selected
// mods, at the pointer where the row was pressed and lifted to end 4 px
// above the bottom bar. With two or more mods selected every action is
// offered; otherwise an action that doesn't apply to the mod is greyed
// with its reason, and with no mod to act on none can be chosen. A choice
// closes the menu and then asks the service; Uninstall only asks, the
// uninstall panel confirms.
MenuFrame {
    id: root

    readonly property bool several: ModsBridge.selected_count >= 2
    readonly property bool has_row: ModsBridge.has_single
    readonly property modRow row: ModsBridge.selected_mod
    // The state the first entry's label reads: "Download" for a missing mod.
    readonly property int row_state: has_row ? row.state : ModStatus.Downloading

    function reason(action: int): string {
        return root.several || !root.has_row ? "" : MW.mw_row_action_result(action, root.row);
    }

    anchor_x: ModsBridge.menu_x
    anchor_y: ModsBridge.menu_y
    menu_width: 270
    bottom_room: bottom_bar_height + 4

    Repeater {
        // The seven actions, in the menu's order.
        model: [ModAction.Download, ModAction.Refresh, ModAction.Validate, ModAction.ServersUsingIt,
                ModAction.OpenInWorkshop, ModAction.OpenFolder, ModAction.Uninstall]
        delegate: Column {
            id: entry
            required property int index
            // A ModAction.
            required property int modelData
            readonly property bool uninstall: modelData === ModAction.Uninstall
            readonly property string why: root.reason(modelData)
            readonly property bool available: (root.several || root.has_row) && why === ""
            width: root.row_width

            MenuRule {
                visible: entry.uninstall
                width: entry.width
            }
            MenuItem {
                objectName: "mrow_entry_" + entry.index
                width: entry.width
                text: MW.mw_action_label(entry.modelData, root.row_state)
                icon: MW.mw_action_icon(entry.modelData)
                hint: entry.why
                badge: entry.uninstall && entry.available ? qsTr("Del") : ""
                danger: entry.uninstall
                enabled: entry.available
                onClicked: {
                    ModsBridge.open_menu = ModsMenu.None;
                    ModsBridge.act_on_selection(entry.modelData);
                }
            }
        }
    }
}
