pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The small indicator of a server's state: a disc for states 1 and 2, a
// diamond for 3 and a ring for 0; other states show nothing.
Item {
    id: root

    // Shadows Item's own `state` (the name of a States entry), which this
    // component does not use.
    property real state: 0

    function near(k) {
        return Math.abs(root.state - k) < 1e-6;
    }

    readonly property color dot_color: near(1) ? (WindowTheme.light ? "#1F7536" : "#5FAD65")
                                     : near(2) ? (WindowTheme.light ? "#BC2F3E" : "#FF7B72")
                                     : near(3) ? (WindowTheme.light ? "#8F5A00" : "#F2C55C")
                                     : (WindowTheme.light ? "#494B57" : "#B4B8BF")

    implicitWidth: 10
    implicitHeight: 10

    Rectangle {
        visible: root.near(1) || root.near(2)
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: 4
        color: root.dot_color
    }

    Rectangle {
        visible: root.near(3)
        anchors.centerIn: parent
        width: 6
        height: 6
        rotation: 45
        color: root.dot_color
        antialiasing: true
    }

    Rectangle {
        visible: root.near(0)
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: 4
        color: "transparent"
        border.width: 1.5
        border.color: root.dot_color
    }
}
