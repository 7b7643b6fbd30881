pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The switch didn't finish: Steam's sign-in as the target didn't come
// within 2 minutes, or the restart itself failed (then its reason shows and
// Steam's files are as they were). Back (Esc, the close button) goes back
// to the account signed in before; Show Steam brings Steam's window up and
// keeps the panel; Try again (Enter) starts the switch again.
Panel {
    id: root

    objectName: "switch_fail_panel"

    title: IdentityRules.fail_title(AccountsBridge.switch_target_name,
                                    AccountsBridge.switch_fail_reason)
    subtitle: IdentityRules.subtitle(AccountsBridge.switch_target_account)
    icon: "warn"
    icon_color: ThemeColours.warning
    card_max_width: 460

    function go_back() {
        AccountsBridge.switch_state = SwitchState.None;
        AccountsBridge.switch_back();
    }
    function try_again() {
        AccountsBridge.switch_state = SwitchState.None;
        AccountsBridge.retry_switch();
    }

    onClose: root.go_back()
    onConfirm: root.try_again()

    PanelText {
        objectName: "fail_strong"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        strong: true
        text: IdentityRules.fail_strong(AccountsBridge.switch_target_name,
                                        AccountsBridge.switch_fail_reason)
    }
    PanelText {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        text: IdentityRules.fail_body(AccountsBridge.switch_target_name,
                                      AccountsBridge.switch_back_name,
                                      AccountsBridge.switch_fail_reason)
    }

    footer: [
        Button {
            objectName: "fail_back"
            text: IdentityRules.back_label(AccountsBridge.switch_back_name)
            // A long account name is cut, not the button past the card.
            max_width: root.footer_width
            badge: qsTr("Esc")
            onClicked: root.go_back()
        },
        Button {
            objectName: "fail_show_steam"
            icon: "steam"
            text: qsTr("Show Steam")
            onClicked: AccountsBridge.show_steam()
        },
        Button {
            objectName: "fail_retry"
            primary: true
            icon: "refresh"
            text: qsTr("Try again")
            badge: qsTr("Enter")
            onClicked: root.try_again()
        }
    ]
}
