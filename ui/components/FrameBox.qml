pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A plain rounded frame; the screen lays out its content.
Rectangle {
    property bool borderless: false

    color: "transparent"
    radius: 4
    border.width: borderless ? 0 : 1
    border.color: ThemeColours.border
}
