pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The narrow window's details of the selected listing: a 340 px column at
// the right over a dimmed page. A click on the dimmed part, like the
// details' own close control, asks to close it; the screen closes it and
// takes the keyboard back.
Item {
    id: root

    // The details' short layout.
    property bool compact: false

    signal close_requested

    Rectangle {
        objectName: "drawer_scrim"
        anchors.fill: parent
        color: ThemeColours.scrim
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: root.close_requested()
        }
    }
    Rectangle {
        objectName: "drawer_panel"
        anchors.right: parent.right
        width: 340
        height: parent.height
        color: ThemeColours.surface_header
        // Clicks on the panel stay in it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
        BoundLoader {
            objectName: "drawer_details"
            anchors.fill: parent
            active: true
            sourceComponent: DInspector {
                objectName: "drawer_inspector"
                compact: root.compact
                show_close: true
                onClose_requested: root.close_requested()
            }
        }
    }
}
