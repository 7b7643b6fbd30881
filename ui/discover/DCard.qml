pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One Discover listing as a card: its state, its name line, the meta line
// (type, map, details, WIPE), players, ping and mods, and the last wipe and
// next reboot at its foot. The words come from DiscoverScreenRules.cells;
// the card reports its clicks and right presses and changes nothing itself.
// Its plain texts are lines of a few RowTexts, each drawn once into a
// picture of its own rather than as a text item with its glyphs painted
// again at every step of a scroll (and its node counted into the frame's
// dirty region), laid out without the shaper's extras from the cache the
// rows share.
Rectangle {
    id: root

    property discoverRow row

    signal clicked
    signal double_clicked
    signal right_clicked(real x, real y)

    readonly property bool online: row.answer === DiscoverAnswer.Online
    readonly property bool down: row.answer === DiscoverAnswer.NotResponding
    readonly property discoverCells cells: DiscoverScreenRules.cells(row, true, true)
    readonly property real content_width: width - 24

    height: 186
    implicitHeight: 186
    radius: 8
    border.width: 1
    border.color: row.selected ? WindowTheme.accent_fill : ThemeColours.border
    color: row.selected ? WindowTheme.highlight
         : area.containsMouse ? ThemeColours.hover : ThemeColours.surface_header

    // The card's face inside its rounded corners, opaque: the software
    // renderer then leaves out what lies under the card instead of
    // gathering the area of each of its glyphs as the grid scrolls.
    Rectangle {
        x: root.radius
        y: root.radius
        width: root.width - 2 * root.radius
        height: root.height - 2 * root.radius
        color: root.color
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

    ColumnLayout {
        x: 12
        y: 12
        width: root.content_width
        height: 186 - 24
        spacing: 8

        Row {
            spacing: 6
            Layout.preferredHeight: 16
            StateDot {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                state: root.row.answer
            }
            RowTexts {
                width: Math.max(0, root.content_width - 8 - 6)
                height: 16
                fillColor: root.color
                RowLine {
                    objectName: "card_state"
                    pixel_size: 12
                    text: root.cells.state_word
                    color: root.online ? ThemeColours.success
                         : root.down ? ThemeColours.danger : ThemeColours.text_secondary
                }
            }
        }

        NameLine {
            objectName: "listing_name"
            avail_width: root.content_width
            row: root.row
        }

        Row {
            id: meta
            Layout.preferredWidth: root.content_width
            Layout.preferredHeight: 18
            BoundLoader {
                active: root.row.kind > 0
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: ServerKindTag {
                    kind: root.row.kind
                }
            }
            // As wide as the line's text, or as the room the WIPE tag
            // leaves it when the text is cut, so that the tag follows it.
            // Under the type tag, whose border's last column it may touch.
            RowTexts {
                id: meta_texts
                z: -1
                readonly property real room: Math.max(0, meta.width - x
                                                      - (root.row.new_wipe ? 6 + 44 : 0))
                width: Math.min(meta_whole.content_width, room)
                height: 18
                fillColor: root.color
                RowLine {
                    objectName: "card_meta"
                    width: meta_texts.room
                    pixel_size: 12
                    text: meta_whole.text
                    color: ThemeColours.text_muted
                }
                // Not drawn: the whole text's width.
                RowLine {
                    id: meta_whole
                    visible: false
                    pixel_size: 12
                    text: DiscoverScreenRules.one_line(root.cells.detail)
                }
            }
            // The WIPE tag is made with the card and only hidden: a card
            // reused for a listing without one would otherwise drop its tag
            // and make it again for the next, leaving the script engine a
            // context to collect each time.
            Item {
                objectName: "card_wipe"
                visible: root.row.new_wipe
                anchors.verticalCenter: parent.verticalCenter
                width: wipe.implicitWidth + 6
                height: 18
                WipeTag {
                    id: wipe
                    x: 6
                }
            }
        }

        // Players, ping and mods, each a label over its figure: the row
        // layout shares the width out among three slots as wide as their
        // texts, as it did among the texts themselves, and centres each in
        // the height of the tallest; one RowTexts draws the six texts in
        // their slots.
        Item {
            Layout.preferredWidth: root.content_width
            Layout.preferredHeight: slots.implicitHeight

            RowLayout {
                id: slots
                width: parent.width
                spacing: 16
                FigureSlot {
                    id: players_slot
                    label: players_label
                    value: players_value
                }
                FigureSlot {
                    id: ping_slot
                    label: ping_label
                    value: ping_value
                }
                FigureSlot {
                    id: mods_slot
                    label: mods_label
                    value: mods_value
                }
            }
            RowTexts {
                width: parent.width
                height: parent.height
                fillColor: root.color
                RowLine {
                    id: players_label
                    x: players_slot.x
                    pixel_size: 12
                    text: qsTr("Players")
                    color: ThemeColours.text_secondary
                    RowLine {
                        id: players_value
                        objectName: "card_figure"
                        x: players_slot.x
                        monospace: true
                        text: root.cells.players
                        color: root.online ? ThemeColours.text : ThemeColours.text_muted
                    }
                }
                RowLine {
                    id: ping_label
                    x: ping_slot.x
                    pixel_size: 12
                    text: qsTr("Ping")
                    color: ThemeColours.text_secondary
                    RowLine {
                        id: ping_value
                        objectName: "card_figure"
                        x: ping_slot.x
                        monospace: root.cells.ping_known
                        text: root.cells.ping
                        color: root.cells.ping_known ? ThemeColours.text : ThemeColours.text_muted
                    }
                }
                RowLine {
                    id: mods_label
                    x: mods_slot.x
                    pixel_size: 12
                    text: qsTr("Mods")
                    color: ThemeColours.text_secondary
                    RowLine {
                        id: mods_value
                        objectName: "card_figure"
                        x: mods_slot.x
                        monospace: true
                        text: root.cells.mods
                        color: ThemeColours.text
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        Rectangle {
            Layout.preferredWidth: root.content_width
            Layout.preferredHeight: 1
            color: ThemeColours.hover
        }

        // The last wipe and the next reboot in their 16 px, each cut to half
        // the card.
        Item {
            Layout.preferredWidth: root.content_width
            Layout.preferredHeight: 16
            RowTexts {
                width: parent.width
                height: parent.height
                fillColor: root.color
                RowLine {
                    id: wiped_line
                    objectName: "card_wiped"
                    width: root.content_width / 2 - 4
                    pixel_size: 12
                    text: root.cells.wiped
                    color: ThemeColours.text_muted
                }
                RowLine {
                    objectName: "card_reboot"
                    x: root.content_width / 2 + 4
                    width: root.content_width / 2 - 4
                    align_end: true
                    pixel_size: 12
                    text: root.cells.reboot
                    color: ThemeColours.text_muted
                }
            }
        }
    }

    // The room of one figure in the row: as wide as the wider of its two
    // texts (as a column of the two would be) and as tall as both.
    component FigureSlot: Item {
        required property RowLine label
        required property RowLine value
        Layout.fillWidth: true
        implicitWidth: Math.max(label.content_width, value.content_width)
        implicitHeight: label.line_height + 2 + value.line_height
    }
}
