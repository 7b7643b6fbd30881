pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A Discover listing's context menu: the row actions DiscoverBridge built
// for the selected listing, in groups, and "Edit listing" for a listing the
// user may edit (the posted edit entry). An entry that can't be used shows why and takes no click.
// Choosing one closes the menu and hands its action to the Discover service.
MenuFrame {
    id: root

    function choose(action: int) {
        DiscoverBridge.open_menu = DiscoverMenu.None;
        DiscoverBridge.listing_action(action);
    }

    anchor_x: DiscoverBridge.menu_x
    anchor_y: DiscoverBridge.menu_y
    menu_width: 260
    bottom_room: 28

    Repeater {
        model: DiscoverBridge.row_menu
        delegate: Column {
            id: entry
            required property int index
            required property int action
            required property string icon
            required property string label
            required property string shortcut
            required property string hint
            width: root.row_width

            MenuRule {
                visible: DiscoverMenuRules.rule_before_entry(entry.index)
                width: entry.width
            }
            MenuItem {
                objectName: "drowmenu_" + entry.index
                width: entry.width
                text: entry.label
                icon: entry.icon
                enabled: entry.hint === ""
                badge: entry.hint === "" ? entry.shortcut : ""
                hint: entry.hint
                onClicked: root.choose(entry.action)
            }
        }
    }
    // "Edit listing", while the posted edit entry holds it.
    Repeater {
        model: DiscoverBridge.edit_entry
        delegate: Column {
            id: edit
            required property int action
            required property string icon
            required property string label
            required property string hint
            width: root.row_width

            MenuRule {
                width: edit.width
            }
            MenuItem {
                objectName: "drowmenu_edit"
                width: edit.width
                text: edit.label
                icon: edit.icon
                enabled: edit.hint === ""
                hint: edit.hint
                onClicked: root.choose(edit.action)
            }
        }
    }
}
