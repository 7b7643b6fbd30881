pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The box that shows one of the account's further player names in its
// "Another name" row: 240 × 28, the name on one line, cut with an ellipsis.
Rectangle {
    id: root

    property string name: ""

    implicitWidth: 240
    implicitHeight: 28
    width: 240
    height: 28
    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: ThemeColours.surface_header

    Text {
        objectName: "name_box_text"
        x: 8
        width: 224
        // Centred by its own height, never below what one line needs.
        y: Math.round((root.height - height) / 2)
        text: root.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
    }
}
