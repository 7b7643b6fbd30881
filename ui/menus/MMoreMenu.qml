pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Mods screen's "more" menu: two whole-collection maintenance actions.
// A choice closes the menu first and then asks the service; what follows
// (scan progress, Steam's repairs) shows on the screen.
ModsMenuFrame {
    id: root

    menu_width: 300

    MoreItem {
        objectName: "more_scan"
        width: root.row_width
        icon: "scan"
        title: qsTr("Scan all mods")
        description: qsTr("Reads every mod again and re-checks its files.")
        onClicked: {
            ModsBridge.open_menu = ModsMenu.None;
            ModsBridge.scan_all();
        }
    }
    MoreItem {
        objectName: "more_repair"
        width: root.row_width
        icon: "validate"
        title: qsTr("Repair all")
        description: qsTr("Steam checks every mod's files and replaces any that are damaged.")
        onClicked: {
            ModsBridge.open_menu = ModsMenu.None;
            ModsBridge.repair_all();
        }
    }
}
