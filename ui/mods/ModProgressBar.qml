pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Mods page's thin progress bar: a track with a fill from the left in
// proportion to `value`. It shows no text; its users put the percentage
// beside it. A value outside 0 to 100 draws an empty or a full bar, never
// one wider than its track.
Item {
    id: root

    // Percent done.
    property int value: 0

    implicitHeight: 4

    Rectangle {
        objectName: "bar_track"
        width: root.width
        height: root.height
        radius: 2
        color: ThemeColours.hover
    }
    Rectangle {
        objectName: "bar_fill"
        width: Math.max(0, Math.min(100, root.value)) * root.width / 100
        height: root.height
        radius: 2
        color: WindowTheme.accent_fill
    }
}
