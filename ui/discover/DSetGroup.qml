pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The administrator's group popup: "No group" and every group of the
// directory, the selected listing's group marked (by name: two groups of
// one name are both marked). Choosing one closes the popup and hands the
// group's id to the Discover service ("No group" takes the listing out of
// its group). Groups that arrive
// while it is open fill it in place.
MenuFrame {
    id: root

    readonly property string current: DiscoverBridge.selected_listing.group

    function choose(group_id: real) {
        DiscoverBridge.open_menu = DiscoverMenu.None;
        DiscoverPanelsBridge.set_group(group_id);
    }

    anchor_x: DiscoverBridge.menu_x
    anchor_y: DiscoverBridge.menu_y
    menu_width: 240
    bottom_room: 28

    MenuHeader {
        width: root.row_width
        text: qsTr("Set group")
    }
    MenuItem {
        objectName: "dsetgroup_none"
        width: root.row_width
        text: qsTr("No group")
        highlighted: root.current === ""
        onClicked: {
            DiscoverBridge.open_menu = DiscoverMenu.None;
            DiscoverPanelsBridge.clear_group();
        }
    }
    Repeater {
        model: DiscoverPanelsBridge.groups
        delegate: MenuItem {
            id: group_row
            required property int index
            required property real number_id
            required property string title
            objectName: "dsetgroup_" + index
            width: root.row_width
            text: title
            highlighted: title === root.current
            onClicked: root.choose(group_row.number_id)
        }
    }
}
