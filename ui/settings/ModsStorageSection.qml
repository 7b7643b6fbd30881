pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 4, Mods & storage: how often the mods are checked, keeping the
// previous version of a mod and the folder those versions go to (all for
// the whole PC).
Column {
    id: root

    topPadding: 32

    BoundLoader {
        objectName: "heading_4"
        width: root.width
        active: SettingsRules.section_shown(SettingsSection.ModsAndStorage)
        sourceComponent: HeadingRow {
            index: SettingsSection.ModsAndStorage
        }
    }

    BoundLoader {
        objectName: "row_18"
        width: root.width
        active: SettingsRules.row_shown(SettingsRow.ModCheck)
        sourceComponent: NumberRow {
            key: SettingsRow.ModCheck
            section: SettingsSection.ModsAndStorage
            title: qsTr("Check for mod updates every")
            note: qsTr("At least 1 minute. Asks the Workshop; Steam needn't be running.")
            unit: qsTr("minutes")
            setting_id: "mod-check"
            value: SettingsBridge.mod_check_interval
            clamp: ClampedRow.ModCheck
        }
    }

    BoundLoader {
        objectName: "row_19"
        width: root.width
        active: SettingsRules.row_shown(SettingsRow.KeepBackups)
        sourceComponent: ToggleRow {
            key: SettingsRow.KeepBackups
            section: SettingsSection.ModsAndStorage
            pc: true
            title: qsTr("Keep the previous version of a mod")
            note: qsTr("Copied once before an update replaces it, so a server that hasn't updated yet still works.")
            on: SettingsBridge.backups_enabled
            onToggled: (on) => SettingsBridge.set_flag("backups", on)
        }
    }

    BoundLoader {
        objectName: "row_20"
        width: root.width
        active: SettingsRules.row_shown(SettingsRow.BackupsFolder)
        sourceComponent: FolderRow {
            key: SettingsRow.BackupsFolder
            section: SettingsSection.ModsAndStorage
            indent: true
            title: qsTr("Backups folder")
            path: SettingsBridge.backups_folder
            active: SettingsBridge.backups_enabled
            onChange: SettingsBridge.action("backup-change")
            onOpen: SettingsBridge.action("backup-open")
        }
    }
}
