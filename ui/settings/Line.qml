pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Settings page's line of free text (a name, the extra launch
// arguments, a group's new name). It hands its text over in one step,
// `committed`, on Enter and whenever it loses the keyboard, never per
// keystroke; the owner sends it on and the service's next post of the
// settings puts the stored value back over what was typed. A right click
// offers Cut, Copy, Paste and Select all.
Rectangle {
    id: root

    // The stored value, as the owner binds it.
    property string text: ""
    property bool mono: false
    // What the field says it is, for assistive tools.
    property string name: ""

    signal committed(string text)

    readonly property bool focused: input.activeFocus
    readonly property string typed: input.text

    function take_focus() {
        input.forceActiveFocus(Qt.OtherFocusReason);
    }
    // What an assistive tool sets: an edit, not a commit.
    function set_value(text: string) {
        input.text = text;
    }

    implicitWidth: 220
    implicitHeight: 28
    radius: 4
    color: ThemeColours.surface
    border.width: focused ? 2 : 1
    border.color: focused ? WindowTheme.accent_fill : ThemeColours.border

    TextInput {
        id: input
        objectName: "line_input"
        x: 8
        width: root.width - 16
        height: root.height
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        text: root.text
        selectByMouse: true
        activeFocusOnTab: true
        font.family: root.mono ? "JetBrains Mono" : "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
        selectionColor: WindowTheme.highlight
        selectedTextColor: ThemeColours.text

        Accessible.role: Accessible.EditableText
        Accessible.name: root.name
        Accessible.editable: true

        onAccepted: root.committed(input.text)
        onActiveFocusChanged: {
            if (!input.activeFocus)
                root.committed(input.text);
        }
    }

    // Every post of the settings shows the stored value again, also when it
    // is the one that was already shown (a refused change).
    Connections {
        target: SettingsBridge
        function onSettings_posted() {
            input.text = Qt.binding(() => root.text);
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
        objectName: "line_menu"
        target: input
        separated: true
        words: EditWords {
            cut: qsTr("Cut")
            copy: qsTr("Copy")
            paste: qsTr("Paste")
            select_all: qsTr("Select all")
        }
    }
}
