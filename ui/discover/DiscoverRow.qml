pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One Discover listing as a line of the list: its state, its name line and
// details, the optional Map column, players and ping, and the optional
// Mods, Wiped and Next reboot columns, lined up with the heads through
// DiscoverColumns. The words come from DiscoverScreenRules.cells; the row
// reports its clicks and right presses and changes nothing itself.
//
// Every plain text of the row but the name is a line of one RowTexts, drawn
// by that one item from a layout cache every row shares: a search's publish
// makes or rebinds every row it brings into view, and as Text items its ten
// texts were most of what making a row cost. The name with its marks is the
// NameLine a card shows too; the state dot and the type and WIPE tags are
// placed on the lines as drawn.
Item {
    id: root

    property discoverRow row
    // The row menu is open on this listing: the hover fill stays.
    property bool menu_open: false

    signal clicked
    signal double_clicked
    // The right button went down at (x, y) in the row.
    signal right_clicked(real x, real y)

    readonly property bool online: row.answer === DiscoverAnswer.Online
    readonly property bool down: row.answer === DiscoverAnswer.NotResponding
    readonly property bool map_mods: DiscoverColumns.show_map_mods
    readonly property bool wipe_reboot: DiscoverColumns.show_wipe_reboot
    readonly property real name_width: DiscoverColumns.name_width
    readonly property real players_x: name_width + 132 + (map_mods ? 96 : 0)
    readonly property real wiped_x: players_x + 164 + (map_mods ? 64 : 0)
    readonly property discoverCells cells: DiscoverScreenRules.cells(row, map_mods, false)
    readonly property color figure_colour: online ? ThemeColours.text_secondary : ThemeColours.text_muted

    // The Server column's left edge inside its 8 px padding.
    readonly property real server_x: 132 + 8
    readonly property bool has_kind: row.kind > 0
    readonly property color face: row.selected ? WindowTheme.highlight
                                : area.containsMouse || menu_open ? ThemeColours.hover
                                : WindowTheme.light ? "#FFFFFF" : "#1E1F22"

    height: DiscoverColumns.row_height
    implicitHeight: DiscoverColumns.row_height

    // Opaque, in the page's own colour where nothing marks the row: the
    // software renderer then leaves out what lies under the row, where
    // over a transparent one it gathered the area of every moved glyph
    // into one region, most of a scroll frame's work.
    Rectangle {
        objectName: "row_background"
        anchors.fill: parent
        color: root.face
    }

    // Filled with the row's colour, so that its picture is opaque too.
    RowTexts {
        width: root.width
        height: root.height
        fillColor: root.face

        // Status: the state word after its dot, and the last answer under
        // it when there is one.
        RowLine {
            id: state_word
            objectName: "state_word"
            x: 8 + 8 + 6
            follow_direction: false
            pixel_size: 12
            text: root.cells.state_word
            color: root.online ? ThemeColours.success
                 : root.down ? ThemeColours.danger : ThemeColours.text_secondary

            RowLine {
                objectName: "last_answer"
                x: 8
                width: 116
                pixel_size: 12
                text: root.cells.last_answer
                color: root.down ? ThemeColours.danger : ThemeColours.text_muted
            }
        }

        // Server: the name line over the detail line after the type tag.
        // This first line draws nothing: it keeps the place of the
        // NameLine drawn over it. The detail is set from where it starts
        // whatever its direction, as the tags follow it.
        RowLine {
            id: name_place
            x: root.server_x
            min_height: 18

            RowLine {
                id: detail_text
                objectName: "detail_text"
                x: root.server_x + (root.has_kind ? kind_tag.width : 0)
                width: Math.max(0, root.name_width - 16 - (root.has_kind ? kind_tag.width : 0)
                                   - (root.row.new_wipe ? 6 + 44 : 0))
                follow_direction: false
                pixel_size: 12
                min_height: 18
                keeps_place: true
                text: DiscoverScreenRules.one_line(root.cells.detail)
                color: ThemeColours.text_muted
            }
        }

        RowLine {
            objectName: "map_cell"
            visible: root.map_mods
            x: root.name_width + 132 + 8
            width: 80
            // Hidden, it lays out nothing as the row is reused.
            text: root.map_mods ? DiscoverScreenRules.one_line(root.row.map) : ""
            color: root.figure_colour
        }

        // Players: the count, then the queue or "full" under it.
        RowLine {
            objectName: "players_text"
            x: root.players_x + 8
            width: 76
            align_end: true
            monospace: true
            text: root.cells.players
            color: root.online ? ThemeColours.text : ThemeColours.text_muted

            RowLine {
                objectName: "players_note"
                x: root.players_x + 8
                width: 76
                align_end: true
                pixel_size: 12
                text: root.cells.queue !== "" ? root.cells.queue : root.cells.full ? qsTranslate("Row", "full") : ""
                color: ThemeColours.text_secondary
            }
        }

        RowLine {
            objectName: "ping_text"
            x: root.players_x + 92 + 8
            width: 56
            align_end: true
            monospace: root.cells.ping_known
            pixel_size: root.cells.ping_known ? 13 : 12
            text: root.cells.ping
            color: root.cells.ping_known && root.online ? ThemeColours.text_secondary
                                                        : ThemeColours.text_muted
        }

        RowLine {
            objectName: "mods_cell"
            visible: root.map_mods
            x: root.players_x + 164 + 8
            width: 48
            align_end: true
            monospace: true
            text: root.map_mods ? root.cells.mods : ""
            color: root.figure_colour
        }

        RowLine {
            objectName: "wiped_text"
            visible: root.wipe_reboot
            x: root.wiped_x + 8
            width: 80
            text: root.wipe_reboot ? root.cells.wiped : ""
            color: root.row.wiped_days < 0 ? ThemeColours.text_muted : root.figure_colour
        }
        RowLine {
            objectName: "reboot_text"
            visible: root.wipe_reboot
            x: root.wiped_x + 96 + 8
            width: 92
            text: root.wipe_reboot ? root.cells.reboot : ""
            color: root.row.reboot_in < 0 ? ThemeColours.text_muted : root.figure_colour
        }
    }

    // The line along the bottom, over the texts' opaque box.
    Rectangle {
        y: root.height - 1
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    // The marks, each on its line as drawn.
    StateDot {
        x: 8
        y: state_word.top + (state_word.line_height - 8) / 2
        width: 8
        height: 8
        state: root.row.answer
    }

    NameLine {
        objectName: "listing_name"
        x: root.server_x
        y: name_place.top
        height: name_place.line_height
        avail_width: root.name_width - 16
        row: root.row
    }

    // Most listings have a type and many a recent wipe: both tags are made
    // with the row and only hidden.
    ServerKindTag {
        id: kind_tag
        objectName: "kind_tag"
        visible: root.has_kind
        x: root.server_x
        y: detail_text.top + (detail_text.line_height - 18) / 2
        kind: root.row.kind
    }
    WipeTag {
        objectName: "wipe_tag"
        visible: root.row.new_wipe
        x: detail_text.x + detail_text.content_width + 6
        y: detail_text.top + (detail_text.line_height - 18) / 2
    }

    ClickArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.ArrowCursor
        acceptedButtons: Qt.LeftButton | Qt.RightButton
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
                root.right_clicked(mouse.x, mouse.y);
        }
    }
}
