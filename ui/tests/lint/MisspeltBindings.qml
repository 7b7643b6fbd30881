pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Mistakes the interface's lint must refuse: a property a typed global
// doesn't have, a binding to a property the element doesn't have, a name
// that resolves to nothing, and a layer naming a component the interface
// doesn't have.
Item {
    readonly property int saved: ListBridge.saved_cuont

    Rectangle {
        widht: 4
    }

    Text {
        text: server_nmae
    }

    ShellLayer {
        sourceComponent: MLoadOrderPanle {}
    }
}
