pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The key chip that tells the search field's shortcut.
Rectangle {
    id: root

    // The key, in the words of the screen that shows the chip.
    required property string text

    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 2
    radius: 3
    color: ThemeColours.hover

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.family: "JetBrains Mono"
        font.pixelSize: 11
        color: ThemeColours.text_muted
    }
}
