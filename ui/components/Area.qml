pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// Multi-line text entry: notes, a listing's about text, overlay texts.
Rectangle {
    id: root

    // The text the owner gives. Typing reports `edited` and leaves this
    // alone: assigning it would drop the owner's binding, and the area would
    // go on showing the record it was typed for.
    property string text: ""
    // Shown in the muted colour while the area is empty.
    property string placeholder: ""

    // The most characters it keeps; a longer paste is cut there.
    property int max_length: 65536

    signal edited(string text)

    // The height its text needs, for an owner that grows the area with it.
    readonly property real text_height: input.contentHeight

    readonly property bool focused: input.activeFocus
    // The height the text takes, for an owner that sizes the area by it.
    readonly property real content_height: input.contentHeight

    implicitWidth: 120
    implicitHeight: 72
    radius: 4
    border.width: focused ? 2 : 1
    border.color: focused ? WindowTheme.accent_fill : ThemeColours.border
    color: ThemeColours.surface
    clip: true

    // Takes the focus into the text (a panel's field that is typed into at once).
    function take_focus() {
        input.forceActiveFocus();
    }
    // Replaces the text as typing would: `edited` follows once.
    function set_text(value) {
        const kept = value.length > root.max_length ? value.slice(0, root.max_length) : value;
        root.replacing = true;
        input.remove(0, input.length);
        input.insert(0, kept);
        root.replacing = false;
        root.edited(input.text);
    }
    property bool replacing: false
    // Selects from byte `start` (the anchor) to byte `end` (the cursor) of
    // the text's UTF-8.
    function select_range(start, end) {
        input.select(TextOffsets.index_at_byte(input.text, start),
                     TextOffsets.index_at_byte(input.text, end));
    }
    // Where the cursor stands, in characters of `text`.
    readonly property int cursor: input.cursorPosition

    TextEdit {
        id: input
        objectName: "area_input"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        text: root.text
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        selectByMouse: true
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
        selectionColor: WindowTheme.highlight
        selectedTextColor: ThemeColours.text

        // Each keystroke lays its paragraph out again; its glyphs are kept
        // for the cursor and the drawing rather than shaped twice more.
        Component.onCompleted: TextLayouts.keep_shaped(input.textDocument)

        // Reached by Tab like any control, and Tab moves the keyboard on, as
        // in a web form, rather than typing a tab: none of these texts wants
        // one, and a player with only the keyboard would otherwise be held in
        // the area, or never reach it.
        activeFocusOnTab: true
        Keys.onTabPressed: input.focus_on(true)
        Keys.onBacktabPressed: input.focus_on(false)
        function focus_on(forward) {
            const next = input.nextItemInFocusChain(forward);
            if (next && next !== input)
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        }

        Accessible.role: Accessible.EditableText
        Accessible.editable: true
        Accessible.readOnly: false
        Accessible.multiLine: true

        onTextChanged: {
            if (length > root.max_length) {
                remove(root.max_length, length);
                return;
            }
            // Only the user's edits are reported; a text set from outside is not.
            if (!root.replacing && text !== root.text)
                root.edited(text);
        }
    }

    Text {
        objectName: "area_placeholder"
        anchors.fill: input
        visible: input.text === "" && root.placeholder !== ""
        text: root.placeholder
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: input.font
        color: ThemeColours.text_muted
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onClicked: {
            input.forceActiveFocus();
            // One menu per area: a second right click moves it.
            const made = root.context_menu ?? menu_part.createObject(root);
            root.context_menu = made;
            made.close();
            made.popup();
        }
    }

    // Every entry is always offered; Cut and Copy of no selection do nothing.
    // Made at the first right click: a menu of four entries costs more to make
    // than the rest of the area, and most areas are never right-clicked.
    property QQC.Menu context_menu: null
    Component {
        id: menu_part

        QQC.Menu {
            objectName: "area_menu"

            QQC.MenuItem {
                objectName: "area_menu_cut"
                text: qsTr("Cut")
                onTriggered: input.cut()
            }
            QQC.MenuItem {
                objectName: "area_menu_copy"
                text: qsTr("Copy")
                onTriggered: input.copy()
            }
            QQC.MenuItem {
                objectName: "area_menu_paste"
                text: qsTr("Paste")
                onTriggered: input.paste()
            }
            QQC.MenuSeparator {}
            QQC.MenuItem {
                objectName: "area_menu_select_all"
                text: qsTr("Select all")
                onTriggered: input.selectAll()
            }
        }
    }
}
