pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// The Identity page: who the user is in DayZ for the active Steam account.
// Its header, then either the switching notice (while Steam restarts as
// another account) or the body with the player names and the profile
// places, and the status bar (the notice line, "Names for {}", the
// version). Everything shown is AccountsBridge's and App's; Escape closes
// the new-name editor.
FocusScope {
    id: root

    objectName: "identity_screen"
    activeFocusOnTab: true

    readonly property bool switching: App.switching_to !== ""
    readonly property real column_width: Math.min(root.width - 40, 960)

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape && AccountsBridge.adding_name) {
            AccountsBridge.adding_name = false;
            event.accepted = true;
        }
    }

    Rectangle {
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }

    PageHeader {
        id: header
        objectName: "identity_header"
        anchors.left: parent.left
        anchors.right: parent.right
        text: qsTr("Identity")
        subtitle: qsTr("Who you are in DayZ, for this Steam account")
    }

    Item {
        id: content
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.max(0, root.height - 68)

        BoundLoader {
            objectName: "identity_switching"
            active: root.switching
            anchors.fill: parent
            sourceComponent: SwitchingNotice {}
        }
        BoundLoader {
            objectName: "identity_body"
            active: !root.switching
            anchors.fill: parent
            sourceComponent: QQC.ScrollView {
                clip: true
                contentWidth: availableWidth

                Column {
                    x: 20
                    width: root.column_width
                    topPadding: 16
                    bottomPadding: 24
                    spacing: 24

                    PlayerNamesSection {
                        width: parent.width
                    }
                    ProfilePlacesSection {
                        width: parent.width
                    }
                }
            }
        }
    }

    IdentityStatusBar {
        objectName: "identity_status_bar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // "Names for" alone, before Steam has named an account, reads as a
        // fault.
        show_caption: !root.switching && App.account_name.length > 0
    }
}
