pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Two of the server-type chips as toggles, for the narrow window where the
// filter bar folds them into "+2 types". A toggle only asks; its mark
// follows the chips the list service posts back, and the menu stays open
// so that both can be switched in one visit.
MenuFrame {
    id: root

    function chip_on(chip: int): bool {
        const chips = ListBridge.type_chips;
        return chip < chips.length && chips[chip];
    }

    anchor_x: ListBridge.menu_x
    anchor_y: ListBridge.menu_y
    menu_width: 180

    MenuItem {
        objectName: "types_zones"
        width: root.row_width
        text: qsTr("PvP zones")
        highlighted: root.chip_on(TypeChoice.PvPZones)
        onClicked: ListBridge.toggle_type(TypeChoice.PvPZones)
    }
    MenuItem {
        objectName: "types_weekend"
        width: root.row_width
        text: qsTr("Weekend PvP")
        highlighted: root.chip_on(TypeChoice.WeekendPvP)
        onClicked: ListBridge.toggle_type(TypeChoice.WeekendPvP)
    }
}
