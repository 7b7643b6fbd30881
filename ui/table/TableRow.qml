pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One saved server as a row of the table: the background, the Status,
// Server, Players and Ping cells, the optional Map, Query, In-game, Played
// and Next reboot cells, and the drag grip of the custom order. The row only
// displays and reports the user's pointer gestures; it never changes
// `selected` or `menu_open` itself. Texts from a server or the user are
// shown as plain text.
Item {
    id: root

    property serverRow server
    property bool selected: false
    property bool menu_open: false
    property real row_width: width

    signal clicked
    signal double_clicked
    signal dragged(real dy)
    signal middle_clicked
    signal menu_requested(real x, real y)

    readonly property alias facts: facts
    readonly property real row_height: TableLayout.row_height

    readonly property int answer_age: facts.answer_age
    readonly property bool figures_stale: facts.figures_stale
    readonly property color figure_colour: figures_stale ? ThemeColours.text_muted
                                                         : ThemeColours.text_secondary
    readonly property color players_colour: figures_stale ? ThemeColours.text_muted
                                                          : ThemeColours.text
    readonly property int in_game_minutes: facts.in_game_minutes
    readonly property int reboot_in_seconds: facts.reboot_in_seconds

    readonly property color status_note_colour:
        facts.server.state === QueryState.NotResponding && answer_age > 3599 ? ThemeColours.danger
        : facts.server.state === QueryState.UnreadableReply ? ThemeColours.warning
        : facts.server.state === QueryState.Checking || facts.server.refreshing ? ThemeColours.text_muted
        : ThemeColours.warning
    // A table too narrow for the Map, In-game and Played columns says
    // their words in the subline.
    readonly property string subline: TableLayout.show_wide_columns ? facts.subline
                                                                     : facts.narrow_subline
    readonly property real name_max_width: TableLayout.server_width - 16
                                           - (facts.server.country !== "" ? 26 : 0)
                                           - (facts.server.marked ? 19 : 0)
                                           - (facts.server.wiped_recently ? 44 : 0)

    // Left edges of the columns, the same chain as the column heads.
    readonly property real status_x: TableLayout.grip_width
    readonly property real server_x: status_x + 140
    readonly property real map_x: server_x + TableLayout.server_width
    readonly property real players_x: map_x + (TableLayout.show_wide_columns ? 96 : 0)
    readonly property real ping_x: players_x + 104
    readonly property real query_x: players_x + 194
    readonly property real in_game_x: query_x + (TableLayout.show_query_column ? 66 : 0)
    readonly property real played_x: in_game_x + (TableLayout.show_wide_columns ? 90 : 0)
    readonly property real reboot_x: played_x + (TableLayout.show_wide_columns ? 112 : 0)

    width: row_width
    height: row_height

    ServerFacts {
        id: facts
        server: root.server
    }

    // Opaque, in the window's own colour when the row is neither chosen nor
    // pointed at: the software renderer then paints a row's texts within
    // its rectangle instead of gathering every text's area of every row
    // into one dirty region, which made each scrolled frame cost more than
    // drawing it.
    Rectangle {
        objectName: "row_background"
        width: root.row_width
        height: root.row_height
        color: root.selected ? WindowTheme.highlight
             : (root.menu_open || pointer.containsMouse) ? ThemeColours.hover : ThemeColours.page_background
    }

    MouseArea {
        id: pointer
        objectName: "row_pointer"
        width: root.row_width
        height: root.row_height
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                root.clicked();
        }
        onDoubleClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                root.double_clicked();
        }
        onPressed: (mouse) => {
            if (mouse.button === Qt.RightButton)
                root.menu_requested(mouse.x, mouse.y);
            else if (mouse.button === Qt.MiddleButton)
                root.middle_clicked();
        }
    }

    // The row's texts, drawn by one item: every line's words still come
    // from these bindings, so a language switch and the clocks move them.
    RowTexts {
        id: texts
        width: root.row_width
        height: root.row_height
        grip_dots: TableLayout.grip_column
        grip_color: ThemeColours.text_muted

        // Status: the answer-state word and the note under it.
        RowLine {
            id: state_word
            objectName: "state_word"
            x: root.status_x + 8 + 14
            width: 110
            pixel_size: 12
            text: facts.state_word
            color: facts.state_colour

            RowLine {
                objectName: "status_note"
                x: root.status_x + 8
                width: 124
                pixel_size: 12
                text: facts.status_note
                color: root.status_note_colour
            }
        }

        // Server: the name and, under it, the subline after the kind tag.
        RowLine {
            id: name_text
            objectName: "server_name"
            x: root.server_x + 8 + (facts.server.country !== "" ? country_tag.width + 6 : 0)
            width: Math.max(0, root.name_max_width)
            strong: true
            text: facts.server.name
            color: ThemeColours.text

            RowLine {
                id: subline_text
                objectName: "subline"
                x: root.server_x + 8 + (facts.server.kind_code !== ServerKind.None ? kind_tag.width : 0)
                width: Math.max(0, TableLayout.server_width - 16
                                - (facts.server.kind_code !== ServerKind.None ? kind_tag.width : 0))
                pixel_size: 12
                keeps_place: true
                min_height: facts.server.kind_code !== ServerKind.None ? 18 : 0
                text: facts.server.kind_code !== ServerKind.None && root.subline !== "" ? " · " + root.subline
                                                                                          : root.subline
                color: ThemeColours.text_muted
            }
        }

        // The figure cells: one line 8 px inside each edge, some with a
        // smaller second line.
        RowLine {
            objectName: "map_cell"
            visible: TableLayout.show_wide_columns
            x: root.map_x + 8
            width: 96 - 16
            follow_direction: false
            text: facts.server.map
            color: root.figure_colour
        }
        RowLine {
            objectName: "players_cell"
            x: root.players_x + 8
            width: 104 - 16
            align_end: true
            monospace: true
            text: facts.players_text
            color: root.players_colour

            RowLine {
                objectName: "cell_hint"
                x: root.players_x + 8
                width: 104 - 16
                align_end: true
                pixel_size: 12
                text: facts.queue_text
                color: ThemeColours.text_secondary
            }
        }

        // Ping: the milliseconds and the quality word, at the end of the cell.
        RowLine {
            id: ping_quality
            objectName: "ping_quality"
            x: root.ping_x
            width: 90 - 8
            align_end: true
            pixel_size: 11
            text: facts.ping_word
            color: ThemeColours.text_muted
        }
        RowLine {
            objectName: "ping_ms"
            x: root.ping_x
            width: Math.max(0, 90 - 8 - 4 - ping_quality.content_width)
            align_end: true
            monospace: true
            text: facts.ping_ms
            color: root.figure_colour
        }

        RowLine {
            objectName: "query_cell"
            visible: TableLayout.show_query_column
            x: root.query_x + 8
            width: 66 - 16
            align_end: true
            monospace: facts.server.query_ms >= 0
            text: facts.server.query_ms >= 0 && facts.server.state === QueryState.Online ? "" + facts.server.query_ms : "—"
            color: root.figure_colour
        }
        RowLine {
            objectName: "in_game_time"
            visible: TableLayout.show_wide_columns
            x: root.in_game_x + 8 + 13 + 5
            width: 90 - 8 - 13 - 5
            follow_direction: false
            monospace: true
            text: facts.clock_text
            color: root.figure_colour
        }
        RowLine {
            objectName: "played_cell"
            visible: TableLayout.show_wide_columns
            x: root.played_x + 8
            width: 112 - 16
            follow_direction: false
            text: facts.played_day
            color: ThemeColours.text_secondary

            RowLine {
                objectName: "cell_hint"
                x: root.played_x + 8
                width: 112 - 16
                follow_direction: false
                pixel_size: 12
                text: facts.hours_played_text
                color: ThemeColours.text_muted
            }
        }
        RowLine {
            objectName: "reboot_cell"
            visible: TableLayout.show_reboot_column
            x: root.reboot_x + 8
            width: 120 - 16
            follow_direction: false
            text: facts.reboot_text
            color: ThemeColours.text_secondary
        }
    }

    // The marks beside the texts, placed on their lines.
    Item {
        objectName: "status_cell"
        x: root.status_x + 8
        width: 124
        height: root.row_height

        StateDot {
            y: state_word.top + (state_word.line_height - 8) / 2
            width: 8
            height: 8
            state: facts.server.state
        }
    }

    Item {
        objectName: "server_cell"
        x: root.server_x
        width: TableLayout.server_width
        height: root.row_height
        clip: true

        CountryTag {
            id: country_tag
            objectName: "country_tag"
            visible: facts.server.country !== ""
            x: 8
            y: name_text.top + (name_text.line_height - height) / 2
            code: facts.server.country
            flag_index: facts.server.flag_index
        }
        // The lock and the WIPE tag are rare: made only for the servers
        // that have them, after the name as drawn.
        BoundLoader {
            id: lock_icon
            objectName: "lock_icon"
            active: facts.server.marked
            visible: active
            x: active ? name_text.x - root.server_x + name_text.content_width + 6 : 0
            y: name_text.top + (name_text.line_height - 13) / 2
            sourceComponent: Icon {
                name: "lock"
                size: 13
                color: ThemeColours.text_muted
            }
        }
        BoundLoader {
            objectName: "wipe_tag"
            active: facts.server.wiped_recently
            visible: active
            x: !active ? 0
               : (facts.server.marked ? lock_icon.x + lock_icon.width
                                      : name_text.x - root.server_x + name_text.content_width) + 6
            y: name_text.top + (name_text.line_height - 18) / 2
            sourceComponent: WipeTag {}
        }
        ServerKindTag {
            id: kind_tag
            objectName: "kind_tag"
            visible: facts.server.kind_code !== ServerKind.None
            x: 8
            y: subline_text.top + (subline_text.line_height - 18) / 2
            kind: facts.server.kind_code
        }
    }

    // In-game: the sun or moon beside the server's time.
    Item {
        objectName: "in_game_cell"
        visible: TableLayout.show_wide_columns
        x: root.in_game_x
        width: 90
        height: root.row_height

        Item {
            objectName: "in_game_content"
            visible: root.in_game_minutes >= 0
            x: 8
            height: root.row_height

            Icon {
                objectName: "day_night_icon"
                y: (root.row_height - 13) / 2
                name: facts.in_game_day ? "sun" : "moon"
                size: 13
                color: root.figure_colour
            }
        }
    }

    Rectangle {
        objectName: "row_line"
        y: root.row_height - 1
        width: root.row_width
        height: 1
        color: ThemeColours.hover
    }

    // The drag grip of the custom order: its dots are drawn with the row's
    // texts; the area reports how far it was dragged when the left button
    // is released.
    BoundLoader {
        objectName: "grip"
        active: TableLayout.grip_column
        sourceComponent: MouseArea {
            objectName: "grip_area"
            property real press_y: 0
            width: 26
            height: root.row_height
            acceptedButtons: Qt.LeftButton
            preventStealing: true
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            onPressed: (mouse) => press_y = mouse.y
            onReleased: (mouse) => root.dragged(mouse.y - press_y)
        }
    }
}
