pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A profile file from elsewhere brings extra launch arguments or local mod
// folders: they are shown, as the file holds them, before the profile is
// stored. Import and Return store it (once; the service closes the panel);
// Escape, the close button and Cancel drop it.
Panel {
    id: root

    property bool sent: false

    function close_panel() {
        OfflineBridge.open_panel = OfflinePanel.None;
    }
    function run_import() {
        if (sent)
            return;
        sent = true;
        OfflineBridge.confirm_import();
    }

    title: OfflinePanelRules.import_review_title(OfflineBridge.import_name)
    icon: "import"
    card_max_width: 520

    onClose: root.close_panel()
    onConfirm: root.run_import()

    LaunchValueList {
        objectName: "import_review_values"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        Layout.bottomMargin: 8
        model: OfflineBridge.import_values
        total: OfflineBridge.import_values.count
    }

    footer: [
        Button {
            objectName: "import_review_cancel_button"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close_panel()
        },
        Button {
            objectName: "import_review_button"
            text: qsTr("Import")
            icon: "import"
            badge: qsTr("Enter")
            primary: true
            onClicked: root.run_import()
        }
    ]
}
