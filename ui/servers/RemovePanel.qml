pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Remove this server?": the confirmation before a saved server leaves the
// list. The list service knows which server is meant; the panel only names
// it and answers with close or remove.
Panel {
    id: root

    title: qsTr("Remove this server?")
    // Always shown, even with an empty name: the address still tells which.
    subtitle: ServerPanelsBridge.panel_title + " · " + ServerPanelsBridge.panel_subtitle
    icon: "trash"
    icon_color: ThemeColours.danger
    card_max_width: 460

    onClose: ServerPanelsBridge.close_server_panel()
    onConfirm: ServerPanelsBridge.confirm_remove()

    PanelText {
        objectName: "remove_explanation"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        strong: true
        text: qsTr("It leaves your list. Its note, password and settings go with it; the mods stay installed.")
    }

    footer: [
        Button {
            objectName: "remove_cancel"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close()
        },
        Button {
            objectName: "remove_confirm"
            danger: true
            icon: "trash"
            text: qsTr("Remove")
            badge: qsTr("Enter")
            onClicked: root.confirm()
        }
    ]
}
