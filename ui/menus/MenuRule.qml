pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A menu's separator block: 9 px high, its 1 px line 4 px below its top.
Item {
    id: root

    implicitHeight: 9

    MenuSeparator {
        y: 4
        width: root.width
        height: 1
    }
}
