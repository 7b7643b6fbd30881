pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 7, Desktop & startup: starting at log-in and closing to the tray
// (both need a tray), the mod update notice of the shown account, and
// whether .tnk files and tnk:// links open here (for the whole PC).
SettingsBlock {
    id: root

    top_padding: 32

    readonly property string tray_note: SettingsBridge.no_tray ? qsTranslate("SettingsScreen", "this desktop has no tray")
                                                               : ""

    BoundLoader {
        objectName: "heading_7"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.DesktopAndStartup).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.DesktopAndStartup
        }
    }

    BoundLoader {
        objectName: "row_31"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.StartAtLogin).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.StartAtLogin
            section: SettingsSection.DesktopAndStartup
            pc: true
            title: SettingsBridge.desktop_section ? qsTranslate("SettingsScreen", "Start Tarnik when you log in")
                                                  : qsTranslate("SettingsScreen", "Start Tarnik when Windows starts")
            note: qsTranslate("SettingsScreen", "It starts in the tray, so mod checks have run before you play.")
            disabled_note: root.tray_note
            disabled: SettingsBridge.no_tray
            on: SettingsBridge.start_at_login
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.StartAtLogin, on)
        }
    }

    BoundLoader {
        objectName: "row_32"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.CloseToTray).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.CloseToTray
            section: SettingsSection.DesktopAndStartup
            pc: true
            title: qsTranslate("SettingsScreen", "Closing the window keeps Tarnik in the tray")
            note: qsTranslate("SettingsScreen", "Mod checks keep running. Quit from the tray icon.")
            disabled_note: root.tray_note
            disabled: SettingsBridge.no_tray
            on: SettingsBridge.close_to_tray
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.CloseToTray, on)
        }
    }

    BoundLoader {
        objectName: "row_33"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.ModNotice).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.ModNotice
            section: SettingsSection.DesktopAndStartup
            title: qsTranslate("SettingsScreen", "Tell me when a saved server's mods update")
            note: qsTranslate("SettingsScreen", "One notification per check.")
            on: SettingsBridge.mod_notice
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.ModNotice, on)
        }
    }

    BoundLoader {
        objectName: "row_34"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.TnkFile).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.TnkFile
            section: SettingsSection.DesktopAndStartup
            pc: true
            title: qsTranslate("SettingsScreen", "Open .tnk files with Tarnik")
            on: SettingsBridge.tnk_file
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.TnkFile, on)
        }
    }

    BoundLoader {
        objectName: "row_35"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.TnkLink).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.TnkLink
            section: SettingsSection.DesktopAndStartup
            pc: true
            title: qsTranslate("SettingsScreen", "Open tnk:// join links with Tarnik")
            on: SettingsBridge.tnk_link
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.TnkLink, on)
        }
    }
}
