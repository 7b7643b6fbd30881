pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The band of column heads over the Mods list, in the rows' column places
// (ModsColumns): Status, Mod, Size and Servers always; Installed, Workshop
// and Last used only while the list is wide, taking no room otherwise.
Item {
    id: root

    readonly property real name_x: ModsColumns.status_width
    readonly property real size_x: name_x + ModsColumns.name_width
    readonly property real installed_x: size_x + ModsColumns.size_width
    readonly property real servers_x: installed_x + ModsColumns.installed_width
                                      + ModsColumns.workshop_width
    readonly property real last_used_x: servers_x + ModsColumns.servers_width

    height: ModsColumns.head_height

    Rectangle {
        width: root.width
        height: root.height
        color: ThemeColours.surface_header
    }
    Rectangle {
        y: root.height - 1
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    ModsHeadCell {
        objectName: "head_status"
        width: ModsColumns.status_width
        label: qsTranslate("Head", "Status")
        column: ModsSort.Status
    }
    ModsHeadCell {
        objectName: "head_mod"
        x: root.name_x
        width: ModsColumns.name_width
        label: qsTranslate("Head", "Mod")
        column: ModsSort.Name
    }
    ModsHeadCell {
        objectName: "head_size"
        x: root.size_x
        width: ModsColumns.size_width
        label: qsTranslate("Head", "Size")
        column: ModsSort.Size
        end_aligned: true
    }
    BoundLoader {
        objectName: "head_installed"
        active: ModsColumns.wide
        x: root.installed_x
        sourceComponent: ModsHeadCell {
            width: ModsColumns.installed_width
            label: qsTranslate("Head", "Installed")
            column: ModsSort.Installed
        }
    }
    BoundLoader {
        objectName: "head_workshop"
        active: ModsColumns.wide
        x: root.installed_x + ModsColumns.installed_width
        sourceComponent: ModsHeadCell {
            width: ModsColumns.workshop_width
            label: qsTranslate("Head", "Workshop")
        }
    }
    ModsHeadCell {
        objectName: "head_servers"
        x: root.servers_x
        width: ModsColumns.servers_width
        label: qsTranslate("Head", "Servers")
        column: ModsSort.Servers
        end_aligned: true
    }
    BoundLoader {
        objectName: "head_last_used"
        active: ModsColumns.wide
        x: root.last_used_x
        sourceComponent: ModsHeadCell {
            width: ModsColumns.last_used_width
            label: qsTranslate("Head", "Last used")
            column: ModsSort.LastUsed
        }
    }
}
