pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The keyboard's ring in the accent colour around its parent while the
// parent has the keyboard, 3 px outside it (`inset` inside, for a parent
// that clips).
Rectangle {
    property bool inset: false
    property real corner: 4

    objectName: "focus_ring"
    visible: parent.activeFocus
    anchors.fill: parent
    anchors.margins: inset ? 0 : -3
    radius: inset ? corner : corner + 3
    color: "transparent"
    border.width: 2
    border.color: WindowTheme.accent
}
