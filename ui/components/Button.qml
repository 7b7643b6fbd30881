pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Every command the user can press: a framed box with an optional icon, a
// label and optional extras, plain, primary or danger, normal or compact.
// A compact button draws its icons at 14 px; a disabled one drops its key
// cap (a key that can't act now isn't offered) and shows its note instead.
// Tab reaches it while it is enabled; focused, it wears the accent ring and
// Space presses it.
Rectangle {
    id: root

    property string text: ""
    property string icon: ""
    property string trailing_icon: ""
    property string badge: ""
    // Shown at the end while the button is disabled.
    property string disabled_note: ""
    property bool primary: false
    property bool danger: false
    property bool compact: false
    property string tip: ""
    // The widest the button may grow (none while negative): a longer
    // label is cut at its end.
    property real max_width: -1

    signal clicked

    readonly property bool hovered: area.containsMouse
    readonly property real padding: compact ? 8 : 12
    readonly property real icon_size: compact ? 14 : 16
    readonly property color label_color: !enabled ? ThemeColours.text_muted
                                       : primary ? WindowTheme.on_accent
                                       : danger ? ThemeColours.danger
                                       : ThemeColours.text

    function brighter(c) {
        return Qt.hsva(c.hsvHue, c.hsvSaturation, Math.min(1, c.hsvValue * 1.1), c.a);
    }

    // What the row holds besides its label, each part with its spacing.
    readonly property real extras_width: (root.icon !== "" ? root.icon_size + content.spacing : 0)
                                         + (root.trailing_icon !== "" ? root.icon_size + content.spacing : 0)
                                         + (key_cap.visible ? key_cap.implicitWidth + content.spacing : 0)
                                         + (note_text.visible ? note_text.implicitWidth + content.spacing : 0)
    readonly property real natural_width: extras_width + (label.visible ? label.implicitWidth : -content.spacing)
                                          + 2 * padding

    implicitHeight: compact ? 24 : 28
    readonly property real wanted_width: compact ? natural_width : Math.max(72, natural_width)
    implicitWidth: root.max_width < 0 ? wanted_width : Math.min(root.max_width, wanted_width)
    Layout.minimumWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Layout.preferredWidth: implicitWidth
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight
    Layout.preferredHeight: implicitHeight

    activeFocusOnTab: enabled
    Keys.onSpacePressed: event => {
        root.clicked();
        event.accepted = true;
    }

    radius: 4
    border.width: 1
    border.color: !enabled ? ThemeColours.hover : primary ? WindowTheme.accent_fill : ThemeColours.border

    // The keyboard's ring, outside the frame so a primary fill keeps its edge.
    Rectangle {
        objectName: "button_focus_ring"
        visible: root.activeFocus
        anchors.fill: parent
        anchors.margins: -3
        radius: root.radius + 3
        color: "transparent"
        border.width: 2
        border.color: WindowTheme.accent
    }
    color: !enabled ? "transparent"
         : primary ? (hovered ? brighter(WindowTheme.accent_fill) : WindowTheme.accent_fill)
         : hovered ? ThemeColours.hover : ThemeColours.surface

    Row {
        id: content
        anchors.centerIn: parent
        height: parent.height
        spacing: 6

        // The icons are made only when named: a list's rows each hold a
        // button.
        BoundLoader {
            active: root.icon !== ""
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Icon {
                name: root.icon
                size: root.icon_size
                color: root.label_color
            }
        }

        Text {
            id: label
            visible: root.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            // Cut only under a width cap: elsewhere the button is as wide as
            // its label.
            width: root.max_width < 0 ? implicitWidth
                                      : Math.min(implicitWidth, Math.max(0, root.width - 2 * root.padding
                                                                           - root.extras_width))
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: root.compact ? 12 : 13
            font.weight: Font.Normal
            color: root.label_color
        }

        BoundLoader {
            active: root.trailing_icon !== ""
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Icon {
                name: root.trailing_icon
                size: root.icon_size
                color: root.label_color
            }
        }

        BoundLoader {
            id: key_cap
            active: root.badge !== "" && root.enabled
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: MonoBadge {
                objectName: "button_key_cap"
                text: root.badge
                color: root.primary ? WindowTheme.on_accent : ThemeColours.text_muted
                border_color: root.primary ? Qt.rgba(WindowTheme.on_accent.r, WindowTheme.on_accent.g,
                                                     WindowTheme.on_accent.b, 0.5)
                                           : ThemeColours.border
            }
        }

        BoundLoader {
            id: note_text
            active: !root.enabled && root.disabled_note !== ""
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Text {
                text: root.disabled_note
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.Normal
                color: ThemeColours.text_muted
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    TooltipRule {
        target: root
        tip: root.tip
        hovered: area.containsMouse
    }
}
