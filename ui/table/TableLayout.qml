pragma ComponentBehavior: Bound
pragma Singleton
import QtQuick
// Nothing of Tarnik is imported here: a QML singleton that imports its own
// module depends on every other QML singleton in it, and ThemeColours does
// already, so the two would load as a cycle.

// The saved-server table's column geometry, shared by the column heads and
// the rows so that a head and the cells of its column line up. The table
// view keeps it in step with the window: the list's width, the window
// width's column flags, the row height and the custom order's grip column.
QtObject {
    // The list is in the custom order: the drag grip column is shown.
    property bool grip_column: false
    property real table_width: 0
    property real row_height: 40
    // The window is wider than 1100, 1300 and 1500 px.
    property bool show_wide_columns: true
    property bool show_reboot_column: true
    property bool show_query_column: true

    readonly property real grip_width: grip_column ? 26 : 0
    readonly property real status_width: 140
    readonly property real players_width: 104
    readonly property real ping_width: 90
    readonly property real map_width: show_wide_columns ? 96 : 0
    readonly property real in_game_width: show_wide_columns ? 90 : 0
    readonly property real played_width: show_wide_columns ? 112 : 0
    readonly property real query_width: show_query_column ? 66 : 0
    readonly property real reboot_width: show_reboot_column ? 120 : 0
    // The server name takes what the other columns leave, at least 120 px.
    readonly property real server_width: Math.max(120, table_width - grip_width - status_width
                                                  - map_width - players_width - ping_width
                                                  - query_width - in_game_width - played_width
                                                  - reboot_width)
}
