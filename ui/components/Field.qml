pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Tarnik

// One line of text entry: addresses, names, ports, passwords, IDs, links.
Rectangle {
    id: root

    // What the field shows, as typed. An owner's binding (`text:
    // Bridge.value`) stays in force through the user's typing, so the field
    // shows the record the owner names now, never the one it was typed for.
    property alias text: input.text
    property bool read_only: false
    property bool error: false
    property bool mono: false
    property bool password: false
    property bool compact: false
    // Shown in the muted colour while the field is empty.
    property string placeholder: ""
    // The most characters it takes.
    property int max_length: 32767
    // An icon-set name drawn at the start, before the text; none when empty.
    property string icon: ""
    // Grey text before the input; takes no room while empty.
    property string prefix: ""

    // Enter does the field's own `accepted` action and goes no further;
    // otherwise it goes on to the panel or page around it after `accepted`.
    property bool keeps_enter: false

    signal edited(string text)
    signal accepted

    readonly property bool focused: input.activeFocus

    // Puts the keyboard focus into the field.
    function take_focus() {
        input.forceActiveFocus();
    }
    // Replaces the text as typing would: `edited` follows once. The text is
    // edited in place, not assigned, which would drop the owner's binding.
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

    implicitHeight: compact ? 24 : 28
    implicitWidth: compact ? 84 : 60
    Layout.minimumWidth: compact ? 84 : 60
    Layout.fillWidth: true
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight

    radius: 4
    border.width: (focused || error) ? 2 : 1
    border.color: error ? (WindowTheme.light ? "#CC3645" : "#DB5C5C")
                : focused ? WindowTheme.accent_fill
                : ThemeColours.border
    color: read_only ? ThemeColours.surface_header : ThemeColours.surface

    // Made only for a field with an icon, which few have.
    BoundLoader {
        active: root.icon !== ""
        visible: active
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Icon {
            objectName: "field_icon"
            name: root.icon
            size: 14
            color: ThemeColours.text_muted
        }
    }

    Text {
        id: prefix_text
        objectName: "field_prefix"
        visible: root.prefix !== ""
        anchors.left: parent.left
        anchors.leftMargin: root.icon !== "" ? 28 : 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.prefix
        textFormat: Text.PlainText
        font: input.font
        color: ThemeColours.text_muted
    }

    TextInput {
        id: input
        objectName: "field_input"
        anchors.fill: parent
        anchors.leftMargin: (root.icon !== "" ? 28 : 8)
                            + (root.prefix !== "" ? prefix_text.implicitWidth + 8 : 0)
        anchors.rightMargin: 8
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        readOnly: root.read_only
        maximumLength: root.max_length
        echoMode: root.password ? TextInput.Password : TextInput.Normal
        selectByMouse: true
        // A read-only field is no Tab stop, but one that turns read-only
        // while it has the keyboard (Return starts a look-up) keeps its
        // stop until the keyboard leaves: Qt refuses to take the stop from
        // the item with the keyboard, and the refused binding would leave
        // the field a stop for good.
        activeFocusOnTab: !root.read_only || input.activeFocus
        font.family: root.mono ? "JetBrains Mono" : "Inter"
        font.pixelSize: root.compact ? 12 : 13
        color: root.read_only ? ThemeColours.text_secondary : ThemeColours.text
        selectionColor: WindowTheme.highlight
        selectedTextColor: ThemeColours.text

        Accessible.role: Accessible.EditableText
        Accessible.editable: !root.read_only
        Accessible.readOnly: root.read_only
        Accessible.passwordEdit: root.password

        onTextEdited: {
            if (!root.replacing)
                root.edited(text);
        }
        onAccepted: root.accepted()
        Keys.onPressed: event => {
            if (root.keeps_enter && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                root.accepted();
                event.accepted = true;
            }
        }
    }

    Text {
        objectName: "field_placeholder"
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text === "" && root.placeholder !== ""
        text: root.placeholder
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: input.font
        color: ThemeColours.text_muted
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onClicked: {
            input.forceActiveFocus();
            // One menu per field: a second right click moves it.
            const made = root.context_menu ?? menu_part.createObject(root);
            root.context_menu = made;
            made.close();
            made.popup();
        }
    }

    // The entries follow the field's mode; Cut and Copy of no selection do
    // nothing.
    // Made at the first right click: a menu of four entries costs more to make
    // than the rest of the field, and most fields are never right-clicked.
    property QQC.Menu context_menu: null
    Component {
        id: menu_part

        QQC.Menu {
            objectName: "field_menu"

            QQC.MenuItem {
                objectName: "field_menu_cut"
                text: qsTr("Cut")
                enabled: !root.read_only && !root.password
                onTriggered: input.cut()
            }
            QQC.MenuItem {
                objectName: "field_menu_copy"
                text: qsTr("Copy")
                enabled: !root.password
                onTriggered: input.copy()
            }
            QQC.MenuItem {
                objectName: "field_menu_paste"
                text: qsTr("Paste")
                enabled: !root.read_only
                onTriggered: input.paste()
            }
            QQC.MenuSeparator {}
            QQC.MenuItem {
                objectName: "field_menu_select_all"
                text: qsTr("Select all")
                onTriggered: input.selectAll()
            }
        }
    }
}
