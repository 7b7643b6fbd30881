pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 4, Mods & storage: how often the mods are checked, keeping the
// previous version of a mod and the folder those versions go to (all for
// the whole PC), the space the kept versions take and their clean-up.
SettingsBlock {
    id: root

    top_padding: 32

    // The age of the last measurement advances with the window's seconds
    // clock between the service's posts, which carry it as of their moment.
    property int posted_at_clock: ListViewBridge.clock
    readonly property int measured_age: SettingsBridge.backup_measured_ago_s
                                        + Math.max(0, ListViewBridge.clock - root.posted_at_clock)

    Connections {
        target: SettingsBridge
        function onSettings_posted() {
            root.posted_at_clock = ListViewBridge.clock;
        }
    }

    BoundLoader {
        objectName: "heading_4"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.ModsAndStorage).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.ModsAndStorage
        }
    }

    BoundLoader {
        objectName: "row_18"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.ModCheck).shown
        sourceComponent: NumberRow {
            key: SettingsRow.ModCheck
            section: SettingsSection.ModsAndStorage
            title: qsTranslate("SettingsScreen", "Check for mod updates every")
            note: qsTranslate("SettingsScreen", "At least 1 minute. Asks the Workshop; Steam needn't be running.")
            unit: qsTranslate("SettingsScreen", "minutes")
            setting_id: TextSetting.ModCheck
            value: SettingsBridge.mod_check_interval
            clamp: ClampedRow.ModCheck
        }
    }

    BoundLoader {
        objectName: "row_19"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.KeepBackups).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.KeepBackups
            section: SettingsSection.ModsAndStorage
            pc: true
            title: qsTranslate("SettingsScreen", "Keep the previous version of a mod")
            note: qsTranslate("SettingsScreen", "Copied once before an update replaces it, so a server that hasn't updated yet still works.")
            on: SettingsBridge.backups_enabled
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.KeepBackups, on)
        }
    }

    BoundLoader {
        objectName: "row_20"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.BackupsFolder).shown
        sourceComponent: FolderRow {
            key: SettingsRow.BackupsFolder
            section: SettingsSection.ModsAndStorage
            indent: true
            title: qsTranslate("SettingsScreen", "Backups folder")
            path: SettingsBridge.backups_folder
            active: SettingsBridge.backups_enabled
            onChange: SettingsBridge.action(SettingsAction.BackupsChange)
            onOpen: SettingsBridge.action(SettingsAction.BackupsOpen)
        }
    }

    BoundLoader {
        objectName: "row_21"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.SpaceUsed).shown
        sourceComponent: SettingRow {
            id: space_row
            key: SettingsRow.SpaceUsed
            section: SettingsSection.ModsAndStorage
            indent: true
            title: qsTranslate("SettingsScreen", "Space used")
            // A size that couldn't be measured has no age either.
            note: SettingsBridge.backup_space === "" ? "" : SW.sw_measured_ago(root.measured_age)
            dim: !SettingsBridge.backups_enabled

            Row {
                spacing: 16
                height: 28

                Text {
                    objectName: "backup_space"
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: SettingsBridge.backup_space !== "" ? SettingsBridge.backup_space
                                                             : qsTranslate("SettingsScreen", "Not measured")
                    textFormat: Text.PlainText
                    font.family: "JetBrains Mono"
                    font.pixelSize: 13
                    color: space_row.dim ? ThemeColours.text_muted : ThemeColours.text
                }
                SettingsButton {
                    objectName: "backups_delete"
                    icon: "trash"
                    text: qsTranslate("SettingsScreen", "Delete all backups")
                    active: SettingsBridge.backups_enabled
                    onClicked: SettingsBridge.action(SettingsAction.BackupsDelete)
                }
            }
        }
    }

    BoundLoader {
        objectName: "row_22"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.CleanDays).shown
        sourceComponent: SettingRow {
            id: clean_row
            key: SettingsRow.CleanDays
            section: SettingsSection.ModsAndStorage
            indent: true
            title: qsTranslate("SettingsScreen", "Delete a backup unused for")
            note: qsTranslate("SettingsScreen", "Unused means no launch has needed it.")
            dim: !SettingsBridge.backups_enabled
            // With the backups off nothing of theirs is limited.
            warn: SettingsBridge.backups_enabled
                  && SettingsBridge.clamped_row === ClampedRow.CleanDays

            Row {
                spacing: 12
                height: 28

                Item {
                    objectName: "auto_clean"
                    width: 16
                    height: 28
                    opacity: SettingsBridge.backups_enabled ? 1 : 0.5

                    CheckBox {
                        objectName: "auto_clean_box"
                        anchors.centerIn: parent
                        checked: SettingsBridge.auto_clean
                    }
                    ClickArea {
                        anchors.fill: parent
                        enabled: SettingsBridge.backups_enabled
                        onClicked: SettingsBridge.set_flag(FlagSetting.AutoClean, !SettingsBridge.auto_clean)
                    }
                }
                Num {
                    objectName: "clean_days"
                    text: SettingsBridge.clean_days
                    unit: qsTranslate("SettingsScreen", "days")
                    name: clean_row.title
                    disabled: !(SettingsBridge.backups_enabled && SettingsBridge.auto_clean)
                    onCommitted: (text) => SettingsBridge.set_text(TextSetting.CleanDays, text)
                }
            }
        }
    }
}
