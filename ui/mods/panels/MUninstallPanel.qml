pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The question before mods are uninstalled, or why they can't be. It says
// what goes before anything goes: the mod or the count in the title, the
// size, who needs them, and the mods left out because another Steam account
// on this PC would have Steam download them again. It keeps no plan: the
// Mods service uninstalls the one it showed, on the danger button or Return.
Panel {
    id: root

    readonly property int kind: ModsBridge.panel_kind
    readonly property bool one: kind === ModsPanelKind.UninstallOne
    readonly property bool one_unknown: kind === ModsPanelKind.UninstallOneListsUnknown
    readonly property bool refused: kind === ModsPanelKind.UninstallRefused
    readonly property bool several: kind === ModsPanelKind.UninstallSeveral
    readonly property bool unused: kind === ModsPanelKind.UninstallUnused
    // A refusal about several mods lists them; about one it names it.
    readonly property bool refused_several: ModsPanelRules.uninstall_refuses_several(kind, ModsBridge.panel_left_out)
    readonly property int servers: ModsBridge.panel_servers
    readonly property int profiles: ModsBridge.panel_profiles
    readonly property string accounts: ModsBridge.panel_accounts

    function confirm_or_close() {
        if (refused)
            ModsBridge.close_mods_panel();
        else
            ModsBridge.confirm_mods_panel();
    }

    title: ModsPanelRules.uninstall_title(kind, ModsBridge.panel_mod_name, ModsBridge.panel_to_uninstall,
                                          ModsBridge.panel_left_out)
    subtitle: ModsPanelRules.uninstall_subtitle(kind, ModsBridge.panel_mod_id, ModsBridge.panel_mod_size,
                                                ModsBridge.panel_total_size, ModsBridge.panel_left_out)
    icon: refused ? "warn" : ""
    icon_color: ThemeColours.danger
    note: one_unknown ? qsTr("The check runs again with the next refresh.") : ""
    card_max_width: refused ? 460 : 520

    onClose: ModsBridge.close_mods_panel()
    onConfirm: confirm_or_close()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 4
        spacing: 8

        // Who needs the one mod.
        PanelText {
            objectName: "uninstall_needed_by"
            visible: root.one && (root.servers > 0 || root.profiles > 0)
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            strong: true
            text: ModsPanelRules.uninstall_needed_by(root.servers, root.profiles)
        }
        PanelText {
            objectName: "uninstall_needed_by_none"
            visible: root.one && root.servers <= 0 && root.profiles <= 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            strong: true
            text: qsTr("No saved server or offline profile needs it.")
        }
        Column {
            objectName: "uninstall_users"
            visible: root.one
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 32
            spacing: 2

            Repeater {
                model: root.one ? ModsBridge.panel_rows : null
                delegate: PanelText {
                    required property modPanelRow record
                    width: parent.width
                    text: ModsPanelRules.uninstall_user_line(record.line, record.name)
                }
            }
        }
        PanelText {
            objectName: "uninstall_one_explained"
            visible: root.one
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Tarnik unsubscribes you in Steam, then deletes its files once Steam confirms. A launch on any of these servers downloads it again.")
        }

        // One mod whose users couldn't be checked.
        PanelText {
            objectName: "uninstall_unknown_lead"
            visible: root.one_unknown
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            strong: true
            text: qsTr("Tarnik couldn't check which servers need it, so it treats it as needed.")
        }
        PanelText {
            objectName: "uninstall_unknown_explained"
            visible: root.one_unknown
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("If a saved server or offline profile uses it, a launch there downloads it again. Tarnik unsubscribes you in Steam, then deletes its files once Steam confirms.")
        }

        // Refused: another account holds the mods.
        PanelText {
            objectName: "uninstall_refused_lead"
            visible: root.refused
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            strong: true
            text: ModsPanelRules.uninstall_refused_lead(root.refused_several, root.accounts)
        }
        Column {
            objectName: "uninstall_refused_list"
            visible: root.refused_several
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 32
            spacing: 2

            Repeater {
                model: root.refused_several ? ModsBridge.panel_rows : null
                delegate: PanelText {
                    required property modPanelRow record
                    width: parent.width
                    text: "• " + record.name
                }
            }
            PanelText {
                objectName: "uninstall_refused_more"
                visible: ModsBridge.panel_more > 0
                width: parent.width
                text: ModsPanelRules.uninstall_more(ModsBridge.panel_more)
            }
        }
        PanelText {
            objectName: "uninstall_refused_sign_in"
            visible: root.refused
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: ModsPanelRules.uninstall_refused_sign_in(root.refused_several, root.accounts)
        }

        // Several chosen mods.
        ModTable {
            objectName: "uninstall_several_table"
            visible: root.several
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            name_head: qsTr("Mod")
            detail_head: qsTr("Needed by")
            size_head: qsTr("Size")
            rows: root.several ? ModsBridge.panel_rows : null
        }
        PanelText {
            objectName: "uninstall_several_explained"
            visible: root.several
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Tarnik unsubscribes you in Steam, then deletes their files once Steam confirms. A launch on a server that needs one downloads it again.")
        }

        // The unused mods.
        PanelText {
            objectName: "uninstall_unused_lead"
            visible: root.unused
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            strong: true
            text: qsTr("No saved server or offline profile uses these:")
        }
        ModTable {
            objectName: "uninstall_unused_table"
            visible: root.unused
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            name_head: qsTr("Mod")
            detail_head: qsTr("Last used")
            size_head: qsTr("Size")
            rows: root.unused ? ModsBridge.panel_rows : null
            more_count: ModsBridge.panel_more
            more_text: ModsPanelRules.uninstall_more(ModsBridge.panel_more)
        }
        PanelText {
            objectName: "uninstall_unused_explained"
            visible: root.unused
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Tarnik unsubscribes you in Steam and deletes their files. A server that needs one later downloads it again.")
        }

        // Mods another account holds are left out wherever some go, so
        // the panel never lets the user think they went too.
        PanelText {
            objectName: "uninstall_left_out"
            visible: !root.refused && ModsBridge.panel_left_out > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: ModsPanelRules.uninstall_left_out(ModsBridge.panel_left_out, root.accounts)
        }
    }

    footer: [
        Button {
            objectName: "uninstall_cancel"
            visible: !root.refused
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: ModsBridge.close_mods_panel()
        },
        Button {
            objectName: "uninstall_confirm"
            visible: !root.refused
            danger: true
            text: ModsPanelRules.uninstall_confirm_label(root.kind, ModsBridge.panel_to_uninstall)
            badge: qsTr("Enter")
            onClicked: ModsBridge.confirm_mods_panel()
        },
        Button {
            objectName: "uninstall_close"
            visible: root.refused
            primary: true
            text: qsTr("Close")
            badge: qsTr("Enter")
            onClicked: ModsBridge.close_mods_panel()
        }
    ]
}
