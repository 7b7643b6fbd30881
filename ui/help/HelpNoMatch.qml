pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Help search found nothing: says so, and offers to clear the search or
// to ask in the maker's Discord.
Item {
    id: root

    signal clear_search
    signal open_discord

    Column {
        width: root.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Icon {
            x: Math.max(0, (root.width - 44) / 2)
            name: "search"
            size: 44
            weight: 1.4
            color: ThemeColours.text_muted
        }
        Text {
            objectName: "no_match_title"
            width: root.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTranslate("HelpScreen", "No topic mentions “{}”").replace("{}", () => HelpBridge.query)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.Bold
            color: ThemeColours.text
        }
        Text {
            width: root.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTranslate("HelpScreen", "Try fewer words, or ask in the Tarnik Discord.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8

            Button {
                objectName: "clear_search_button"
                text: qsTranslate("HelpScreen", "Clear the search")
                onClicked: root.clear_search()
            }
            Button {
                objectName: "open_discord_button"
                icon: "chat"
                text: qsTranslate("HelpScreen", "Open Discord")
                onClicked: root.open_discord()
            }
        }
    }
}
