pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 1, Launching: DayZ's switches for the shown account (each with
// the argument it adds), what keeps running, the resolution, the extra
// arguments, what happens when mods need updating and launching when
// ready; its heading puts every switch back to not set.
SettingsBlock {
    id: root

    top_padding: 32

    // Opens a choice menu 4 px under the field that asked for it.
    function open_menu(field, menu) {
        const at = field.mapToItem(null, 0, 0);
        SettingsBridge.menu_x = at.x;
        SettingsBridge.menu_y = at.y + 28 + 4;
        SettingsBridge.choice_menu = menu;
    }

    BoundLoader {
        objectName: "heading_1"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.Launching).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.Launching
            button_icon: "refresh"
            button_text: qsTranslate("SettingsScreen", "Reset launch options")
            onPressed: SettingsBridge.action(SettingsAction.ResetLaunch)
        }
    }

    BoundLoader {
        objectName: "row_3"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.NoPause).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.NoPause
            section: SettingsSection.Launching
            title: qsTranslate("SettingsScreen", "Keep DayZ drawing when it's not in front")
            hint: "-nopause"
            note: qsTranslate("SettingsScreen", "DayZ itself never pauses. Without this, its picture (and, if chosen, its sound) stops while you're in another window.")
            on: SettingsBridge.no_pause
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.NoPause, on)
        }
    }

    BoundLoader {
        objectName: "row_4"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.NoPauseMode).shown
        sourceComponent: SettingRow {
            key: SettingsRow.NoPauseMode
            section: SettingsSection.Launching
            indent: true
            title: qsTranslate("SettingsScreen", "Keep running")
            dim: !SettingsBridge.no_pause

            Segmented {
                objectName: "no_pause_mode"
                enabled: SettingsBridge.no_pause
                items: [qsTranslate("SettingsScreen", "Graphics"), qsTranslate("SettingsScreen", "Graphics and sound")]
                current: SettingsBridge.no_pause_mode
                onSelected: (index) => SettingsBridge.set_choice(ChoiceSetting.NoPauseMode, index)
            }
        }
    }

    BoundLoader {
        objectName: "row_5"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.NoSplash).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.NoSplash
            section: SettingsSection.Launching
            title: qsTranslate("SettingsScreen", "Skip the splash screen")
            hint: "-nosplash"
            on: SettingsBridge.no_splash
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.NoSplash, on)
        }
    }

    BoundLoader {
        objectName: "row_6"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.NoBenchmark).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.NoBenchmark
            section: SettingsSection.Launching
            title: qsTranslate("SettingsScreen", "Skip the benchmark")
            hint: "-nobenchmark"
            on: SettingsBridge.no_benchmark
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.NoBenchmark, on)
        }
    }

    BoundLoader {
        objectName: "row_7"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.StartInWindow).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.StartInWindow
            section: SettingsSection.Launching
            title: qsTranslate("SettingsScreen", "Start in a window")
            hint: "-window"
            note: qsTranslate("SettingsScreen", "Instead of full screen.")
            on: SettingsBridge.force_window
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.StartInWindow, on)
        }
    }

    BoundLoader {
        objectName: "row_8"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.ScriptDebug).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.ScriptDebug
            section: SettingsSection.Launching
            title: qsTranslate("SettingsScreen", "Script debug")
            // What the launch passes.
            hint: "-scriptDebug"
            note: qsTranslate("SettingsScreen", "Writes DayZ's script log. Only useful when a modder asks for it.")
            on: SettingsBridge.script_debug
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.ScriptDebug, on)
        }
    }

    BoundLoader {
        objectName: "row_9"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.Resolution).shown
        sourceComponent: SettingRow {
            key: SettingsRow.Resolution
            section: SettingsSection.Launching
            title: qsTranslate("SettingsScreen", "Resolution")
            note: qsTranslate("SettingsScreen", "Written to DayZ's settings before each launch.")

            Choice {
                id: resolution
                objectName: "choice_resolution"
                width: 240
                text: SettingsRules.resolution_label(SettingsBridge.resolution_choice,
                                                     SettingsBridge.display_resolution,
                                                     SettingsBridge.resolution_choices)
                onClicked: root.open_menu(resolution, SettingsChoice.Resolution)
            }
        }
    }

    BoundLoader {
        objectName: "row_10"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.ExtraArgs).shown
        sourceComponent: SettingRow {
            id: args_row
            key: SettingsRow.ExtraArgs
            section: SettingsSection.Launching
            title: qsTranslate("SettingsScreen", "Extra launch arguments")
            note: qsTranslate("SettingsScreen", "Added to every launch, after the options above. A server's own arguments come after these.")
            warn: SettingsBridge.clamped_row === ClampedRow.ExtraArgs

            Line {
                objectName: "extra_args_field"
                width: Math.min(420, args_row.value_width)
                mono: true
                name: qsTranslate("SettingsScreen", "Extra launch arguments")
                text: SettingsBridge.extra_args
                onCommitted: (text) => SettingsBridge.set_text(TextSetting.ExtraArgs, text)
            }
        }
    }

    BoundLoader {
        objectName: "row_11"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.ModFix).shown
        sourceComponent: SettingRow {
            key: SettingsRow.ModFix
            section: SettingsSection.Launching
            title: qsTranslate("SettingsScreen", "When mods need updating")
            note: qsTranslate("SettingsScreen", "Auto fixes them first · Ask shows what's needed · Skip launches without them. A group or a server can choose differently.")

            Segmented {
                objectName: "mod_fix"
                items: [qsTranslate("SettingsScreen", "Auto"), qsTranslate("SettingsScreen", "Ask"), qsTranslate("SettingsScreen", "Skip")]
                current: SettingsBridge.fix_choice
                onSelected: (index) => SettingsBridge.set_choice(ChoiceSetting.ModFix, index)
            }
        }
    }

    BoundLoader {
        objectName: "row_12"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.LaunchWhenReady).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.LaunchWhenReady
            section: SettingsSection.Launching
            indent: true
            title: qsTranslate("SettingsScreen", "Launch when ready")
            note: qsTranslate("SettingsScreen", "Start DayZ once the mods are fixed.")
            on: SettingsBridge.launch_when_ready
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.LaunchWhenReady, on)
        }
    }
}
