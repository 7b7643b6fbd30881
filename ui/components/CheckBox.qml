pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The 16 px tick square, alone or with its text to the right.
// Without text it only shows `checked` and takes no press, so the row that
// holds it (a menu line, a part row) takes the press over it. With text, a
// click on the box or its text reports the state the user asks for; the
// owner stores it and binds `checked` back, so the box never shows a state
// its owner didn't accept.
Item {
    id: root

    property bool checked: false
    property string text: ""

    signal toggled(bool wanted)

    readonly property bool labelled: text !== ""

    // With its text it is a control of its own: Tab reaches it, Space flips
    // it, and the square wears the accent ring while it has the keyboard.
    activeFocusOnTab: labelled && enabled
    Keys.onSpacePressed: event => {
        root.toggled(!root.checked);
        event.accepted = true;
    }

    implicitWidth: labelled ? square.width + 8 + label.implicitWidth : square.width
    implicitHeight: labelled ? Math.max(18, label.implicitHeight) : square.height

    Rectangle {
        id: square
        objectName: "check_box_square"
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        radius: 4
        color: root.checked ? WindowTheme.accent_fill : WindowTheme.light ? "#FFFFFF" : "#1E1F22"
        border.width: root.activeFocus ? 2 : root.checked ? 0 : 1
        border.color: root.activeFocus ? WindowTheme.accent : ThemeColours.border

        // Made only while ticked: most boxes of a long list aren't.
        BoundLoader {
            anchors.centerIn: parent
            active: root.checked
            sourceComponent: Icon {
                name: "tick"
                size: 12
                weight: 2.6
                color: WindowTheme.on_accent
            }
        }
    }

    // The text and its press are made only for a box with a text: a bare
    // box stands in each row of a long list, which makes one per row.
    BoundLoader {
        id: label
        active: root.labelled
        anchors.left: square.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Text {
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
    }

    BoundLoader {
        anchors.fill: parent
        active: root.labelled
        sourceComponent: ClickArea {
            onClicked: root.toggled(!root.checked)
        }
    }
}
