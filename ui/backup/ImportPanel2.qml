pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// What a chosen setup file holds, against what is saved here, and which
// parts to take. A tick flips its ImportPart through BackupBridge.toggle_import_choice;
// Import sends the ticked parts (the service closes the panel when it
// starts). The extra launch arguments and local mod folders the file brings
// are listed before anything is stored, the words the launch sets itself
// marked. A file with passwords asks for the passphrase they were saved
// with while their row is ticked; it stays in this panel.
Panel {
    id: root

    property string passphrase: ""
    property bool sent: false
    readonly property int secrets: BackupBridge.import_secret_count
    readonly property bool asks_passphrase: secrets > 0 && choice(0) && choice(5)

    function choice(part: int): bool {
        const choices = BackupBridge.import_choices;
        return part < choices.length && choices[part];
    }
    function close_panel() {
        BackupBridge.panel_state = BackupState.Idle;
    }
    function run_import() {
        if (sent)
            return;
        sent = true;
        BackupBridge.import_setup(asks_passphrase ? passphrase : "");
    }

    title: BackupRules.import_title(BackupBridge.import_file_name)
    subtitle: BackupRules.saved_line(BackupBridge.import_saved_by_version, BackupBridge.import_saved_on,
                                     BackupBridge.import_saved_for)
    icon: "import"
    note: BackupRules.into_account(BackupBridge.account_name)
    card_max_width: 560

    onClose: root.close_panel()
    onConfirm: root.run_import()

    // The service answered (the passphrase is needed or doesn't fit), or
    // another file was previewed: Import may go again.
    Connections {
        target: BackupBridge
        function onPassphrase_problem_changed() {
            root.sent = false;
        }
        function onImport_choices_changed() {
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
            strong: true
            text: qsTr("It adds to what's here; nothing of yours is deleted.")
        }
        Repeater {
            model: [
                {
                    part: ImportPart.Servers,
                    label: qsTr("Saved servers"),
                    count: BackupRules.servers_detail(BackupBridge.import_server_count,
                                                      BackupBridge.import_server_known_count)
                },
                {
                    part: ImportPart.PlayerNames,
                    label: qsTr("Player names"),
                    count: BackupRules.names_detail(BackupBridge.import_player_name_count,
                                                    BackupBridge.import_player_name_new_count)
                },
                {
                    part: ImportPart.OfflineProfiles,
                    label: qsTr("Offline profiles"),
                    count: BackupRules.here_detail(BackupBridge.import_offline_profile_count,
                                                   BackupBridge.import_offline_profile_known_count)
                },
                {
                    part: ImportPart.OverlayLayouts,
                    label: qsTr("Overlay layouts"),
                    count: BackupRules.here_detail(BackupBridge.import_overlay_count,
                                                   BackupBridge.import_overlay_known_count)
                },
                {
                    part: ImportPart.Settings,
                    label: qsTr("Settings"),
                    count: qsTr("replace yours")
                }
            ]
            delegate: SetupPartRow {
                required property var modelData
                required property int index
                objectName: "import_part_" + index
                Layout.fillWidth: true
                label: modelData.label
                count: modelData.count
                checked: root.choice(modelData.part)
                onClicked: BackupBridge.toggle_import_choice(modelData.part)
            }
        }
        SetupPartRow {
            objectName: "import_part_5"
            visible: root.secrets > 0
            Layout.fillWidth: true
            label: qsTr("Server passwords")
            detail: qsTr("readable by anyone with this file and its passphrase")
            count: String(root.secrets)
            checked: root.choice(ImportPart.ServerPasswords)
            onClicked: BackupBridge.toggle_import_choice(ImportPart.ServerPasswords)
        }
        Field {
            objectName: "import_passphrase"
            visible: root.asks_passphrase
            Layout.topMargin: 8
            password: true
            placeholder: qsTr("The passphrase the file was saved with")
            text: root.passphrase
            onEdited: typed => {
                root.passphrase = typed;
                root.sent = false;
            }
            keeps_enter: true
            onAccepted: root.run_import()
            Keys.onEscapePressed: root.close_panel()
        }
        ErrorLine {
            objectName: "import_passphrase_problem"
            visible: root.asks_passphrase && text !== ""
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: BackupRules.passphrase_problem(BackupBridge.passphrase_problem)
        }

        LaunchValueList {
            objectName: "import_values"
            Layout.fillWidth: true
            Layout.topMargin: 12
            model: BackupBridge.import_launch_values
            total: BackupBridge.import_launch_value_count
        }

        SettingNote {
            objectName: "import_note"
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: BackupRules.import_note(root.secrets)
        }
    }

    footer: [
        Button {
            objectName: "import_setup_cancel_button"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.close_panel()
        },
        Button {
            objectName: "import_setup_button"
            text: qsTr("Import")
            icon: "import"
            badge: qsTr("Enter")
            primary: true
            onClicked: root.run_import()
        }
    ]
}
