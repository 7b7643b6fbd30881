pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// An on/off choice: the tick square and its label, 6 px apart, the whole of
// it one press that asks for the other state. The row keeps no state: its
// owner binds `checked` to what it keeps and stores the state asked for in
// `toggled`, so the box never shows a state its owner didn't accept.
// It is a control of its own, so that every panel can be worked from the
// keyboard: Tab reaches it, Space asks as a click does, a press gives it the
// keyboard, and the square wears the accent ring while it has it.
// A popup menu's switch is the same row as a menu line: 34 px high, the
// square 8 px in from the start and 10 px below the line's top, the label
// in the menu's softer colour and 8 px short of the end.
Item {
    id: root

    property string text: ""
    property bool checked: false
    property bool menu_line: false
    property color label_colour: root.menu_line ? ThemeColours.text_secondary : ThemeColours.text

    signal toggled(bool wanted)

    // The room before the square and after the label.
    readonly property real inset: root.menu_line ? 8 : 0

    activeFocusOnTab: enabled
    Keys.onSpacePressed: event => {
        root.toggled(!root.checked);
        event.accepted = true;
    }

    implicitWidth: root.inset + box.width + 6 + label.implicitWidth + root.inset
    implicitHeight: root.menu_line ? 34 : Math.max(18, label.implicitHeight)
    // A layout never squeezes the label.
    Layout.minimumWidth: implicitWidth

    CheckBox {
        id: box
        x: root.inset
        // A menu line's square keeps its place 10 px below the line's top;
        // elsewhere it is centred on whatever height the owner gives the row.
        y: root.menu_line ? 10 : Math.round((root.height - height) / 2)
        checked: root.checked
        focus_ring: root.activeFocus
    }
    Text {
        id: label
        objectName: "check_row_label"
        anchors.left: box.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: root.inset
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: root.label_colour
    }
    ClickArea {
        anchors.fill: parent
        // The keyboard follows the press, so the Space after a click asks
        // this row and not the one that had the keyboard before. A menu's
        // line leaves it where it is: a popup menu's keys (Esc closes it)
        // belong to the screen or the window under it, which a line that
        // took the keyboard would cut off.
        onPressed: {
            if (root.activeFocusOnTab && !root.menu_line)
                root.forceActiveFocus(Qt.MouseFocusReason);
        }
        onClicked: root.toggled(!root.checked)
    }
}
