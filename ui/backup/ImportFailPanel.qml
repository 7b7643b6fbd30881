pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Why a chosen file wasn't imported, and the way to another one. "Choose
// another file…" and Return close the panel first, then ask the backup
// service for a file, once.
Panel {
    id: root

    property bool sent: false
    readonly property int kind: BackupBridge.refusal_kind

    function close_panel() {
        BackupBridge.panel_state = BackupState.Idle;
    }
    function choose_another() {
        if (sent)
            return;
        sent = true;
        close_panel();
        BackupBridge.choose_import_file();
    }

    title: qsTr("Couldn't import")
    subtitle: BackupBridge.import_file_name
    icon: "warn"
    icon_color: ThemeColours.warning
    card_max_width: 460

    onClose: root.close_panel()
    onConfirm: root.choose_another()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        Layout.bottomMargin: 8
        spacing: 8

        PanelText {
            objectName: "refusal_reason"
            Layout.fillWidth: true
            strong: true
            text: BackupRules.refusal_reason(root.kind, BackupBridge.refused_version)
        }
        PanelText {
            objectName: "refusal_help"
            visible: root.kind === SetupRefusalKind.NotSetupFile
            Layout.fillWidth: true
            text: qsTr("A setup file ends in .tnk and is made by Export to file. A server link or a server's .tnk goes in through Import on the Servers screen.")
        }
    }

    footer: [
        Button {
            objectName: "refusal_close_button"
            text: qsTr("Close")
            badge: qsTr("Esc")
            onClicked: root.close_panel()
        },
        Button {
            objectName: "refusal_choose_button"
            text: qsTr("Choose another file…")
            icon: "import"
            badge: qsTr("Enter")
            onClicked: root.choose_another()
        }
    ]
}
