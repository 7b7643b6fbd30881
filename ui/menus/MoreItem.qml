pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One large entry of the Mods "more" menu: an icon, a title and a sentence
// that says what the action does. The whole entry is the click target.
Item {
    id: root

    property string icon: ""
    property string title: ""
    property string description: ""

    signal clicked

    implicitHeight: texts.implicitHeight + 12

    Rectangle {
        objectName: "more_item_fill"
        anchors.fill: parent
        radius: 4
        color: area.containsMouse ? (WindowTheme.light ? "#EBECF0" : "#393B40") : "transparent"
    }
    ClickArea {
        id: area
        anchors.fill: parent
        onClicked: root.clicked()
    }
    Icon {
        x: 8
        y: 8
        name: root.icon
        size: 14
        color: WindowTheme.light ? "#5A5D6B" : "#9DA0A8"
    }
    Column {
        id: texts
        x: 8 + 14 + 8
        width: root.width - x - 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        Text {
            width: texts.width
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            color: WindowTheme.light ? "#000000" : "#DFE1E5"
        }
        Text {
            width: texts.width
            text: root.description
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 12
            color: WindowTheme.light ? "#5A5D6B" : "#9DA0A8"
        }
    }
}
