import QtQuick
import Tarnik

// One conditional layer of the main window: the Tarnik component named
// `type_name`, made while `when` holds and destroyed, with all its state, as
// soon as it stops holding. A component the interface doesn't have yet
// leaves the layer empty.
Loader {
    id: root

    property string type_name: ""
    property bool when: false

    objectName: "layer_" + type_name
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    active: when
    sourceComponent: ScreenComponents.component(type_name)
}
