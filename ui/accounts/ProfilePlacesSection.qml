pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Where DayZ keeps your settings": the account's DayZ profile folder with
// a button that opens it, the servers and groups that use a folder of
// their own, and where those are set.
Column {
    id: root

    objectName: "profile_places_section"

    SectionHeading {
        width: root.width
        text: qsTranslate("IdentityScreen", "Where DayZ keeps your settings")
    }

    Rectangle {
        width: root.width
        height: 1
        color: ThemeColours.hover
    }
    RowLayout {
        width: root.width
        spacing: 16
        Column {
            Layout.preferredWidth: 280
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 2
            Text {
                text: qsTranslate("IdentityScreen", "This account's DayZ profile")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text
            }
            Caption {
                width: 280
                text: qsTranslate("IdentityScreen", "Keybinds, video, audio and mod settings. Change it in Settings · Account.")
            }
        }
        PathBox {
            objectName: "profile_folder_box"
            Layout.fillWidth: true
            Layout.minimumWidth: 120
            Layout.maximumWidth: 420
            Layout.preferredWidth: 420
            text: AccountsBridge.profile_folder
        }
        Button {
            objectName: "open_profile_folder"
            compact: true
            icon: "folder"
            tip: qsTranslate("IdentityScreen", "Open the folder")
            onClicked: AccountsBridge.open_profile_folder()
        }
        Item {
            Layout.fillWidth: true
        }
    }

    BoundLoader {
        objectName: "own_profile_table"
        active: AccountsBridge.own_profiles.count > 0
        width: root.width
        sourceComponent: OwnProfileTable {}
    }

    Caption {
        width: root.width
        topPadding: 8
        text: qsTranslate("IdentityScreen", "Set in Edit server · Your identity here, or for a group in Settings · Server groups. Everything else uses this account's profile.")
    }
}
