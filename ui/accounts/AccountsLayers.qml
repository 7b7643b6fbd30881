pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The account menu the rail opens, with its backdrop, and the account
// switch's panels (AccountsBridge.switch_state).
Item {
    id: root

    // The account menu's link to the account settings; the window carries
    // it out.
    signal open_account_settings

    MenuBackdrop {
        objectName: "backdrop_account"
        anchors.fill: parent
        visible: AccountsBridge.account_menu_open
        onDismissed: AccountsBridge.account_menu_open = false
    }
    ShellLayer {
        objectName: "layer_AccountMenu"
        when: AccountsBridge.account_menu_open
        sourceComponent: AccountMenu {
            onOpen_settings: root.open_account_settings()
        }
    }
    ShellLayer {
        objectName: "layer_SwitchPanel"
        when: AccountsBridge.switch_state === SwitchState.Switching
        sourceComponent: SwitchPanel {}
    }
    ShellLayer {
        objectName: "layer_SwitchFailPanel"
        when: AccountsBridge.switch_state === SwitchState.Failed
        sourceComponent: SwitchFailPanel {}
    }
}
