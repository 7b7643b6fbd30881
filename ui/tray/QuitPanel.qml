pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Quit while {n} mods download?": asked when the tray's Quit comes while
// mods download. Keep running (Esc, Return, the close button) only closes
// the question; Quit anyway ends the program in order and leaves the
// question up until it has.
Panel {
    id: root

    icon: "warn"
    icon_color: ThemeColours.warning
    title: ShellRules.quit_panel_title(TrayBridge.downloading_count)
    card_max_width: 460

    onClose: TrayBridge.keep_running()
    onConfirm: TrayBridge.keep_running()

    PanelText {
        objectName: "quit_body"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        text: qsTr("Steam stops the downloads Tarnik asked for. They start again from where they were the next time Tarnik checks your mods.")
    }

    footer: [
        Button {
            objectName: "keep_running_button"
            text: qsTr("Keep running")
            badge: qsTr("Enter")
            primary: true
            onClicked: TrayBridge.keep_running()
        },
        Button {
            objectName: "quit_anyway_button"
            text: qsTr("Quit anyway")
            danger: true
            onClicked: TrayBridge.quit_anyway()
        }
    ]
}
