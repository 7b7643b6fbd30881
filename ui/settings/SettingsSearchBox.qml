pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Settings page's search: its text is SettingsBridge.search_text, each
// edit is sent to the settings service as typed, and Escape empties it and
// hands the keyboard back to the page. The placeholder and the Ctrl+F hint
// show while it is empty.
Rectangle {
    id: root

    signal leave

    readonly property bool focused: input.activeFocus
    readonly property bool empty: SettingsBridge.search_text === ""

    function take_focus() {
        input.forceActiveFocus(Qt.ShortcutFocusReason);
    }
    // An edit from outside (an assistive tool) is an edit like any other.
    function set_value(text: string) {
        SettingsBridge.search_text = text;
        SettingsBridge.search(text);
    }

    implicitHeight: 28
    radius: 4
    color: ThemeColours.surface
    border.width: focused ? 2 : 1
    border.color: focused ? WindowTheme.accent_fill : ThemeColours.border

    Icon {
        id: icon
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 16
        color: root.empty ? ThemeColours.text_muted : ThemeColours.text
    }

    Text {
        objectName: "settings_search_placeholder"
        visible: root.empty
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: hint.left
        anchors.rightMargin: 8
        height: root.height
        verticalAlignment: Text.AlignVCenter
        text: qsTranslate("SettingsScreen", "Search settings")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text_muted
    }

    MonoBadge {
        id: hint
        objectName: "settings_search_hint"
        visible: root.empty
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: root.empty ? implicitWidth : 0
        text: qsTranslate("SettingsScreen", "Ctrl+F")
    }

    TextInput {
        id: input
        objectName: "settings_search_input"
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: hint.left
        anchors.rightMargin: root.empty ? 8 : 0
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        text: SettingsBridge.search_text
        selectByMouse: true
        cursorDelegate: Rectangle {
            width: 1
            color: ThemeColours.text
            visible: input.cursorVisible
        }
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
        selectionColor: WindowTheme.highlight
        selectedTextColor: ThemeColours.text

        Accessible.role: Accessible.EditableText
        Accessible.name: qsTranslate("SettingsScreen", "Search settings")
        Accessible.editable: true

        onTextEdited: {
            SettingsBridge.search_text = input.text;
            SettingsBridge.search(input.text);
        }
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape) {
                SettingsBridge.search_text = "";
                SettingsBridge.search("");
                root.leave();
                event.accepted = true;
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onClicked: (mouse) => {
            input.forceActiveFocus(Qt.OtherFocusReason);
            menu.popup(root, mouse.x, mouse.y);
        }
    }

    SearchMenu {
        id: menu
        objectName: "settings_search_menu"
        target: input
        separated: true
        words: EditWords {
            cut: qsTranslate("SettingsScreen", "Cut")
            copy: qsTranslate("SettingsScreen", "Copy")
            paste: qsTranslate("SettingsScreen", "Paste")
            select_all: qsTranslate("SettingsScreen", "Select all")
        }
    }
}
