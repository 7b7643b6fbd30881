pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// What the page area shows while no profile is open: what an offline
// profile is for, and the two ways to one.
Item {
    id: root

    ColumnLayout {
        anchors.centerIn: parent
        width: root.width
        spacing: 12

        Icon {
            objectName: "no_profile_icon"
            Layout.alignment: Qt.AlignHCenter
            name: "offline"
            size: 44
            weight: 1.4
            color: ThemeColours.text_muted
        }
        Text {
            objectName: "no_profile_title"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTranslate("OfflineScreen", "No offline profiles yet")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.Bold
            color: ThemeColours.text
        }
        Text {
            objectName: "no_profile_body"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(460, root.width - 40)
            horizontalAlignment: Text.AlignHCenter
            text: qsTranslate("OfflineScreen", "Create one to start DayZ with a set of mods and no server: a map to explore, a mod to test, the DayZ Editor.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8

            Button {
                objectName: "no_profile_import"
                icon: "import"
                text: qsTranslate("OfflineScreen", "Import a profile…")
                onClicked: OfflineBridge.import_profile()
            }
            Button {
                objectName: "no_profile_new"
                icon: "plus"
                primary: true
                text: qsTranslate("OfflineScreen", "New profile")
                onClicked: OfflineBridge.new_profile()
            }
        }
    }
}
