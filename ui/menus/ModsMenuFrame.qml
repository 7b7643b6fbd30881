pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The frame of the Mods screen's toolbar menus (sort, more, collection):
// they stand where ModsBridge.menu_x/y say, or, while menu_x is negative,
// at the anchor the Mods screen keeps under the button of the open menu.
MenuFrame {
    readonly property bool own_anchor: ModsBridge.menu_x >= 0

    anchor_x: own_anchor ? ModsBridge.menu_x : ModsBridge.menu_anchor_x
    anchor_y: own_anchor ? ModsBridge.menu_y : ModsBridge.menu_anchor_y
}
