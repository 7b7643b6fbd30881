pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A 4 px progress bar: a rounded track and a fill as long as `percent`
// (drawn clamped to 0 to 100). Its user gives it its place and size.
Item {
    id: root

    property int percent: 0
    property color fill_colour: WindowTheme.accent_fill

    readonly property real fill_width: Math.max(0, Math.min(100, percent)) * width / 100

    implicitHeight: 4

    Rectangle {
        objectName: "thin_track"
        anchors.fill: parent
        radius: 2
        color: ThemeColours.hover
        // Keeps the fill inside the track's outline.
        clip: true

        Rectangle {
            objectName: "thin_fill"
            width: root.fill_width
            height: parent.height
            radius: 2
            color: root.fill_colour
        }
    }
}
