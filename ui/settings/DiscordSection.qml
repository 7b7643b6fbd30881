pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 9, Discord: whether the shown account's Discord status tells what
// they play, and how much; the two details wait while the status is off.
SettingsBlock {
    id: root

    top_padding: 32

    BoundLoader {
        objectName: "heading_9"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.Discord).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.Discord
        }
    }

    BoundLoader {
        objectName: "row_38"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.Discord).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.Discord
            section: SettingsSection.Discord
            title: qsTranslate("SettingsScreen", "Show Tarnik in my Discord status")
            on: SettingsBridge.discord
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.Discord, on)
        }
    }

    BoundLoader {
        objectName: "row_39"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.DiscordPlaying).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.DiscordPlaying
            section: SettingsSection.Discord
            indent: true
            title: qsTranslate("SettingsScreen", "Say that I'm playing DayZ")
            disabled: !SettingsBridge.discord
            on: SettingsBridge.discord_playing
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.DiscordPlaying, on)
        }
    }

    BoundLoader {
        objectName: "row_40"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.DiscordServer).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.DiscordServer
            section: SettingsSection.Discord
            indent: true
            title: qsTranslate("SettingsScreen", "Name the server")
            note: qsTranslate("SettingsScreen", "Friends can see which server you are on.")
            disabled: !SettingsBridge.discord
            on: SettingsBridge.discord_server
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.DiscordServer, on)
        }
    }
}
