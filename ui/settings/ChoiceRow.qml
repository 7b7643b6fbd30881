pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A Settings row whose value is one of a short list: the row's frame and a
// choice field naming the current one. A click opens the settings choice
// menu 4 px under the field; the menu, not the row, sends the pick.
SettingRow {
    id: root

    property string value_text: ""
    // The list the menu shows (a SettingsChoice).
    property int menu: SettingsChoice.None
    property real button_width: 220

    Choice {
        id: field
        objectName: "choice_field"
        width: root.button_width
        text: root.value_text
        onClicked: {
            const at = field.mapToItem(null, 0, 0);
            SettingsBridge.menu_x = at.x;
            SettingsBridge.menu_y = at.y + 28 + 4;
            SettingsBridge.choice_menu = root.menu;
        }
    }
}
