pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A page's search field (the Servers page's unless told otherwise): a
// framed single-line input with a search icon, the placeholder while empty
// and, in wide windows, the shortcut chip.
// Escape empties it and hands the keyboard back; Down and Return hand the
// keyboard back so that the list's keys apply.
Rectangle {
    id: root

    // Bound to the window's search text, which follows every edit reported
    // through `edited`; the field never writes it itself.
    property string text: ""
    // The window is wider than 1500 px.
    property bool show_hint: false
    // The grey hint while empty, which also names the field.
    property string placeholder: qsTranslate("MainWindow", "Search servers, mods, groups, notes")
    // The shortcut chip's key and the context menu's entries, in the words
    // of the screen that holds the field (the Servers page's by default).
    property string hint_text: qsTranslate("MainWindow", "Ctrl+F")
    property EditWords menu_words: null
    // The context menu sets "Select all" apart.
    property bool menu_separated: false
    // Drawn as if it had the keyboard (the tour points at it).
    property bool highlighted: false
    // The most characters the field takes, typed, pasted or set from outside.
    property int max_length: 32767

    signal edited(string text)
    signal escaped
    signal leave
    signal menu_requested(real x, real y)
    signal menu_closed

    readonly property bool focused: input.activeFocus
    readonly property alias input: input

    function focus_input() {
        input.forceActiveFocus(Qt.ShortcutFocusReason);
    }
    function set_value(text) {
        root.edited(text.slice(0, root.max_length));
    }
    function set_selection(start, end) {
        input.select(start, end);
    }
    function open_menu_at(x, y) {
        menu.popup(root, x, y);
        menu.forceActiveFocus();
    }
    function close_menu() {
        menu.close();
    }

    implicitHeight: 28
    implicitWidth: 380
    radius: 4
    border.width: focused || highlighted ? 2 : 1
    border.color: focused || highlighted ? WindowTheme.accent_fill : ThemeColours.border
    color: ThemeColours.surface

    Icon {
        id: icon
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 16
        color: root.text === "" ? ThemeColours.text_muted : ThemeColours.text
    }

    BoundLoader {
        objectName: "search_placeholder"
        anchors.left: icon.right
        anchors.leftMargin: 6
        anchors.right: hint.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        active: root.text === ""
        sourceComponent: SearchPlaceholder {
            text: root.placeholder
        }
    }

    BoundLoader {
        id: hint
        objectName: "shortcut_hint"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        active: root.show_hint && root.text === ""
        width: implicitWidth
        sourceComponent: ShortcutHint {
            text: root.hint_text
        }
    }

    TextInput {
        id: input
        objectName: "search_input"
        anchors.left: icon.right
        anchors.leftMargin: 6
        anchors.right: hint.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        text: root.text
        maximumLength: root.max_length
        selectByMouse: true
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
        selectionColor: WindowTheme.highlight
        selectedTextColor: ThemeColours.text

        Accessible.role: Accessible.EditableText
        Accessible.name: root.placeholder
        Accessible.editable: true

        onTextEdited: root.edited(text)

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape) {
                root.edited("");
                root.escaped();
                event.accepted = true;
            } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Return
                       || event.key === Qt.Key_Enter) {
                root.leave();
                event.accepted = true;
            } else {
                event.accepted = false;
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onClicked: (mouse) => {
            input.forceActiveFocus();
            root.menu_requested(mouse.x, mouse.y);
        }
    }

    SearchMenu {
        id: menu
        objectName: "search_menu"
        target: input
        separated: root.menu_separated
        words: root.menu_words
        onClosed: root.menu_closed()
    }
}
