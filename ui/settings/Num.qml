pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Settings page's whole-number field: a 64 px box in "JetBrains Mono"
// with its unit word after it. It checks nothing: like Line it hands its
// text over on Enter and when it loses the keyboard, and the settings
// service reads, limits and stores the number and posts the stored one
// back. Disabled, it greys and takes no keyboard, so it never commits.
Item {
    id: root

    // The stored value, as the owner binds it.
    property string text: ""
    property string unit: ""
    property bool disabled: false
    property string name: ""

    signal committed(string text)

    readonly property bool focused: input.activeFocus
    readonly property string typed: input.text

    function take_focus() {
        input.forceActiveFocus(Qt.OtherFocusReason);
    }
    function set_value(text: string) {
        input.text = text;
    }

    implicitWidth: root.unit === "" ? 64 : 64 + 8 + unit_label.implicitWidth
    implicitHeight: 28

    Rectangle {
        id: box
        objectName: "num_box"
        width: 64
        height: 28
        radius: 4
        color: ThemeColours.surface
        border.width: root.focused ? 2 : 1
        border.color: root.focused ? WindowTheme.accent_fill : ThemeColours.border

        TextInput {
            id: input
            objectName: "num_input"
            x: 8
            width: 48
            height: 28
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            text: root.text
            readOnly: root.disabled
            activeFocusOnPress: !root.disabled
            // Held while it has the keyboard: the binding runs before
            // `enabled` takes the keyboard away, and Qt refuses to take the
            // stop from the item that has it.
            activeFocusOnTab: !root.disabled || input.activeFocus
            enabled: !root.disabled
            selectByMouse: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            font.family: "JetBrains Mono"
            font.pixelSize: 13
            color: root.disabled ? ThemeColours.text_muted : ThemeColours.text
            selectionColor: WindowTheme.highlight
            selectedTextColor: ThemeColours.text

            Accessible.role: Accessible.EditableText
            Accessible.name: root.name
            Accessible.editable: !root.disabled

            onAccepted: root.committed(input.text)
            onActiveFocusChanged: {
                if (!input.activeFocus && !root.disabled)
                    root.committed(input.text);
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: !root.disabled
            acceptedButtons: Qt.RightButton
            cursorShape: Qt.IBeamCursor
            onClicked: (mouse) => {
                input.forceActiveFocus(Qt.OtherFocusReason);
                menu.popup(box, mouse.x, mouse.y);
            }
        }
    }

    Text {
        id: unit_label
        objectName: "num_unit"
        visible: root.unit !== ""
        x: 72
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: root.unit
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 13
        color: root.disabled ? ThemeColours.text_muted : ThemeColours.text_secondary
        Accessible.role: Accessible.StaticText
        Accessible.name: root.unit
    }

    Connections {
        target: SettingsBridge
        function onSettings_posted() {
            input.text = Qt.binding(() => root.text);
        }
    }

    SearchMenu {
        id: menu
        objectName: "num_menu"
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
