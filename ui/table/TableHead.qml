pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The 28 px band of column heads above the saved-server table. It shows the
// published sort order and asks for another one by `sort_by`; it never
// changes the order itself. The optional heads exist only while TableLayout
// shows their columns, so a hidden column leaves the heads and the rows at
// once.
Rectangle {
    id: root

    // A SortOrder.
    property int sort_key: SortOrder.Name
    property bool descending: false
    property real line_width: width

    signal sort_by(int key)

    readonly property real status_x: TableLayout.grip_width
    readonly property real server_x: status_x + 140
    readonly property real map_x: server_x + TableLayout.server_width
    readonly property real players_x: map_x + TableLayout.map_width
    readonly property real ping_x: players_x + 104
    readonly property real query_x: ping_x + 90
    readonly property real in_game_x: query_x + TableLayout.query_width
    readonly property real played_x: in_game_x + TableLayout.in_game_width
    readonly property real reboot_x: played_x + TableLayout.played_width

    height: 28
    color: WindowTheme.light ? "#F7F8FA" : "#2B2D30"

    Rectangle {
        x: 0
        y: 27
        width: root.line_width
        height: 1
        color: ThemeColours.hover
    }

    Head {
        objectName: "head_status"
        x: root.status_x
        width: 140
        label: qsTr("Status")
    }
    Head {
        objectName: "head_server"
        x: root.server_x
        width: TableLayout.server_width
        label: qsTr("Server")
        sortable: true
        active: root.sort_key === SortOrder.Name
        descending: root.descending
        onClicked: root.sort_by(SortOrder.Name)
    }
    BoundLoader {
        active: TableLayout.show_wide_columns
        x: root.map_x
        sourceComponent: Head {
            objectName: "head_map"
            width: 96
            label: qsTr("Map")
            sortable: true
            active: root.sort_key === SortOrder.Map
            descending: root.descending
            onClicked: root.sort_by(SortOrder.Map)
        }
    }
    Head {
        objectName: "head_players"
        x: root.players_x
        width: 104
        label: qsTr("Players")
        align_end: true
        sortable: true
        active: root.sort_key === SortOrder.Players
        descending: root.descending
        onClicked: root.sort_by(SortOrder.Players)
    }
    Head {
        objectName: "head_ping"
        x: root.ping_x
        width: 90
        label: qsTr("Ping")
        align_end: true
        sortable: true
        active: root.sort_key === SortOrder.Ping
        descending: root.descending
        onClicked: root.sort_by(SortOrder.Ping)
    }
    BoundLoader {
        active: TableLayout.show_query_column
        x: root.query_x
        sourceComponent: Head {
            objectName: "head_query"
            width: 66
            label: qsTr("Query")
            align_end: true
        }
    }
    BoundLoader {
        active: TableLayout.show_wide_columns
        x: root.in_game_x
        sourceComponent: Head {
            objectName: "head_in_game"
            width: 90
            label: qsTr("In-game")
        }
    }
    BoundLoader {
        active: TableLayout.show_wide_columns
        x: root.played_x
        sourceComponent: Head {
            objectName: "head_played"
            width: 112
            label: qsTr("Played")
            sortable: true
            active: root.sort_key === SortOrder.LastPlayed
            descending: root.descending
            onClicked: root.sort_by(SortOrder.LastPlayed)
        }
    }
    BoundLoader {
        active: TableLayout.show_reboot_column
        x: root.reboot_x
        sourceComponent: Head {
            objectName: "head_reboot"
            width: 120
            label: qsTr("Next reboot")
            sortable: true
            active: root.sort_key === SortOrder.NextReboot
            descending: root.descending
            onClicked: root.sort_by(SortOrder.NextReboot)
        }
    }
}
