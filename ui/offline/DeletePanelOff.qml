pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Asks before the open profile is deleted, and says what goes with it: a
// modpack's variants stay, standalone. Delete and Return send the command;
// the service closes the panel when it takes it. Escape, the close button
// and Cancel only close.
Panel {
    id: root

    // Set at the first Delete: a second Return before the service closes
    // the panel would delete the profile it opens next.
    property bool sent: false

    function close_panel() {
        OfflineBridge.open_panel = OfflinePanel.None;
    }
    function delete_once() {
        if (sent)
            return;
        sent = true;
        OfflineBridge.delete_profile();
    }

    title: OfflinePanelRules.delete_title(OfflineBridge.profile_name)
    icon: "trash"
    card_max_width: 460

    onClose: root.close_panel()
    onConfirm: root.delete_once()

    PanelText {
        objectName: "delete_body"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        text: OfflinePanelRules.delete_body(OfflineBridge.kind)
    }

    footer: [
        Button {
            objectName: "delete_cancel_button"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close_panel()
        },
        Button {
            objectName: "delete_button"
            text: qsTr("Delete")
            badge: qsTr("Enter")
            icon: "trash"
            danger: true
            onClicked: root.delete_once()
        }
    ]
}
