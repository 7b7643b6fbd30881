pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The frame every side panel is built on: a dimmed backdrop over the whole
// window, a centred card with a shadow, a header (icon, title, subtitle,
// close control), a body that scrolls and a footer row (note and buttons).
// It keeps no state and talks to no service: a panel fills in the texts, puts
// its content into the body and its buttons into `footer`, and handles
// close, confirm and step. The frame's keys act whatever in the card has
// the focus: a field keeps what it types and passes Esc, Enter and the
// arrows on (a field with an Enter of its own keeps Enter, `keeps_enter`).
// Tab and Shift+Tab go round the card's controls and never leave the panel.
Item {
    id: root

    property string title: ""
    property string subtitle: ""
    // The subtitle wraps over as many lines as it needs (else it is cut at
    // its end).
    property bool subtitle_wraps: false
    // Said after the subtitle, on its line, in the accent colour.
    property string subtitle_accent: ""
    property string icon: ""
    property color icon_color: ThemeColours.text_muted
    property real card_max_width: 480
    property string note: ""
    // The least height the body asks for (it may still shrink on a low window).
    property real body_floor: 0
    // The body is laid out at least this wide and scrolls sideways when the
    // card is narrower.
    property real body_min_width: 0

    // The panel's content: laid out top to bottom, as wide as the body.
    default property alias body: content.data
    // The panel's footer buttons, after the note, in their order.
    property alias footer: buttons.data
    // The body's scroll area, for panels that bring a part into view.
    readonly property alias body_view: view

    readonly property real spacing_small: 8
    readonly property real spacing: 12
    readonly property real panel_padding: 16
    readonly property real radius_large: 8

    readonly property color shade: Qt.rgba(0, 0, 0, WindowTheme.light ? 0x40 / 255 : 0x73 / 255)

    signal close
    signal confirm
    signal step(int delta)
    // A key that a focused control of the card let through, offered to the
    // panel before the frame acts on it: a panel whose fields give Esc or
    // the arrows a meaning of their own takes it here (`event.accepted`).
    signal control_key(var event)

    // Gives the keyboard back to the frame's key scope (at a step change,
    // after a button took it).
    function take_focus() {
        key_scope.forceActiveFocus();
    }

    Component.onCompleted: take_focus()

    // 1. The backdrop: takes every press, hover and wheel outside the card so
    // nothing below reacts, and does nothing with them.
    Rectangle {
        objectName: "panel_backdrop"
        anchors.fill: parent
        color: root.shade

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
    }

    // The frame's keys: from its key scope, and what a focused control of
    // the card lets through (offered to the panel first).
    function frame_key(event, from_control) {
        if (from_control) {
            root.control_key(event);
            if (event.accepted)
                return;
        }
        switch (event.key) {
        case Qt.Key_Escape:
            root.close();
            break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
            root.confirm();
            break;
        case Qt.Key_Up:
            root.step(-1);
            break;
        case Qt.Key_Down:
            root.step(1);
            break;
        case Qt.Key_Tab:
            root.move_focus((event.modifiers & Qt.ShiftModifier) === 0);
            break;
        case Qt.Key_Backtab:
            root.move_focus(false);
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    TabTrap {
        id: trap
        area: card
        rest: key_scope
        active: root.visible
    }
    function move_focus(forward) {
        trap.move(forward);
    }

    // 2. The key scope: beside the card, so that the keyboard can rest on
    // the panel without any control of the card having it.
    Item {
        id: key_scope
        objectName: "panel_keys"
        anchors.fill: parent
        focus: true

        Keys.onPressed: event => root.frame_key(event, false)
    }

    readonly property real header_height: 16 + header_row.implicitHeight + 12
    // The footer's note wraps: a long one makes the footer taller, and one
    // the buttons leave less than 160 px (or less than it needs) stands on
    // its own line above them.
    readonly property real footer_width: Math.max(0, card.width - 2 * root.panel_padding)
    readonly property real note_room: footer_width - buttons.width
                                      - (buttons.width > 0 ? root.spacing_small : 0)
    readonly property bool note_beside: root.note === ""
                                        || note_room >= Math.min(note_text.implicitWidth, 160)
    // The buttons side by side, or, when the footer is too narrow for
    // that (a long account name on a button), one under another.
    readonly property real buttons_row_width: {
        let width = 0;
        let shown = 0;
        for (let i = 0; i < buttons.children.length; ++i) {
            const button = buttons.children[i];
            if (!button.visible)
                continue;
            width += button.implicitWidth;
            shown += 1;
        }
        return width + Math.max(0, shown - 1) * root.spacing_small;
    }
    readonly property bool buttons_in_row: buttons_row_width <= footer_width
    readonly property real footer_height: 12 + (note_beside ? Math.max(28, note_text.height, buttons.height)
                                                            : note_text.height + root.spacing_small
                                                              + Math.max(28, buttons.height))
                                          + 12
    readonly property real body_preferred: Math.max(content.implicitHeight + 12, body_floor)
    readonly property real body_least: Math.min(content.implicitHeight, 60)

    // 3. The shadow: 8 px lower than the card, its edge blurred over 24 px.
    SoftShadow {
        objectName: "panel_shadow"
        x: card.x - blur
        y: card.y + 8 - blur
        width: card.width + 2 * blur
        height: card.height + 2 * blur
        radius: root.radius_large
        blur: 24
        color: root.shade
    }

    // 4. The card.
    Rectangle {
        id: card
        objectName: "panel_card"

        width: Math.max(0, Math.min(root.width - 40, root.card_max_width))
        height: Math.max(Math.min(root.header_height + root.body_preferred + root.footer_height,
                                  root.height - 40),
                         root.header_height + root.body_least + root.footer_height)
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        radius: 8
        border.width: 1
        border.color: WindowTheme.light ? "#DFE1E5" : "#43454A"
        color: WindowTheme.light ? "#F7F8FA" : "#2B2D30"

        // The card's inside again, square and in the card's colour, so that
        // the software renderer knows it hides what lies under it: a change
        // in the body then repaints the body, not the backdrop and the six
        // shadows under it (a rounded card counts as see-through).
        Rectangle {
            x: card.radius
            y: card.radius
            width: Math.max(0, card.width - 2 * card.radius)
            height: Math.max(0, card.height - 2 * card.radius)
            color: card.color
        }

        // What a focused control of the card lets through.
        Keys.onPressed: event => root.frame_key(event, true)

        // 5. Header row.
        RowLayout {
            id: header_row
            x: root.panel_padding
            y: 16
            width: card.width - 2 * root.panel_padding
            spacing: root.spacing

            Item {
                visible: root.icon !== ""
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 18
                Layout.preferredHeight: 20

                // Made only for a panel with an icon.
                BoundLoader {
                    y: 2
                    active: root.icon !== ""
                    sourceComponent: Icon {
                        objectName: "panel_icon"
                        name: root.icon
                        size: 18
                        color: root.icon_color
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2

                Text {
                    objectName: "panel_title"
                    Layout.fillWidth: true
                    text: root.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: "Inter"
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: ThemeColours.text
                }

                RowLayout {
                    visible: root.subtitle !== ""
                    Layout.fillWidth: true
                    spacing: 0

                    Text {
                        objectName: "panel_subtitle"
                        visible: root.subtitle !== ""
                        // Beside the accent words it takes its own width, so
                        // they follow it directly.
                        Layout.fillWidth: root.subtitle_accent === ""
                        text: root.subtitle
                        textFormat: Text.PlainText
                        wrapMode: root.subtitle_wraps ? Text.Wrap : Text.NoWrap
                        elide: root.subtitle_wraps ? Text.ElideNone : Text.ElideRight
                        maximumLineCount: root.subtitle_wraps ? 2147483647 : 1
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_secondary
                    }
                    Text {
                        objectName: "panel_subtitle_accent"
                        visible: root.subtitle_accent !== ""
                        text: root.subtitle_accent
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: WindowTheme.accent
                    }
                    Item {
                        visible: root.subtitle_accent !== ""
                        Layout.fillWidth: true
                    }
                }
            }

            Item {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16

                Icon {
                    anchors.centerIn: parent
                    name: "close"
                    color: ThemeColours.text_muted
                }

                ClickArea {
                    objectName: "panel_close"
                    anchors.fill: parent
                    tip: qsTr("Close (Esc)")
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Close (Esc)")
                    onClicked: root.close()
                }
            }
        }

        // 6. Body: scrolls both ways when its content doesn't fit.
        Item {
            id: body
            objectName: "panel_body"
            y: root.header_height
            width: Math.max(card.width, 50)
            height: card.height - root.header_height - root.footer_height
            clip: true

            Flickable {
                id: view
                objectName: "panel_view"
                anchors.fill: parent
                boundsBehavior: Flickable.StopAtBounds
                // While the vertical bar shows, the content leaves it room.
                readonly property real room: width - (vertical_bar.needed ? 14 : 0)
                contentWidth: Math.max(room, root.body_min_width)
                contentHeight: Math.max(height, content.implicitHeight)

                ColumnLayout {
                    id: content
                    width: view.contentWidth
                    spacing: 0
                }
            }

            PanelScrollBar {
                id: vertical_bar
                objectName: "panel_vertical_bar"
                view: view
                vertical: true
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.bottomMargin: horizontal_bar.needed ? horizontal_bar.height : 0
            }

            PanelScrollBar {
                id: horizontal_bar
                objectName: "panel_horizontal_bar"
                view: view
                vertical: false
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: vertical_bar.needed ? vertical_bar.width : 0
            }
        }

        // 7. Footer row: the note, then the buttons at the right end. The
        // note wraps; when the buttons leave it too little room, it takes
        // a line of its own above them.
        Item {
            objectName: "panel_footer"
            x: root.panel_padding
            y: card.height - root.footer_height + 12
            width: root.footer_width
            height: root.footer_height - 24

            Text {
                id: note_text
                objectName: "panel_note"
                width: root.note_beside ? root.note_room : root.footer_width
                y: root.note_beside ? (parent.height - height) / 2 : 0
                text: root.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }

            Grid {
                id: buttons
                x: parent.width - width
                y: root.note_beside ? (parent.height - height) / 2
                                    : note_text.height + root.spacing_small
                columns: root.buttons_in_row ? Math.max(1, buttons.children.length) : 1
                horizontalItemAlignment: Grid.AlignRight
                spacing: root.spacing_small
            }
        }
    }
}
