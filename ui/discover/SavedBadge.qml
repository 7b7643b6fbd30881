pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// "Saved" in an outlined badge: the listing is one of the user's saved
// servers.
Rectangle {
    width: saved_text.implicitWidth + 8
    height: saved_text.implicitHeight + 2
    radius: 4
    color: "transparent"
    border.width: 1
    border.color: ThemeColours.hover
    Text {
        id: saved_text
        anchors.centerIn: parent
        text: qsTr("Saved")
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 11
        font.preferShaping: false
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }
}
