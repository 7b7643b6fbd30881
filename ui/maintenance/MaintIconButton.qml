pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A 28 px square button with one icon and a tooltip.
Rectangle {
    id: root

    property string icon: ""
    property string tip: ""

    signal clicked

    width: 28
    height: 28
    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: area.containsMouse && root.enabled ? ThemeColours.hover : ThemeColours.surface
    opacity: root.enabled ? 1 : 0.55

    Accessible.role: Accessible.Button
    Accessible.name: root.tip

    Icon {
        anchors.centerIn: parent
        name: root.icon
        size: 15
        color: ThemeColours.text
    }

    ClickArea {
        id: area
        objectName: "icon_button_area"
        anchors.fill: parent
        enabled: root.enabled
        tip: root.tip
        onClicked: root.clicked()
    }
}
