pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The open profile's launch options: diagnostics, extra arguments, the
// player name, the DayZ profile folder, what to do when mods need updating,
// whether DayZ starts once ready, and the overlay. The two drop-down boxes
// open the screen's choice menu through `menu_requested`.
ColumnLayout {
    id: root

    signal menu_requested(int kind, point at)

    // Where menu `kind` opens under its field, in this column's coordinates.
    function menu_anchor(kind) {
        if (kind === OfflineMenu.ProfileFolder)
            return Qt.point(folder_row.x + folder_row.controls_x + folder_field.x,
                            folder_row.y + folder_row.controls_y + folder_field.y + 28 + 4);
        return Qt.point(name_row.x + name_row.controls_x + name_field.x,
                        name_row.y + name_row.controls_y + name_field.y + 28 + 4);
    }

    // The least width that shows every row's label and controls whole.
    readonly property real least_width: Math.max(extra_args_row.implicitWidth, name_row.implicitWidth,
                                                 folder_row.implicitWidth, fix_mods_row.implicitWidth,
                                                 auto_launch_row.implicitWidth, overlay_row.implicitWidth)

    spacing: 0

    SectionHeading {
        objectName: "launch_options_title"
        Layout.topMargin: 32
        Layout.fillWidth: true
        Layout.preferredHeight: 32
        text: qsTranslate("OfflineScreen", "Launch options")
    }
    SwitchRow {
        objectName: "diagnostics_switch"
        Layout.fillWidth: true
        title: qsTranslate("OfflineScreen", "Launch with diagnostics (DayZDiag)")
        note: qsTranslate("OfflineScreen", "Opens DayZ's debug menu. Needs DayZ Tools installed.")
        checked: OfflineBridge.diagnostics
        onToggled: (wanted) => OfflineBridge.set_diagnostics(wanted)
    }
    LabelledRow {
        id: extra_args_row
        objectName: "extra_args_row"
        Layout.fillWidth: true
        label: qsTranslate("OfflineScreen", "Extra arguments")
        description: qsTranslate("OfflineScreen", "Added after your global arguments, one per flag.")

        Field {
            objectName: "extra_args_field"
            mono: true
            placeholder: "-filePatching"
            text: OfflineBridge.extra_args
            onEdited: (typed) => OfflineBridge.set_extra_args(typed)
        }
    }
    LabelledRow {
        id: name_row
        objectName: "player_name_row"
        Layout.fillWidth: true
        label: qsTranslate("OfflineScreen", "Player name")

        ChoiceField {
            id: name_field
            objectName: "player_name_field"
            Layout.preferredWidth: 200
            text: OfflineScreenRules.player_name_text(OfflineBridge.player_name_index,
                                                      OfflineBridge.player_names,
                                                      OfflineBridge.default_player_name)
            onClicked: (at) => root.menu_requested(OfflineMenu.PlayerName, at)
        }
        Item {
            Layout.fillWidth: true
        }
    }
    LabelledRow {
        id: folder_row
        objectName: "profile_folder_row"
        Layout.fillWidth: true
        label: qsTranslate("OfflineScreen", "DayZ profile folder")

        ChoiceField {
            id: folder_field
            objectName: "profile_folder_field"
            Layout.preferredWidth: 280
            text: OfflineScreenRules.profile_folder_text(OfflineBridge.own_profile_folder,
                                                         OfflineBridge.profile_folder)
            onClicked: (at) => root.menu_requested(OfflineMenu.ProfileFolder, at)
        }
        Button {
            objectName: "open_folder_button"
            Layout.preferredWidth: 28
            Layout.minimumWidth: 28
            Layout.maximumWidth: 28
            implicitWidth: 28
            icon: "folder"
            tip: qsTranslate("OfflineScreen", "Open folder")
            onClicked: OfflineBridge.open_profile_folder()
        }
        Item {
            Layout.fillWidth: true
        }
    }
    LabelledRow {
        id: fix_mods_row
        objectName: "fix_mods_row"
        Layout.fillWidth: true
        label: qsTranslate("OfflineScreen", "When mods need updating")

        Segmented {
            objectName: "fix_mods_choice"
            items: [qsTranslate("OfflineScreen", "Default"), qsTranslate("OfflineScreen", "Auto"),
                    qsTranslate("OfflineScreen", "Ask"), qsTranslate("OfflineScreen", "Skip")]
            current: OfflineBridge.fix_mods_choice
            muted_first: true
            onSelected: (index) => OfflineBridge.set_fix_mods(index)
        }
        Item {
            Layout.fillWidth: true
        }
    }
    LabelledRow {
        id: auto_launch_row
        objectName: "auto_launch_row"
        Layout.fillWidth: true
        label: qsTranslate("OfflineScreen", "Launch when ready")

        Segmented {
            objectName: "auto_launch_choice"
            items: [qsTranslate("OfflineScreen", "Default"), qsTranslate("OfflineScreen", "On"),
                    qsTranslate("OfflineScreen", "Off")]
            current: OfflineBridge.auto_launch_choice
            muted_first: true
            onSelected: (index) => OfflineBridge.set_auto_launch(index)
        }
        Item {
            Layout.fillWidth: true
        }
    }
    SwitchRow {
        objectName: "overlay_switch"
        Layout.fillWidth: true
        title: qsTranslate("OfflineScreen", "Show the overlay this session")
        note: qsTranslate("OfflineScreen", "Local time and the profile's name; there's no server to ask.")
        checked: OfflineBridge.overlay_on
        onToggled: (wanted) => OfflineBridge.set_overlay(wanted)
    }
    LabelledRow {
        id: overlay_row
        objectName: "overlay_row"
        Layout.fillWidth: true
        label: qsTranslate("OfflineScreen", "Overlay layout")
        description: OfflineBridge.overlay_on ? "" : qsTranslate("OfflineScreen", "Turn the overlay on to edit it.")
        dimmed: !OfflineBridge.overlay_on

        Button {
            objectName: "edit_overlay_button"
            icon: "edit"
            text: qsTranslate("OfflineScreen", "Edit overlay…")
            enabled: OfflineBridge.overlay_on
            onClicked: OfflineBridge.edit_overlay()
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
