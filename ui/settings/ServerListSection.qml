pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 3, Server list: how often the saved servers are refreshed and how
// many are asked at once (both for the whole PC), and what a double or a
// middle click on a saved server does for the shown account.
SettingsBlock {
    id: root

    top_padding: 32

    function open_menu(field, menu) {
        const at = field.mapToItem(null, 0, 0);
        SettingsBridge.menu_x = at.x;
        SettingsBridge.menu_y = at.y + 28 + 4;
        SettingsBridge.choice_menu = menu;
    }

    BoundLoader {
        objectName: "heading_3"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.ServerList).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.ServerList
        }
    }

    BoundLoader {
        objectName: "row_14"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.RefreshEvery).shown
        sourceComponent: NumberRow {
            key: SettingsRow.RefreshEvery
            section: SettingsSection.ServerList
            title: qsTranslate("SettingsScreen", "Refresh servers every")
            note: qsTranslate("SettingsScreen", "At least 30 seconds.")
            unit: qsTranslate("SettingsScreen", "seconds")
            setting_id: TextSetting.RefreshEvery
            value: SettingsBridge.refresh_interval
            clamp: ClampedRow.RefreshEvery
        }
    }

    BoundLoader {
        objectName: "row_15"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.ServersAsked).shown
        sourceComponent: NumberRow {
            key: SettingsRow.ServersAsked
            section: SettingsSection.ServerList
            title: qsTranslate("SettingsScreen", "Servers asked at once")
            note: qsTranslate("SettingsScreen", "1 to 50. Lower it if refreshing makes your connection stutter.")
            setting_id: TextSetting.ServersAsked
            value: SettingsBridge.refresh_concurrency
            clamp: ClampedRow.ServersAsked
        }
    }

    BoundLoader {
        objectName: "row_16"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.DoubleClick).shown
        sourceComponent: SettingRow {
            key: SettingsRow.DoubleClick
            section: SettingsSection.ServerList
            title: qsTranslate("SettingsScreen", "Double-click a server")

            Choice {
                id: double_click
                objectName: "choice_double_click"
                width: 180
                text: SW.sw_server_action_name(SettingsBridge.double_click)
                onClicked: root.open_menu(double_click, SettingsChoice.DoubleClick)
            }
        }
    }

    BoundLoader {
        objectName: "row_17"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.MiddleClick).shown
        sourceComponent: SettingRow {
            key: SettingsRow.MiddleClick
            section: SettingsSection.ServerList
            title: qsTranslate("SettingsScreen", "Middle-click a server")

            Choice {
                id: middle_click
                objectName: "choice_middle_click"
                width: 180
                text: SW.sw_server_action_name(SettingsBridge.middle_click)
                onClicked: root.open_menu(middle_click, SettingsChoice.MiddleClick)
            }
        }
    }
}
