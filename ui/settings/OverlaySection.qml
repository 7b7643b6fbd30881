pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 8, In-game overlay: the shown account's overlay switch and the
// way to its editor, which needs the overlay on.
SettingsBlock {
    id: root

    top_padding: 32

    BoundLoader {
        objectName: "heading_8"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.Overlay).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.Overlay
        }
    }

    BoundLoader {
        objectName: "row_36"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.Overlay).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.Overlay
            section: SettingsSection.Overlay
            title: qsTranslate("SettingsScreen", "Show the overlay over DayZ")
            note: qsTranslate("SettingsScreen", "Server, players and next reboot, while DayZ has focus.")
            on: SettingsBridge.overlay_notice
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.Overlay, on)
        }
    }

    BoundLoader {
        objectName: "row_37"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.OverlayLayout).shown
        sourceComponent: ActionRow {
            key: SettingsRow.OverlayLayout
            section: SettingsSection.Overlay
            title: qsTranslate("SettingsScreen", "Overlay layout")
            note: SettingsBridge.overlay_notice ? "" : qsTranslate("SettingsScreen", "Turn the overlay on to edit it.")
            label: qsTranslate("SettingsScreen", "Edit overlay…")
            icon: "edit"
            action_enabled: SettingsBridge.overlay_notice
            onClicked: SettingsBridge.action(SettingsAction.OverlayEdit)
        }
    }
}
