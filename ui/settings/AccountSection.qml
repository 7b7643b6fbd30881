pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Section 0, Account: the Steam account the page's settings belong to (its
// picture letter, name and Steam ID, which copies), its name in the account
// picker and its DayZ profile folder.
SettingsBlock {
    id: root

    property string account_initial: ""

    top_padding: 16

    BoundLoader {
        objectName: "heading_0"
        width: root.width
        active: SettingsRules.section_gate(SettingsSection.Account).shown
        sourceComponent: HeadingRow {
            index: SettingsSection.Account
        }
    }

    BoundLoader {
        objectName: "row_0"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.SteamAccount).shown
        sourceComponent: SettingRow {
            id: account_row
            key: SettingsRow.SteamAccount
            section: SettingsSection.Account
            title: qsTranslate("SettingsScreen", "Steam account")
            note: qsTranslate("SettingsScreen", "Switch accounts from the picture at the bottom of the sidebar.")

            Row {
                spacing: 8
                height: 30

                Rectangle {
                    objectName: "account_badge"
                    width: 30
                    height: 30
                    radius: 15
                    color: ThemeColours.surface
                    border.width: 1
                    border.color: ThemeColours.hover

                    Text {
                        anchors.centerIn: parent
                        text: root.account_initial
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: ThemeColours.text
                    }
                }
                Text {
                    objectName: "account_name"
                    height: 30
                    width: Math.min(implicitWidth, Math.max(0, account_row.value_width - 30 - 28
                                                                - 3 * 8 - steam_id.width))
                    verticalAlignment: Text.AlignVCenter
                    text: SettingsBridge.account_name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text
                }
                Text {
                    id: steam_id
                    objectName: "account_steam_id"
                    height: 30
                    verticalAlignment: Text.AlignVCenter
                    text: SettingsBridge.steam_id
                    textFormat: Text.PlainText
                    font.family: "JetBrains Mono"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
                SettingsButton {
                    objectName: "copy_steam_id"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "copy"
                    tip: qsTranslate("SettingsScreen", "Copy Steam ID")
                    onClicked: SettingsBridge.action(SettingsAction.CopySteamId)
                }
            }
        }
    }

    BoundLoader {
        objectName: "row_1"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.AccountName).shown
        sourceComponent: SettingRow {
            key: SettingsRow.AccountName
            section: SettingsSection.Account
            title: qsTranslate("SettingsScreen", "Name for this account")
            note: qsTranslate("SettingsScreen", "Shown in the account picker when you have more than one.")

            Line {
                objectName: "account_name_field"
                width: 220
                name: qsTranslate("SettingsScreen", "Name for this account")
                text: SettingsBridge.account_name
                onCommitted: (text) => SettingsBridge.set_text(TextSetting.AccountName, text)
            }
        }
    }

    BoundLoader {
        objectName: "row_2"
        width: root.width
        active: SettingsRules.row_gate(SettingsRow.ProfileFolder).shown
        sourceComponent: FolderRow {
            key: SettingsRow.ProfileFolder
            section: SettingsSection.Account
            title: qsTranslate("SettingsScreen", "DayZ profile folder")
            note: qsTranslate("SettingsScreen", "Where DayZ keeps this account's keybinds, video settings and mod configs.")
            path: SettingsBridge.profile_folder
            onChange: SettingsBridge.action(SettingsAction.ProfileChange)
            onOpen: SettingsBridge.action(SettingsAction.ProfileOpen)
        }
    }
}
