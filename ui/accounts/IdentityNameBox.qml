pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The box that shows a further player name: 240 × 28, the name cut with an
// ellipsis past 224 px.
Rectangle {
    id: root

    property string text: ""

    width: 240
    height: 28
    radius: 4
    color: ThemeColours.surface_header
    border.width: 1
    border.color: ThemeColours.border

    Text {
        objectName: "name_box_text"
        x: 8
        width: 224
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
    }
}
