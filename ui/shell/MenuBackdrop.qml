pragma ComponentBehavior: Bound
import QtQuick

// The transparent layer under an open popup menu. A left click on it, or a
// press of any other button, closes the menu; with `left_only` only the
// left click does. It swallows every click so that nothing beneath reacts,
// unless it `passes_on`: then what lies beneath still gets the click (or
// the other button's press), as a desktop's menus do, and the menu closes
// after it unless that click changed `current` (another menu's button
// opened its menu, or the open menu's own button closed it).
MouseArea {
    id: root

    property bool left_only: false
    property bool passes_on: false
    // The open menu's value, for `passes_on`.
    property int current: 0

    signal dismissed

    acceptedButtons: Qt.AllButtons
    propagateComposedEvents: root.passes_on

    onPressed: (mouse) => {
        if (mouse.button === Qt.LeftButton || root.left_only)
            return;
        root.dismissed();
        if (root.passes_on)
            mouse.accepted = false;
    }
    onClicked: (mouse) => {
        if (mouse.button !== Qt.LeftButton)
            return;
        if (!root.passes_on) {
            root.dismissed();
            return;
        }
        // The click goes on to what lies beneath once this handler returns.
        const before = root.current;
        mouse.accepted = false;
        Qt.callLater(() => {
            if (root.current === before)
                root.dismissed();
        });
    }
}
