pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 5, Region: which format writes dates and numbers, the 24-hour
// clock (both for the whole PC) and a sample of what they give.
SettingsBlock {
    id: root

    top_padding: 32

    BoundLoader {
        objectName: "heading_5"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.Region).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.Region
        }
    }

    BoundLoader {
        objectName: "row_25"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.Region).shown
        sourceComponent: ChoiceRow {
            key: SettingsRow.Region
            section: SettingsSection.Region
            pc: true
            title: qsTranslate("SettingsScreen", "Dates, times and numbers")
            menu: SettingsChoice.Locale
            button_width: 300
            value_text: SettingsBridge.region_choice >= 0
                        && SettingsBridge.region_choice < SettingsBridge.region_choices.length
                        ? SettingsBridge.region_choices[SettingsBridge.region_choice] : ""
        }
    }

    BoundLoader {
        objectName: "row_26"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.Clock24h).shown
        sourceComponent: ToggleRow {
            key: SettingsRow.Clock24h
            section: SettingsSection.Region
            pc: true
            title: qsTranslate("SettingsScreen", "24-hour clock")
            on: SettingsBridge.clock_24h
            onToggled: (on) => SettingsBridge.set_flag(FlagSetting.Clock24h, on)
        }
    }

    BoundLoader {
        objectName: "row_27"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.Preview).shown
        sourceComponent: SettingRow {
            key: SettingsRow.Preview
            section: SettingsSection.Region
            title: qsTranslate("SettingsScreen", "Preview")

            Text {
                objectName: "region_sample"
                height: 18
                verticalAlignment: Text.AlignVCenter
                text: SettingsBridge.region_sample
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 13
                color: ThemeColours.text_secondary
            }
        }
    }
}
