pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One choice of the first run's last step: an icon, its title and, where
// Return picks it, the key cap. The highlighted card is the accent's.
// Tab reaches it; focused, it wears the accent ring, as a button does, and
// Return or Space presses it.
Rectangle {
    id: root

    property string icon: ""
    property string text: ""
    property string key_hint: ""
    property bool highlighted: false

    signal clicked

    activeFocusOnTab: true
    Keys.onReturnPressed: event => {
        root.clicked();
        event.accepted = true;
    }
    Keys.onEnterPressed: event => {
        root.clicked();
        event.accepted = true;
    }
    Keys.onSpacePressed: event => {
        root.clicked();
        event.accepted = true;
    }

    readonly property color content_colour: root.highlighted ? WindowTheme.on_accent
                                                             : ThemeColours.text
    readonly property color hovered_accent: Qt.hsva(WindowTheme.accent.hsvHue,
                                                    WindowTheme.accent.hsvSaturation,
                                                    Math.min(1, WindowTheme.accent.hsvValue * 1.1),
                                                    1)

    height: 40
    radius: 6
    color: root.highlighted ? (area.containsMouse ? root.hovered_accent : WindowTheme.accent)
                            : area.containsMouse ? ThemeColours.hover : ThemeColours.surface
    border.width: 1
    border.color: root.highlighted ? WindowTheme.accent : ThemeColours.border

    // The keyboard's ring, outside the frame so the accent card keeps its
    // edge.
    Rectangle {
        objectName: "card_focus_ring"
        visible: root.activeFocus
        anchors.fill: parent
        anchors.margins: -3
        radius: root.radius + 3
        color: "transparent"
        border.width: 2
        border.color: WindowTheme.accent
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
    Icon {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 16
        color: root.content_colour
    }
    Text {
        x: 38
        width: root.width - 38 - cap.width - 20
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: root.content_colour
    }
    Rectangle {
        id: cap
        objectName: "card_key_cap"
        visible: root.key_hint !== ""
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: root.key_hint !== "" ? cap_text.implicitWidth + 10 : 0
        height: 20
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: root.highlighted ? Qt.rgba(WindowTheme.on_accent.r, WindowTheme.on_accent.g,
                                                 WindowTheme.on_accent.b, 0.5)
                                       : ThemeColours.border
        Text {
            id: cap_text
            anchors.centerIn: parent
            text: root.key_hint
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 11
            color: root.highlighted ? WindowTheme.on_accent : ThemeColours.text_muted
        }
    }
}
