pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// What a setup file will hold, with the counts, and the one choice: server
// passwords go in only under a passphrase of 8 characters or more, typed
// here and kept in this panel alone (never in a bridge property or a log).
// Save asks the backup service for a place to write the file; the service
// closes the panel once one is chosen. A second Return before that sends
// nothing; a chooser closed without a place lets Save go again.
Panel {
    id: root
    objectName: "export_panel"

    // The passphrase as typed; it goes with the one save request.
    property string passphrase: ""
    property bool sent: false
    readonly property bool secrets: BackupBridge.include_secrets
    readonly property bool can_save: !secrets || BackupRules.passphrase_long_enough(passphrase)

    function close_panel() {
        BackupBridge.panel_state = BackupState.Idle;
    }
    function save() {
        if (sent || !can_save)
            return;
        sent = true;
        BackupBridge.choose_export_file(secrets, secrets ? passphrase : "");
    }

    title: qsTr("Export your setup")
    subtitle: BackupRules.export_subtitle(BackupBridge.account_name)
    icon: "export"
    note: qsTr("A .tnk file")
    card_max_width: 520

    onClose: root.close_panel()
    onConfirm: root.save()

    // The service answered (too short, or no place chosen): the next Save
    // may go.
    Connections {
        target: BackupBridge
        function onPassphrase_problem_changed() {
            root.sent = false;
        }
        function onExport_place_not_chosen() {
            root.sent = false;
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        Layout.bottomMargin: 8
        spacing: 0

        PanelText {
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: qsTr("Choose what goes in the file.")
        }
        Repeater {
            model: [
                {
                    label: qsTr("Saved servers, with groups and notes"),
                    count: String(BackupBridge.server_count)
                },
                {
                    label: qsTr("Player names"),
                    count: String(BackupBridge.player_name_count)
                },
                {
                    label: qsTr("Offline profiles"),
                    count: String(BackupBridge.offline_profile_count)
                },
                {
                    label: qsTr("Overlay layouts"),
                    count: String(BackupBridge.overlay_item_count)
                },
                {
                    label: qsTr("Settings"),
                    count: ""
                }
            ]
            delegate: SetupPartRow {
                required property var modelData
                required property int index
                objectName: "export_part_" + index
                Layout.fillWidth: true
                label: modelData.label
                count: modelData.count
                checked: true
                locked: true
            }
        }
        CheckRow {
            objectName: "export_secrets_tick"
            Layout.topMargin: 12
            text: qsTr("Include server passwords")
            checked: root.secrets
            onToggled: wanted => BackupBridge.include_secrets = wanted
        }
        Caption {
            Layout.fillWidth: true
            // Under the check row's label.
            Layout.leftMargin: 22
            text: qsTr("Anyone with the file and the passphrase can read them.")
        }
        Field {
            id: passphrase_field
            objectName: "export_passphrase"
            visible: root.secrets
            Layout.topMargin: 8
            password: true
            placeholder: qsTr("Passphrase, 8 characters or more")
            text: root.passphrase
            onEdited: typed => {
                root.passphrase = typed;
                root.sent = false;
            }
            keeps_enter: true
            onAccepted: root.save()
            Keys.onEscapePressed: root.close_panel()
        }
        ErrorLine {
            objectName: "export_passphrase_problem"
            visible: root.secrets && text !== ""
            Layout.fillWidth: true
            text: BackupRules.passphrase_problem(BackupBridge.passphrase_problem)
        }
    }

    footer: [
        Button {
            objectName: "export_cancel_button"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close_panel()
        },
        Button {
            objectName: "export_save_button"
            text: qsTr("Save file…")
            icon: "export"
            badge: qsTr("Enter")
            disabled_note: qsTr("passphrase")
            primary: true
            enabled: root.can_save
            onClicked: root.save()
        }
    ]
}
