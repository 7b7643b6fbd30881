pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The saved-server row menu (ListMenu.RowMenu): the twelve entries of the
// server's action menu at the anchor the row or card set, 250 px wide and
// lifted so that it ends 4 px above the bottom bar. Separators stand above
// Update mods and above Remove. An entry that isn't available is greyed
// with its reason; Remove is drawn as a danger. A choice closes the menu and
// then acts on the row the menu was opened for.
MenuFrame {
    id: root

    // The row the menu belongs to; the selection when none was given.
    readonly property int row: ListBridge.menu_row >= 0 ? ListBridge.menu_row : ListBridge.selected_position

    function choose(action: int) {
        const row = root.row;
        ListBridge.open_menu = ListMenu.None;
        ListBridge.row_action(action, row);
    }

    anchor_x: ListBridge.menu_x
    anchor_y: ListBridge.menu_y
    menu_width: 250
    bottom_room: bottom_bar_height + 4

    Repeater {
        model: ListBridge.row_actions
        delegate: Column {
            id: entry
            required property int index
            required property int action
            required property string icon
            required property string label
            required property string shortcut
            required property string hint
            required property bool danger
            required property bool available
            width: root.row_width

            MenuRule {
                visible: entry.action === RowAction.UpdateMods || entry.action === RowAction.Remove
                width: entry.width
            }
            MenuItem {
                objectName: "row_menu_entry_" + entry.index
                width: entry.width
                text: entry.label
                icon: entry.icon
                badge: entry.available ? entry.shortcut : ""
                hint: entry.available ? "" : entry.hint
                danger: entry.danger
                enabled: entry.available
                onClicked: root.choose(entry.action)
            }
        }
    }
}
