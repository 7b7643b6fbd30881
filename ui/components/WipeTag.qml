pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The WIPE tag of a recently wiped server.
Rectangle {
    id: root

    readonly property color tag_color: WindowTheme.accent

    implicitWidth: label.implicitWidth + 12
    implicitHeight: 18
    color: "transparent"
    radius: 4
    border.width: 1
    border.color: tag_color

    Text {
        id: label
        anchors.centerIn: parent
        text: qsTr("WIPE")
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.Normal
        font.preferShaping: false
        color: root.tag_color
    }
}
