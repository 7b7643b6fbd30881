pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Every command the user can press: a framed box with an optional icon, a
// label and optional extras, plain, primary or danger, normal or compact.
// A compact button draws its icons at 14 px; a disabled one drops its key
// cap (a key that can't act now isn't offered) and shows its note instead.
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

    implicitHeight: compact ? 24 : 28
    implicitWidth: compact ? content.implicitWidth + 2 * padding
                           : Math.max(72, content.implicitWidth + 2 * padding)
    Layout.minimumWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Layout.preferredWidth: implicitWidth
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight
    Layout.preferredHeight: implicitHeight

    radius: 4
    border.width: 1
    border.color: !enabled ? ThemeColours.hover : primary ? WindowTheme.accent_fill : ThemeColours.border
    color: !enabled ? "transparent"
         : primary ? (hovered ? brighter(WindowTheme.accent_fill) : WindowTheme.accent_fill)
         : hovered ? ThemeColours.hover : ThemeColours.surface

    Row {
        id: content
        anchors.centerIn: parent
        height: parent.height
        spacing: 6

        // The icons are made only when named: a list's rows each hold a
        // button, and an icon is a shape drawn into a layer.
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
            visible: root.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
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
