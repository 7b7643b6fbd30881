pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Discover sort menu: the seven keys, the one in force marked with its
// direction. Choosing a key closes the menu and hands it to the Discover
// service, which reverses the direction when the key is already in force
// and keeps the choice for the Steam account.
MenuFrame {
    id: root

    anchor_x: DiscoverMenuRules.menu_x(DiscoverBridge.menu_x, DiscoverBridge.menu_anchor_x, width, 220)
    anchor_y: DiscoverMenuRules.menu_y(DiscoverBridge.menu_x, DiscoverBridge.menu_y, DiscoverBridge.menu_anchor_y)
    menu_width: 220

    MenuHeader {
        width: root.row_width
        text: qsTr("Sort by")
    }
    Repeater {
        model: [DiscoverSort.Players, DiscoverSort.Name, DiscoverSort.Ping, DiscoverSort.Map, DiscoverSort.Wiped, DiscoverSort.Reboot, DiscoverSort.Newest]
        delegate: MenuItem {
            id: sort_row
            required property int index
            required property int modelData
            readonly property bool current: DiscoverBridge.sort_key === modelData
            objectName: "dsort_" + index
            width: root.row_width
            text: DW.dw_sort_key_name(modelData)
            hint: current ? DW.dw_sort_order_name(modelData, DiscoverBridge.sort_descending) : ""
            icon: !current ? "" : DiscoverBridge.sort_descending ? "down" : "up"
            highlighted: current
            onClicked: {
                const key = sort_row.modelData;
                DiscoverBridge.open_menu = DiscoverMenu.None;
                DiscoverBridge.set_sort(key);
            }
        }
    }
    MenuRule {
        width: root.row_width
    }
    Caption {
        objectName: "dsort_note"
        x: 4
        width: root.row_width - 8
        text: qsTr("Choose the same sort again to reverse it. Your choice is remembered.")
    }
    Item {
        width: root.row_width
        height: 4
    }
}
