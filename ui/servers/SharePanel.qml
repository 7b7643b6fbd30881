pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Whether a server's stored password goes into the shared link or exported
// file. The answer closes the panel; the list service then shares.
Panel {
    id: root
    objectName: "share_panel"

    readonly property bool as_file: ServerPanelsBridge.share_as_file

    title: ServerPanelRules.share_heading(as_file)
    icon: ServerPanelRules.share_icon(as_file)
    subtitle: ServerPanelRules.share_subtitle(ServerPanelsBridge.panel_title, ServerPanelsBridge.panel_subtitle)
    card_max_width: 520

    onClose: ServerPanelsBridge.close_server_panel()
    // The default answer leaves the password out.
    onConfirm: ServerPanelsBridge.share_answer(false)

    PanelText {
        objectName: "share_question"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: root.spacing_small
        strong: true
        text: ServerPanelRules.share_question(root.as_file)
    }
    PanelText {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        text: ServerPanelRules.share_explanation(root.as_file)
    }

    footer: [
        Button {
            objectName: "share_cancel"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: ServerPanelsBridge.close_server_panel()
        },
        Button {
            objectName: "share_with_password"
            text: qsTr("With the password")
            onClicked: ServerPanelsBridge.share_answer(true)
        },
        Button {
            objectName: "share_without_password"
            primary: true
            text: qsTr("Without the password")
            badge: qsTr("Enter")
            onClicked: ServerPanelsBridge.share_answer(false)
        }
    ]
}
