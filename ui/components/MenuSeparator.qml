pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A thin rule between groups of menu rows; the menu sizes it.
Rectangle {
    implicitHeight: 1
    color: ThemeColours.hover
}
