pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// An on/off choice: the tick square and its label, the whole of it one
// press that asks for the other state. The row keeps no state: its owner
// binds `checked` to what it keeps and stores the state asked for in
// `toggled`, so the box never shows a state its owner didn't accept.
// It is a control of its own: Tab reaches it, Space asks as a click does,
// and the square wears the accent ring while it has the keyboard.
// A popup menu's switch is the same row as a 34 px menu line: its owner
// sets the height, an inset at both ends and the menu's softer label colour.
Item {
    id: root

    property string text: ""
    property bool checked: false
    // The room before the square and after the label.
    property real inset: 0
    property color label_colour: ThemeColours.text

    signal toggled(bool wanted)

    activeFocusOnTab: enabled
    Keys.onSpacePressed: event => {
        root.toggled(!root.checked);
        event.accepted = true;
    }

    implicitWidth: root.inset + box.width + 8 + label.implicitWidth + root.inset
    implicitHeight: Math.max(18, label.implicitHeight)
    // A layout never squeezes the label.
    Layout.minimumWidth: implicitWidth

    CheckBox {
        id: box
        anchors.left: parent.left
        anchors.leftMargin: root.inset
        anchors.verticalCenter: parent.verticalCenter
        checked: root.checked
        focus_ring: root.activeFocus
    }
    Text {
        id: label
        objectName: "check_row_label"
        anchors.left: box.right
        anchors.leftMargin: 8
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
        onClicked: root.toggled(!root.checked)
    }
}
