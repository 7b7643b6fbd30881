pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One topic of the Help home: its icon on a tile and its title; a click
// opens it.
Rectangle {
    id: root

    property helpTopic topic

    objectName: "topic_card_" + topic.index
    width: 220
    height: 52
    radius: 8
    border.width: 1
    border.color: ThemeColours.hover
    color: area.containsMouse ? ThemeColours.hover : ThemeColours.surface_header

    Rectangle {
        x: 12
        y: 12
        width: 28
        height: 28
        radius: 4
        color: WindowTheme.highlight

        Icon {
            anchors.centerIn: parent
            name: root.topic.icon
            size: 15
            color: WindowTheme.accent
        }
    }
    Text {
        objectName: "topic_card_title"
        x: 48
        width: 160
        height: 52
        verticalAlignment: Text.AlignVCenter
        text: root.topic.title
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        maximumLineCount: 3
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: HelpBridge.open_topic(root.topic.index)
    }
}
