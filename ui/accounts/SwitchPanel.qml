pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Asks before Steam restarts signed in as the account chosen in the menu.
// Switch (and Enter) closes the panel and confirms; it can't act while DayZ
// runs or mods download, which the note and the button say. Cancel, Esc
// and the close button only close it.
Panel {
    id: root

    objectName: "switch_panel"

    readonly property string blocked: IdentityRules.blocked(App.dayz_running, App.mods_busy)

    title: IdentityRules.title(AccountsBridge.switch_target_name)
    subtitle: IdentityRules.subtitle(AccountsBridge.switch_target_account)
    icon: "swap"
    card_max_width: 460
    note: IdentityRules.note(App.dayz_running, App.mods_busy)

    function cancel() {
        AccountsBridge.switch_state = SwitchState.None;
    }
    function confirm_switch() {
        if (root.blocked !== "")
            return;
        AccountsBridge.switch_state = SwitchState.None;
        AccountsBridge.confirm_switch();
    }

    onClose: root.cancel()
    onConfirm: root.confirm_switch()

    PanelText {
        objectName: "switch_strong"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        strong: true
        text: IdentityRules.strong(AccountsBridge.switch_target_name)
    }
    PanelText {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        text: IdentityRules.body(AccountsBridge.switch_target_name, App.account_name)
    }

    footer: [
        Button {
            objectName: "switch_cancel"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.cancel()
        },
        Button {
            objectName: "switch_confirm"
            primary: true
            icon: "swap"
            text: IdentityRules.button(AccountsBridge.switch_target_name)
            // A long account name is cut, not the button past the card.
            max_width: root.footer_width
            badge: qsTr("Enter")
            enabled: root.blocked === ""
            disabled_note: root.blocked
            onClicked: root.confirm_switch()
        }
    ]
}
