pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Discover list's column heads, placed by DiscoverColumns as the rows
// are: Status, Server, Map, Players, Ping, Mods, Wiped and Next reboot, the
// optional ones only while their columns show.
Item {
    id: root

    readonly property real name_width: DiscoverColumns.name_width
    readonly property bool map_mods: DiscoverColumns.show_map_mods
    readonly property bool wipe_reboot: DiscoverColumns.show_wipe_reboot
    readonly property real players_x: name_width + 132 + (map_mods ? 96 : 0)
    readonly property real wiped_x: players_x + 164 + (map_mods ? 64 : 0)

    height: 28

    Rectangle {
        anchors.fill: parent
        color: ThemeColours.surface_header
    }

    DiscoverHeadCell {
        objectName: "head_status"
        width: 132
        title: qsTranslate("Head", "Status")
    }
    DiscoverHeadCell {
        objectName: "head_server"
        x: 132
        width: root.name_width
        title: qsTranslate("Head", "Server")
        key: DiscoverSort.Name
    }
    BoundLoader {
        active: root.map_mods
        x: root.name_width + 132
        width: 96
        height: 28
        sourceComponent: DiscoverHeadCell {
            objectName: "head_map"
            title: qsTranslate("Head", "Map")
            key: DiscoverSort.Map
        }
    }
    DiscoverHeadCell {
        objectName: "head_players"
        x: root.players_x
        width: 92
        title: qsTranslate("Head", "Players")
        key: DiscoverSort.Players
        right_aligned: true
    }
    DiscoverHeadCell {
        objectName: "head_ping"
        x: root.players_x + 92
        width: 72
        title: qsTranslate("Head", "Ping")
        key: DiscoverSort.Ping
        right_aligned: true
    }
    BoundLoader {
        active: root.map_mods
        x: root.players_x + 164
        width: 64
        height: 28
        sourceComponent: DiscoverHeadCell {
            objectName: "head_mods"
            title: qsTranslate("Head", "Mods")
            right_aligned: true
        }
    }
    BoundLoader {
        active: root.wipe_reboot
        x: root.wiped_x
        width: 96 + 108
        height: 28
        sourceComponent: Item {
            DiscoverHeadCell {
                objectName: "head_wiped"
                width: 96
                title: qsTranslate("Head", "Wiped")
                key: DiscoverSort.Wiped
            }
            DiscoverHeadCell {
                objectName: "head_reboot"
                x: 96
                width: 108
                title: qsTranslate("Head", "Next reboot")
                key: DiscoverSort.Reboot
            }
        }
    }

    Rectangle {
        y: 27
        width: root.width
        height: 1
        color: ThemeColours.hover
    }
}
