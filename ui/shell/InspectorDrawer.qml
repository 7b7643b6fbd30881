pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The server inspector of a narrow window: a 340 px panel at the right over
// a dimmed window. It holds the same InspectorHost as the docked place.
Item {
    id: root

    // The window is at most 760 px high: the panel's short layout.
    property bool compact: false

    Rectangle {
        anchors.fill: parent
        color: WindowTheme.light ? Qt.rgba(0, 0, 0, 0x40 / 255) : Qt.rgba(0, 0, 0, 0x73 / 255)

        // A click beside the panel closes the drawer.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: ListBridge.details_open = false
        }
    }

    Rectangle {
        objectName: "drawer_panel"
        anchors.right: parent.right
        y: 40
        width: 340
        height: parent.height - 40
        color: ThemeColours.surface_header

        Rectangle {
            width: 1
            height: parent.height
            color: ThemeColours.hover
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        InspectorHost {
            objectName: "drawer_inspector"
            anchors.fill: parent
            anchors.leftMargin: 1
            closable: true
            compact: root.compact
        }
    }
}
