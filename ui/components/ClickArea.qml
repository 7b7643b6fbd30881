pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Makes a row, card or picture pressable: the hand cursor while enabled, and
// the touch area's own signals (clicked, pressed, doubleClicked, ...).
MouseArea {
    id: root

    property string tip: ""

    hoverEnabled: true
    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor

    TooltipRule {
        target: root
        tip: root.tip
        hovered: root.containsMouse
    }
}
