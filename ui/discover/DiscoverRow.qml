pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One Discover listing as a line of the list: its state, its name line and
// details, the optional Map column, players and ping, and the optional
// Mods, Wiped and Next reboot columns, lined up with the heads through
// DiscoverColumns. The words come from DiscoverScreenRules.cells; the row
// reports its clicks and right presses and changes nothing itself.
//
// Its texts are laid out without the shaper's extras (kerning pairs,
// ligatures; a script that needs shaping still gets it): a search's publish
// lays out the texts of every row it brings into view, and shaping them was
// a sixth of that frame. The parts most rows show (the type and WIPE tags,
// the Mods, Wiped and Next reboot cells) are made with the row and only
// hidden: made apart, each was a component of its own to make in every row
// that comes into view.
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

    height: DiscoverColumns.row_height
    implicitHeight: DiscoverColumns.row_height

    // Opaque, in the page's own colour where nothing marks the row: the
    // software renderer then leaves out what lies under the row, where
    // over a transparent one it gathered the area of every moved glyph
    // into one region, most of a scroll frame's work.
    Rectangle {
        objectName: "row_background"
        anchors.fill: parent
        color: root.row.selected ? WindowTheme.highlight
             : area.containsMouse || root.menu_open ? ThemeColours.hover
             : WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }
    Rectangle {
        y: root.height - 1
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    // Status.
    Column {
        x: 8
        width: 116
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Row {
            spacing: 6
            StateDot {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                state: root.row.answer
            }
            Text {
                objectName: "state_word"
                text: root.cells.state_word
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                font.preferShaping: false
                color: root.online ? ThemeColours.success
                     : root.down ? ThemeColours.danger : ThemeColours.text_secondary
            }
        }
        BoundLoader {
            active: root.cells.last_answer !== ""
            visible: active
            width: 116
            sourceComponent: Text {
                objectName: "last_answer"
                text: root.cells.last_answer
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                font.preferShaping: false
                color: root.down ? ThemeColours.danger : ThemeColours.text_muted
            }
        }
    }

    // Server: the name line over the detail line.
    Column {
        x: 132 + 8
        width: root.name_width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        NameLine {
            objectName: "name_line"
            row: root.row
            avail_width: root.name_width - 16
        }
        Row {
            id: detail_line
            width: root.name_width - 16
            height: 18
            ServerKindTag {
                objectName: "kind_tag"
                visible: root.row.kind > 0
                anchors.verticalCenter: parent.verticalCenter
                kind: root.row.kind
            }
            Text {
                id: detail_text
                objectName: "detail_text"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, detail_line.width - x
                                                        - (root.row.new_wipe ? 6 + 44 : 0)))
                text: DiscoverScreenRules.one_line(root.cells.detail)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: "Inter"
                font.pixelSize: 12
                font.preferShaping: false
                color: ThemeColours.text_muted
            }
            Item {
                objectName: "wipe_tag"
                visible: root.row.new_wipe
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: tag.implicitWidth + 6
                implicitHeight: 18
                width: implicitWidth
                height: implicitHeight
                WipeTag {
                    id: tag
                    x: 6
                }
            }
        }
    }

    BoundLoader {
        objectName: "map_cell"
        active: root.map_mods
        x: root.name_width + 132 + 8
        width: 80
        height: root.height
        sourceComponent: Text {
            verticalAlignment: Text.AlignVCenter
            text: DiscoverScreenRules.one_line(root.row.map)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Inter"
            font.pixelSize: 13
            font.preferShaping: false
            color: root.figure_colour
        }
    }

    // Players: the count, then the queue or "full".
    Column {
        x: root.players_x + 8
        width: 76
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "players_text"
            width: 76
            horizontalAlignment: Text.AlignRight
            text: root.cells.players
            textFormat: Text.PlainText
            font.family: "JetBrains Mono"
            font.pixelSize: 13
            font.preferShaping: false
            color: root.online ? ThemeColours.text : ThemeColours.text_muted
        }
        BoundLoader {
            active: root.cells.queue !== "" || root.cells.full
            visible: active
            width: 76
            sourceComponent: Text {
                objectName: "players_note"
                horizontalAlignment: Text.AlignRight
                text: root.cells.queue !== "" ? root.cells.queue : qsTr("full")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                font.preferShaping: false
                color: ThemeColours.text_secondary
            }
        }
    }

    Text {
        objectName: "ping_text"
        x: root.players_x + 92 + 8
        width: 56
        height: root.height
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        text: root.cells.ping
        textFormat: Text.PlainText
        font.family: root.cells.ping_known ? "JetBrains Mono" : "Inter"
        font.pixelSize: root.cells.ping_known ? 13 : 12
        font.preferShaping: false
        color: root.cells.ping_known && root.online ? ThemeColours.text_secondary
                                                    : ThemeColours.text_muted
    }

    Text {
        objectName: "mods_cell"
        visible: root.map_mods
        x: root.players_x + 164 + 8
        width: 48
        height: root.height
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        // Hidden, it lays out nothing as the row is reused.
        text: root.map_mods ? root.cells.mods : ""
        textFormat: Text.PlainText
        font.family: "JetBrains Mono"
        font.pixelSize: 13
        font.preferShaping: false
        color: root.figure_colour
    }

    Item {
        objectName: "wipe_reboot_cells"
        visible: root.wipe_reboot
        x: root.wiped_x
        width: 96 + 108
        height: root.height
        Text {
            objectName: "wiped_text"
            x: 8
            width: 80
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: root.wipe_reboot ? root.cells.wiped : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            font.preferShaping: false
            color: root.row.wiped_days < 0 ? ThemeColours.text_muted : root.figure_colour
        }
        Text {
            objectName: "reboot_text"
            x: 96 + 8
            width: 92
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: root.wipe_reboot ? root.cells.reboot : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            font.preferShaping: false
            color: root.row.reboot_in < 0 ? ThemeColours.text_muted : root.figure_colour
        }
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
