pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One Steam account of the menu: its letter, name and Steam ID, "last
// used" and a tick on the current one. A click on another account asks for
// the switch; the current one does nothing.
Rectangle {
    id: root

    required property int index
    required property string steam_id
    required property string initial
    required property string name
    required property bool current
    required property bool last_used

    objectName: "account_row"
    height: 40
    radius: 4
    color: area.containsMouse ? ThemeColours.hover : "transparent"

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            if (!root.current)
                AccountsBridge.switch_account(root.index);
        }
    }

    Rectangle {
        x: 8
        y: 8
        width: 24
        height: 24
        radius: 12
        color: WindowTheme.light ? "#DFE1E5" : "#43454A"
        Text {
            anchors.centerIn: parent
            text: root.initial
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: ThemeColours.text
        }
    }
    Column {
        x: 40
        width: root.width - 48 - marks.width
        anchors.verticalCenter: parent.verticalCenter
        Text {
            width: parent.width
            text: root.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Text {
            text: root.steam_id
            textFormat: Text.PlainText
            font.family: "JetBrains Mono"
            font.pixelSize: 11
            color: ThemeColours.text_muted
        }
    }
    Row {
        id: marks
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        BoundLoader {
            active: root.last_used
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Text {
                text: qsTranslate("AccountMenu", "last used")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
        BoundLoader {
            active: root.current
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Icon {
                objectName: "account_tick"
                name: "tick"
                size: 15
                color: WindowTheme.accent
            }
        }
    }
}
