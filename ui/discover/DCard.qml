pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One Discover listing as a card: its state, its name line, the meta line
// (type, map, details, WIPE), players, ping and mods, and the last wipe and
// next reboot at its foot. The words come from DiscoverScreenRules.cells;
// the card reports its clicks and right presses and changes nothing itself.
// Its texts are laid out without the shaper's extras, as the list rows'
// are: a card reused as the grid scrolls lays out all of them again.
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
            Text {
                objectName: "card_state"
                anchors.verticalCenter: parent.verticalCenter
                text: root.cells.state_word
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                font.preferShaping: false
                color: root.online ? ThemeColours.success
                     : root.down ? ThemeColours.danger : ThemeColours.text_secondary
            }
        }

        NameLine {
            objectName: "card_name_line"
            row: root.row
            avail_width: root.content_width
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
            Text {
                objectName: "card_meta"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, meta.width - x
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
            BoundLoader {
                active: root.row.new_wipe
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Item {
                    implicitWidth: wipe.implicitWidth + 6
                    implicitHeight: 18
                    WipeTag {
                        id: wipe
                        x: 6
                    }
                }
            }
        }

        // Players, ping and mods: three figures made once per card, not a
        // repeater over a list made anew at every change of the row (as a
        // card is reused while the grid scrolls), which left garbage for the
        // script engine to collect in the middle of a scroll.
        RowLayout {
            Layout.preferredWidth: root.content_width
            spacing: 16
            CardFigure {
                Layout.fillWidth: true
                label: qsTr("Players")
                value: root.cells.players
                mono: true
                colour: root.online ? ThemeColours.text : ThemeColours.text_muted
            }
            CardFigure {
                Layout.fillWidth: true
                label: qsTr("Ping")
                value: root.cells.ping
                mono: root.cells.ping_known
                colour: root.cells.ping_known ? ThemeColours.text : ThemeColours.text_muted
            }
            CardFigure {
                Layout.fillWidth: true
                label: qsTr("Mods")
                value: root.cells.mods
                mono: true
                colour: ThemeColours.text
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

        Item {
            Layout.preferredWidth: root.content_width
            Layout.preferredHeight: 16
            Text {
                objectName: "card_wiped"
                width: Math.min(implicitWidth, parent.width / 2 - 4)
                text: root.cells.wiped
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                font.preferShaping: false
                color: ThemeColours.text_muted
            }
            Text {
                objectName: "card_reboot"
                anchors.right: parent.right
                width: Math.min(implicitWidth, parent.width / 2 - 4)
                horizontalAlignment: Text.AlignRight
                text: root.cells.reboot
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                font.preferShaping: false
                color: ThemeColours.text_muted
            }
        }
    }

    component CardFigure: Column {
        id: figure
        property string label: ""
        property string value: ""
        property bool mono: false
        property color colour: ThemeColours.text
        spacing: 2
        Text {
            text: figure.label
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            font.preferShaping: false
            color: ThemeColours.text_secondary
        }
        Text {
            objectName: "card_figure"
            text: figure.value
            textFormat: Text.PlainText
            font.family: figure.mono ? "JetBrains Mono" : "Inter"
            font.pixelSize: 13
            font.preferShaping: false
            color: figure.colour
        }
    }
}
