pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 10, Diagnostics: how much goes into the log (for the whole PC);
// then the line for a search that matches nothing and the time of the last
// saved change.
SettingsBlock {
    id: root

    top_padding: 32

    BoundLoader {
        objectName: "heading_10"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.Diagnostics).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.Diagnostics
        }
    }

    BoundLoader {
        objectName: "row_41"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.LogDetail).shown
        sourceComponent: ChoiceRow {
            key: SettingsRow.LogDetail
            section: SettingsSection.Diagnostics
            pc: true
            title: qsTranslate("SettingsScreen", "Log detail")
            note: qsTranslate("SettingsScreen", "Raise it before reproducing a problem, then send the log from Maintenance.")
            menu: SettingsChoice.LogLevel
            button_width: 240
            value_text: SW.sw_log_level_name(SettingsBridge.log_level_choice)
        }
    }

    BoundLoader {
        objectName: "settings_no_match"
        width: root.width
        active: SettingsBridge.no_match
        sourceComponent: Row {
            spacing: 4
            height: 28

            Text {
                objectName: "no_match_text"
                width: Math.min(implicitWidth, root.width - clear.width - 4)
                height: 28
                verticalAlignment: Text.AlignVCenter
                // The search as typed, put in once the sentence is translated.
                text: qsTranslate("SettingsScreen", "No setting matches “{}”. ").replace("{}",
                                                                () => SettingsBridge.search_text)
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.family: "Inter"
                font.pixelSize: 13
                color: ThemeColours.text_secondary
            }
            Text {
                id: clear
                objectName: "no_match_clear"
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: qsTranslate("SettingsScreen", "Clear the search")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 13
                color: WindowTheme.accent

                ClickArea {
                    anchors.fill: parent
                    onClicked: {
                        SettingsBridge.search_text = "";
                        SettingsBridge.search("");
                    }
                }
            }
        }
    }

    BoundLoader {
        objectName: "settings_last_saved"
        width: root.width
        active: SettingsBridge.last_saved_time !== ""
        sourceComponent: Text {
            topPadding: 16
            text: qsTranslate("SettingsScreen", "Last change saved {}").replace("{}", () => SettingsBridge.last_saved_time)
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
    }
}
