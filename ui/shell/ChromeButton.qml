pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One of the title bar's window buttons: 46 px wide and as high as the bar,
// its 14 px icon centred; the button that closes the window turns red under
// the pointer.
Item {
    id: root

    property string icon: ""
    property string tooltip: ""
    property bool danger: false
    property real bar_height: 40

    signal clicked

    readonly property bool hovered: area.containsMouse

    width: 46
    height: bar_height
    implicitWidth: 46
    implicitHeight: bar_height

    Rectangle {
        anchors.fill: parent
        color: !root.hovered ? "transparent"
             : root.danger ? (WindowTheme.light ? "#CC3645" : "#DB5C5C")
             : ThemeColours.hover
    }

    Icon {
        x: (46 - width) / 2
        y: (root.bar_height - height) / 2
        name: root.icon
        size: 14
        color: root.hovered && root.danger ? WindowTheme.on_accent : ThemeColours.text_secondary
    }

    ClickArea {
        id: area
        anchors.fill: parent
        tip: root.tooltip
        onClicked: root.clicked()
    }
}
