pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A framed monospace badge for identifiers and keys.
Item {
    id: root

    property string text: ""
    property color color: WindowTheme.light ? "#5A5D6B" : "#9DA0A8"
    property color border_color: WindowTheme.light ? "#C9CCD6" : "#4E5157"

    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 4
        border.width: 1
        border.color: root.border_color
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.family: "JetBrains Mono"
        font.pixelSize: 11
        color: root.color
    }
}
