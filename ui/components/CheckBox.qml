pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The 16 px tick square. It only shows `checked` and takes no press: the
// row that holds it (a CheckRow, a menu line, a part row) takes the press
// over it and leaves the state to its owner.
Item {
    id: root

    property bool checked: false
    // The row it stands in has the keyboard: a ring in the accent colour
    // stands around the square, as around a button (a thicker border alone
    // can't be told from a ticked square's fill).
    property bool focus_ring: false

    implicitWidth: 16
    implicitHeight: 16

    Rectangle {
        id: square
        objectName: "check_box_square"
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        radius: 4
        color: root.checked ? WindowTheme.accent_fill : WindowTheme.light ? "#FFFFFF" : "#1E1F22"
        border.width: root.checked ? 0 : 1
        border.color: ThemeColours.border

        Rectangle {
            objectName: "check_box_focus_ring"
            visible: root.focus_ring
            anchors.fill: parent
            anchors.margins: -3
            radius: square.radius + 3
            color: "transparent"
            border.width: 2
            border.color: WindowTheme.accent
        }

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
}
