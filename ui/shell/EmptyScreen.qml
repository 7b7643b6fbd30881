pragma ComponentBehavior: Bound
import QtQuick

// A page whose screen isn't in the interface yet: empty, but it can take
// the keyboard as every screen's root does.
FocusScope {
    objectName: "empty_screen"
    activeFocusOnTab: true
}
