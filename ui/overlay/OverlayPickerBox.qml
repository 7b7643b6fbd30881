pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The box that opens one of the editor's lists: the chosen entry and a
// chevron. A click reports itself; the owner opens or closes the list.
Rectangle {
    id: root

    property string text: ""

    signal clicked

    implicitWidth: Math.min(260, Math.max(120, label.implicitWidth + 40))
    implicitHeight: 28
    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: ThemeColours.surface

    Text {
        id: label
        objectName: "picker_text"
        x: 8
        width: root.width - 32
        height: root.height
        verticalAlignment: Text.AlignVCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
    }
    Icon {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        name: "chev"
        size: 13
        color: ThemeColours.text_muted
    }
    ClickArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
