pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A Settings row that shows a folder and offers another one and the file
// manager: the path box (120 to 420 px, the first to give up width), then
// "Change…" and the open-folder button. While not `active` both buttons
// rest at 0.55 and the title and path turn grey.
SettingRow {
    id: root

    property string path: ""
    property bool active: true
    property string change_label: qsTranslate("SettingsScreen", "Change…")
    property string open_tip: qsTranslate("SettingsScreen", "Open folder")

    signal change
    signal open

    dim: !active

    RowLayout {
        width: root.value_width
        height: 28
        spacing: 8

        PathBox {
            objectName: "folder_path"
            Layout.fillWidth: true
            Layout.minimumWidth: 120
            Layout.maximumWidth: 420
            Layout.preferredWidth: 420
            Layout.preferredHeight: 28
            text: root.path
            muted: !root.active
        }
        SettingsButton {
            objectName: "folder_change"
            text: root.change_label
            active: root.active
            onClicked: root.change()
        }
        SettingsButton {
            objectName: "folder_open"
            icon: "folder"
            tip: root.open_tip
            active: root.active
            onClicked: root.open()
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
