import QtQuick
import Tarnik

// The selected mods' details: the one mod, or what several have in
// common. Docked beside the list, or in the narrow window's drawer, where
// it has a close control.
Item {
    id: root

    property bool drawer: false

    signal close_requested
}
