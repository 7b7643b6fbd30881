import QtQuick
import Tarnik

// One mod of the Mods list. The list makes one per shown mod; its clicks
// and right press reach the Mods screen service through ModsBridge.
Item {
    id: root

    required property int index
    required property modRow record
    // Wide enough for the date columns.
    property bool wide: true

    implicitHeight: 44

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.record.title
        color: ThemeColours.text
        textFormat: Text.PlainText
    }
}
