pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One conditional layer over the main window: its `sourceComponent`, made
// while `when` holds and destroyed, with all its state, as soon as it stops
// holding.
BoundLoader {
    id: root

    property bool when: false

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    active: when
}
