pragma ComponentBehavior: Bound
import QtQuick

// The transparent layer under an open popup menu. A left click on it, or a
// press of any other button, closes the menu; with `left_only` only the
// left click does. It swallows every click so that nothing beneath reacts.
MouseArea {
    id: root

    property bool left_only: false

    signal dismissed

    acceptedButtons: Qt.AllButtons

    onPressed: (mouse) => {
        if (mouse.button !== Qt.LeftButton && !root.left_only)
            root.dismissed();
    }
    onClicked: (mouse) => {
        if (mouse.button === Qt.LeftButton)
            root.dismissed();
    }
}
