pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A small section heading inside a popup menu.
Item {
    id: root

    property string text: ""

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 24

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8
        text: root.text
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }
}
