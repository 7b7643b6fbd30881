pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A value to read or copy (a folder, an identifier) in a bordered box, in
// the monospaced face on one line; a value cut short at the end shows whole
// in the box's tooltip.
Rectangle {
    id: root

    property string value: ""

    implicitWidth: 200
    implicitHeight: 28
    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: ThemeColours.surface_header

    Text {
        objectName: "value_box_text"
        x: 8
        width: Math.max(0, root.width - 16)
        anchors.verticalCenter: parent.verticalCenter
        text: root.value
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "JetBrains Mono"
        font.pixelSize: 12
        color: ThemeColours.text_secondary
    }

    MouseArea {
        id: area
        width: root.width
        height: 28
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    TooltipRule {
        target: root
        tip: root.value
        hovered: area.containsMouse
    }
}
