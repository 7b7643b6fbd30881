pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A topic in the left column of an open topic: the open one marked; a
// click opens it (again, for the open one).
Item {
    id: root

    property helpTopic topic

    readonly property bool selected: topic.index === HelpBridge.current_topic

    objectName: "topic_list_row_" + topic.index
    width: 220
    height: 28

    Rectangle {
        objectName: "topic_list_fill"
        x: 8
        width: 204
        height: 28
        radius: 4
        color: root.selected ? WindowTheme.highlight
             : area.containsMouse ? ThemeColours.hover : "transparent"
    }
    Text {
        x: 16
        width: 188
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: root.topic.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: root.selected ? WindowTheme.accent : ThemeColours.text_secondary
    }
    MouseArea {
        id: area
        x: 8
        width: 204
        height: 28
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: HelpBridge.open_topic(root.topic.index)
    }
}
