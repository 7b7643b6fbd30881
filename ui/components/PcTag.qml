pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Settings screens' small tag: 16 px tall and as wide as its text plus 10 px.
Item {
    id: root

    property string text: ""
    property color color: ThemeColours.text_muted

    implicitWidth: label.implicitWidth + 10
    implicitHeight: 16

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 4
        border.width: 1
        border.color: ThemeColours.border
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 11
        color: root.color
    }
}
