pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A popup menu line that switches a setting: the tick square and its words.
// A press anywhere on the line reports it; the menu flips its own setting,
// which comes back through `checked`.
Item {
    id: root

    property string text: ""
    property bool checked: false

    signal toggled

    implicitHeight: 34
    implicitWidth: 8 + box.width + 8 + label.implicitWidth + 8

    CheckBox {
        id: box
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        checked: root.checked
    }

    Text {
        id: label
        anchors.left: box.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text_secondary
    }

    ClickArea {
        anchors.fill: parent
        onClicked: root.toggled()
    }
}
