pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// How a variant travels in its file: with its modpack, still linked, or as
// one standalone profile. The cards set OfflineBridge.share_mode; Save and
// Return share with it (the service closes the panel once a place is
// chosen; a chooser closed without one lets Save go again). Escape, the
// close button and Cancel only close.
Panel {
    id: root

    function close_panel() {
        OfflineBridge.open_panel = OfflinePanel.None;
    }
    // Set at the first Save: a second Return before the service closes the
    // panel would ask for a second file.
    property bool sent: false
    Connections {
        target: OfflineBridge
        function onShare_place_not_chosen() {
            root.sent = false;
        }
    }

    function save() {
        if (sent)
            return;
        sent = true;
        OfflineBridge.share_variant(OfflineBridge.share_mode);
    }

    title: OfflinePanelRules.share_title(OfflineBridge.profile_name)
    subtitle: OfflinePanelRules.share_subtitle(OfflineBridge.parent_name)
    icon: "share"
    note: qsTr("Saves a .tnk file")
    card_max_width: 460

    onClose: root.close_panel()
    onConfirm: root.save()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 8

        PanelText {
            Layout.fillWidth: true
            strong: true
            text: qsTr("How should the variant travel?")
        }
        ChoiceCard {
            objectName: "share_with_modpack"
            Layout.fillWidth: true
            heading: qsTr("With its modpack")
            explanation: OfflinePanelRules.share_with_modpack(OfflineBridge.parent_name)
            selected: OfflineBridge.share_mode === ShareMode.WithModpack
            onClicked: OfflineBridge.share_mode = ShareMode.WithModpack
        }
        ChoiceCard {
            objectName: "share_standalone"
            Layout.fillWidth: true
            heading: qsTr("As one standalone profile")
            explanation: qsTr("The modpack's mods are copied in; nothing links back.")
            selected: OfflineBridge.share_mode === ShareMode.Standalone
            onClicked: OfflineBridge.share_mode = ShareMode.Standalone
        }
    }

    footer: [
        Button {
            objectName: "share_cancel_button"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close_panel()
        },
        Button {
            objectName: "share_save_button"
            text: qsTr("Save file…")
            badge: qsTr("Enter")
            icon: "export"
            primary: true
            onClicked: root.save()
        }
    ]
}
