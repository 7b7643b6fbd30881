pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One saved server as a card of the card view: its answer state, name block,
// players, ping and in-game time, last play and a state line. The card holds
// no state: it follows its record, the theme and the interface clock, and
// reports the pointer's buttons to the card grid. Texts from a server or the
// user are shown as plain text.
Rectangle {
    id: root

    property serverRow server
    property bool selected: false
    property real card_width: width

    signal card_clicked
    signal card_double_clicked
    signal card_middle_pressed
    signal card_right_pressed(real x, real y)

    readonly property alias facts: facts
    readonly property string subline: facts.card_subline
    readonly property real name_max_width: card_width - 44 - (facts.server.country !== "" ? 26 : 0)
    readonly property int in_game_minutes: facts.in_game_minutes
    readonly property bool figures_stale: facts.figures_stale
    readonly property color figure_colour: figures_stale ? ThemeColours.text_muted
                                                         : ThemeColours.text

    readonly property string state_line: facts.card_state_line
    readonly property color state_line_colour:
        facts.server.state === QueryState.NotResponding ? ThemeColours.danger
        : facts.server.state === QueryState.UnreadableReply
          || (facts.server.state === QueryState.Online && figures_stale) ? ThemeColours.warning
        : ThemeColours.text_muted

    width: card_width
    height: 186
    radius: 4
    border.width: selected ? 2 : 1
    border.color: selected ? WindowTheme.accent_fill : ThemeColours.hover
    color: selected ? WindowTheme.highlight
         : pointer.containsMouse ? ThemeColours.hover : ThemeColours.surface_header

    ServerFacts {
        id: facts
        server: root.server
    }

    MouseArea {
        id: pointer
        objectName: "card_pointer"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                root.card_clicked();
        }
        onDoubleClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                root.card_double_clicked();
        }
        onPressed: (mouse) => {
            if (mouse.button === Qt.RightButton)
                root.card_right_pressed(mouse.x, mouse.y);
            else if (mouse.button === Qt.MiddleButton)
                root.card_middle_pressed();
        }
    }

    Column {
        id: content
        x: 12
        y: 12
        width: root.card_width - 24
        spacing: 8

        // 1. The answer state, and the WIPE tag at the end.
        Item {
            width: content.width
            height: Math.max(state_word.implicitHeight, facts.server.wiped_recently ? 18 : 0)

            StateDot {
                y: (parent.height - 8) / 2
                width: 8
                height: 8
                state: facts.server.state
            }
            Text {
                id: state_word
                objectName: "card_state_word"
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, content.width - 14
                                - (wipe.active ? wipe.width + 6 : 0))
                elide: Text.ElideRight
                text: facts.state_words
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.Normal
                color: facts.state_colour
            }
            // Rare: made only for the servers that have one.
            BoundLoader {
                id: wipe
                objectName: "card_wipe_tag"
                active: facts.server.wiped_recently
                visible: active
                x: content.width - width
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: WipeTag {}
            }
        }

        // 2. The name line and the subline.
        Column {
            width: content.width
            spacing: 2

            Row {
                id: name_line
                spacing: 6
                height: name_text.implicitHeight

                CountryTag {
                    objectName: "card_country_tag"
                    visible: facts.server.country !== ""
                    y: (name_line.height - height) / 2
                    code: facts.server.country
                    flag_index: facts.server.flag_index
                }
                Text {
                    id: name_text
                    objectName: "card_name"
                    width: Math.max(0, Math.min(implicitWidth, root.name_max_width))
                    elide: Text.ElideRight
                    text: facts.server.name
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: ThemeColours.text
                }
                // Rare: made only for the servers that have one.
                BoundLoader {
                    objectName: "card_lock_icon"
                    active: facts.server.marked
                    visible: active
                    y: (name_line.height - 13) / 2
                    sourceComponent: Icon {
                        name: "lock"
                        size: 13
                        color: ThemeColours.text_muted
                    }
                }
            }
            Row {
                id: sub_line
                height: Math.max(subline_text.implicitHeight, facts.server.kind_code !== ServerKind.None ? 18 : 0)

                ServerKindTag {
                    id: kind_tag
                    objectName: "card_kind_tag"
                    visible: facts.server.kind_code !== ServerKind.None
                    y: (sub_line.height - 18) / 2
                    kind: facts.server.kind_code
                }
                Text {
                    id: subline_text
                    objectName: "card_subline"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(implicitWidth, content.width
                                                - (facts.server.kind_code !== ServerKind.None ? kind_tag.width : 0)))
                    elide: Text.ElideRight
                    text: facts.server.kind_code !== ServerKind.None && root.subline !== "" ? " · " + root.subline
                                                                 : root.subline
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
            }
        }

        // 3. The divider.
        Rectangle {
            width: content.width
            height: 1
            color: ThemeColours.hover
        }

        // 4. Players, ping and in-game time, a third of the row each.
        Item {
            id: figures
            readonly property real column_width: (content.width - 16) / 3
            width: content.width
            height: players_column.implicitHeight

            Column {
                id: players_column
                width: figures.column_width
                spacing: 2

                Text {
                    text: qsTr("Players")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_secondary
                }
                // The queue keeps to the players' third: in a narrow card it
                // is elided rather than drawn into the ping beside it.
                Item {
                    width: figures.column_width
                    height: players_text.height
                    Text {
                        id: players_text
                        objectName: "card_players"
                        text: facts.players_text
                        textFormat: Text.PlainText
                        font.family: "JetBrains Mono"
                        font.pixelSize: 13
                        color: root.figure_colour
                    }
                    Text {
                        objectName: "card_queue"
                        visible: facts.server.queue > 0
                        x: players_text.width + 4
                        width: Math.max(0, figures.column_width - x)
                        height: players_text.height
                        verticalAlignment: Text.AlignVCenter
                        text: facts.queue_text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_secondary
                    }
                }
            }
            Column {
                x: figures.column_width + 8
                width: figures.column_width
                spacing: 2

                Text {
                    text: qsTr("Ping")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_secondary
                }
                Row {
                    spacing: 4
                    height: players_text.height
                    Text {
                        objectName: "card_ping"
                        visible: facts.server.ping >= 0
                        text: facts.card_ping_ms
                        textFormat: Text.PlainText
                        font.family: "JetBrains Mono"
                        font.pixelSize: 13
                        color: root.figure_colour
                    }
                    Text {
                        objectName: "card_ping_quality"
                        height: players_text.height
                        verticalAlignment: Text.AlignVCenter
                        text: facts.card_ping_word
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 11
                        color: ThemeColours.text_muted
                    }
                }
            }
            Column {
                x: 2 * (figures.column_width + 8)
                width: figures.column_width
                spacing: 2

                Text {
                    text: qsTr("In-game")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_secondary
                }
                Row {
                    spacing: 5
                    height: players_text.height
                    Icon {
                        objectName: "card_day_night_icon"
                        visible: root.in_game_minutes >= 0
                        y: (players_text.height - 13) / 2
                        name: facts.in_game_day ? "sun" : "moon"
                        size: 13
                        color: root.figure_colour
                    }
                    Text {
                        objectName: "card_in_game_time"
                        text: root.in_game_minutes < 0 ? "—" : facts.clock_text
                        textFormat: Text.PlainText
                        font.family: "JetBrains Mono"
                        font.pixelSize: 13
                        color: root.figure_colour
                    }
                }
            }
        }

        // 5. The last play.
        Row {
            spacing: 12
            Text {
                text: qsTr("Played")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            Text {
                objectName: "card_played_day"
                text: facts.played_day
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            Text {
                objectName: "card_hours_played"
                text: facts.hours_played_text
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }

        // 6. The state line.
        Text {
            objectName: "card_state_line"
            width: content.width
            elide: Text.ElideRight
            text: root.state_line
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: root.state_line_colour
        }
    }
}
