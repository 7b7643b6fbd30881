pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The window-wide notices that the pages carry, from the App global: the last
// crash, an account switch, Steam while a switch waits, and a ready update.
// With no notice it takes no height; the page sets only its place and width.
Column {
    id: root

    spacing: 4

    Row {
        visible: App.crash_notice_shown
        height: 28
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "warn"
            color: ThemeColours.danger
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("DayZ closed unexpectedly")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.danger
        }
        TextLink {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("See why")
            font.pixelSize: 12
            onClicked: App.show_crash_details()
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20

            Rectangle {
                anchors.fill: parent
                radius: 4
                color: dismiss.containsMouse ? ThemeColours.hover : "transparent"
            }
            Icon {
                anchors.centerIn: parent
                name: "close"
                size: 12
                color: ThemeColours.text_secondary
            }
            ClickArea {
                id: dismiss
                anchors.fill: parent
                tip: qsTr("Dismiss until DayZ crashes again")
                onClicked: App.dismiss_crash()
            }
        }
    }

    Row {
        visible: App.switching_to !== ""
        height: 28
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "refresh"
            color: ThemeColours.text_muted
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Switching to {}").replace("{}", () => App.switching_to)
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
    }

    Row {
        visible: App.switching_to !== "" && App.steam_state !== SteamState.SignedIn
        height: 28
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "steam"
            color: App.steam_state === SteamState.NotSignedIn
                   || App.steam_state === SteamState.NotAnswering ? ThemeColours.warning : ThemeColours.text_muted
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: App.steam_state === SteamState.NotSignedIn ? qsTr("Steam is running, not signed in")
                : App.steam_state === SteamState.NotAnswering ? qsTr("Steam is running, not answering")
                : qsTr("Steam isn't running")
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
    }

    Row {
        visible: App.ready_version !== ""
        height: 28
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "up2"
            color: WindowTheme.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Tarnik {} is ready").replace("{}", () => App.ready_version)
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "·"
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
        TextLink {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Restart and update")
            font.pixelSize: 12
            onClicked: App.notice_restart_and_update()
        }
    }
}
