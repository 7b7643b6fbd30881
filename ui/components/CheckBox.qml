pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The 16 px tick square. It only shows `checked` and takes no press: the
// row that holds it (a CheckRow, a menu line, a part row) takes the press
// over it and leaves the state to its owner.
Item {
    id: root

    property bool checked: false
    // The row it stands in has the keyboard: the square wears the accent
    // ring.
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
        border.width: root.focus_ring ? 2 : root.checked ? 0 : 1
        border.color: root.focus_ring ? WindowTheme.accent : ThemeColours.border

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
