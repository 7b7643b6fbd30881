pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A Settings row that offers one button in place of a value: the row's
// frame and, in its control place, the button with its icon and label.
// While the action can't be used the title dims and the button shows at
// 0.55 and takes no clicks.
SettingRow {
    id: root

    property string label: ""
    property string icon: ""
    property bool action_enabled: true

    signal clicked

    dim: !action_enabled

    SettingsButton {
        objectName: "action_button"
        icon: root.icon
        text: root.label
        active: root.action_enabled
        onClicked: root.clicked()
    }
}
