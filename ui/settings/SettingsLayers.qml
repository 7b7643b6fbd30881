pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Settings screen's choice menu over the main window
// (SettingsBridge.choice_menu), with its backdrop, which closes it on a
// left click only.
Item {
    MenuBackdrop {
        objectName: "backdrop_settings"
        anchors.fill: parent
        visible: SettingsBridge.choice_menu !== SettingsChoice.None
        left_only: true
        onDismissed: SettingsBridge.choice_menu = SettingsChoice.None
    }
    ShellLayer {
        objectName: "layer_SettingsMenu"
        when: SettingsBridge.choice_menu !== SettingsChoice.None
        sourceComponent: SettingsMenu {}
    }
}
