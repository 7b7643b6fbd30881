pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Settings screen's choice list: one popup for the launch resolution,
// the double- and middle-click actions, the date and time format and the
// log detail. A row sends the setting's id with its own index and closes
// the list; the mark follows the value the settings service publishes.
// Opened near the bottom it is lifted to end 4 px above the window's edge.
MenuFrame {
    id: root

    readonly property int shown_list: SettingsBridge.choice_menu
    // The rows of the open list; a row's index is the index it sends.
    readonly property list<string> labels: {
        switch (root.shown_list) {
        case SettingsChoice.Resolution:
            {
                const out = [qsTr("The display's ({})").replace("{}", () => SettingsBridge.display_resolution)];
                const presets = SettingsBridge.resolution_choices;
                for (let i = 0; i < presets.length; ++i)
                    out.push(presets[i]);
                return out;
            }
        case SettingsChoice.DoubleClick:
        case SettingsChoice.MiddleClick:
            return [ClickAction.Launch, ClickAction.Refresh, ClickAction.UpdateMods,
                    ClickAction.Edit, ClickAction.Nothing].map(a => SW.sw_server_action_name(a));
        case SettingsChoice.Locale:
            {
                const out = [];
                const formats = SettingsBridge.region_choices;
                for (let i = 0; i < formats.length; ++i)
                    out.push(formats[i]);
                return out;
            }
        case SettingsChoice.LogLevel:
            return [LogLevel.Verbose, LogLevel.Debug, LogLevel.Information, LogLevel.Warning,
                    LogLevel.Error, LogLevel.CriticalOnly].map(l => SW.sw_log_level_name(l));
        }
        return [];
    }
    // The row that stands for the value in force; -1 for none.
    readonly property int current: {
        switch (root.shown_list) {
        case SettingsChoice.Resolution:
            return SettingsBridge.resolution_choice;
        case SettingsChoice.DoubleClick:
            return SettingsBridge.double_click;
        case SettingsChoice.MiddleClick:
            return SettingsBridge.middle_click;
        case SettingsChoice.Locale:
            return SettingsBridge.region_choice;
        case SettingsChoice.LogLevel:
            return SettingsBridge.log_level_choice;
        }
        return -1;
    }

    // The setting is read at the click, from the list open then; -1 for none.
    function choice_setting(): int {
        switch (SettingsBridge.choice_menu) {
        case SettingsChoice.Resolution:
            return ChoiceSetting.Resolution;
        case SettingsChoice.DoubleClick:
            return ChoiceSetting.DoubleClick;
        case SettingsChoice.MiddleClick:
            return ChoiceSetting.MiddleClick;
        case SettingsChoice.Locale:
            return ChoiceSetting.Region;
        case SettingsChoice.LogLevel:
            return ChoiceSetting.LogLevel;
        }
        return -1;
    }
    function choose(index: int) {
        const setting = root.choice_setting();
        if (setting !== -1)
            SettingsBridge.set_choice(setting, index);
        SettingsBridge.choice_menu = SettingsChoice.None;
    }

    anchor_x: SettingsBridge.menu_x
    anchor_y: SettingsBridge.menu_y
    menu_width: shown_list === SettingsChoice.Resolution ? 240 : shown_list === SettingsChoice.Locale ? 300 : 220
    bottom_room: 4

    Repeater {
        model: root.labels
        delegate: MenuItem {
            id: choice_row
            required property int index
            required property string modelData
            objectName: "settings_choice_" + index
            width: root.row_width
            text: modelData
            highlighted: index === root.current
            onClicked: root.choose(choice_row.index)
        }
    }
}
