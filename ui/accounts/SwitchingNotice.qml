pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// What the Identity page shows while Steam restarts signed in as another
// account: that account's names show once Steam has signed in.
Item {
    id: root

    objectName: "switching_notice"

    Column {
        width: Math.min(440, root.width - 40)
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(20, (root.height - 24 - height) / 2)
        spacing: 12

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "swap"
            size: 44
            weight: 1.4
            color: ThemeColours.text_muted
        }
        Text {
            objectName: "switching_title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: IdentityRules.switching_title(App.switching_to)
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.Bold
            color: ThemeColours.text
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: IdentityRules.switching_body(App.switching_to)
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }
    }
}
