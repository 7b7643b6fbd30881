pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Identity page's foot: the window's transient notice with its mark,
// whose names the page shows, and the version at the right end.
Rectangle {
    id: root

    property bool show_caption: true

    height: 24
    color: ThemeColours.surface_header

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: ThemeColours.hover
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        BoundLoader {
            objectName: "identity_notice_line"
            active: App.toast_kind !== ToastKind.None
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Row {
                spacing: 6
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: App.toast_failed ? "warn" : "tick"
                    size: 13
                    color: App.toast_failed ? ThemeColours.danger : ThemeColours.success
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: App.toast_message
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text
                }
            }
        }
        BoundLoader {
            objectName: "identity_caption"
            active: root.show_caption
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Text {
                text: IdentityRules.names_for(App.account_name)
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
        }
    }

    Text {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: App.version
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }
}
