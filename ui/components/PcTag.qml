pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The "This PC" tag beside a Settings title: the setting holds one value for
// every Steam account on the PC. 16 px tall, as wide as its text plus 10 px;
// its tip says what it means.
Item {
    id: root

    property string text: qsTr("This PC")
    property color color: ThemeColours.text_secondary

    implicitWidth: label.implicitWidth + 10
    implicitHeight: 16

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 4
        border.width: 1
        border.color: ThemeColours.hover
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: root.color
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    TooltipRule {
        target: root
        tip: qsTr("One value for every Steam account on this PC")
        hovered: area.containsMouse
    }
}
