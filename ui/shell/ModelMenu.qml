import QtQuick
import Tarnik

// A popup menu drawn from a model of entries (icon, label, hint and the
// action number, which defaults to the entry's position), opened at an
// anchor point and kept inside the window. The saved-server row menu and the
// Discover row menu are made this way.
Rectangle {
    id: root

    property var model: []
    property real anchor_x: 0
    property real anchor_y: 0

    signal chosen(int action)

    x: Math.max(4, Math.min(anchor_x, (parent ? parent.width : 0) - width - 4))
    y: Math.max(4, Math.min(anchor_y, (parent ? parent.height : 0) - height - 4))
    width: Math.max(200, entries.implicitWidth + 8)
    height: entries.implicitHeight + 8
    radius: 4
    color: ThemeColours.surface
    border.width: 1
    border.color: ThemeColours.border

    // Clicks between the rows stay in the menu.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Column {
        id: entries
        x: 4
        y: 4

        Repeater {
            model: root.model
            MenuItem {
                // A JavaScript array gives each entry as modelData; an item
                // model gives its roles through model.
                readonly property var entry: typeof modelData === "object" && modelData !== null
                                             ? modelData : model
                width: root.width - 8
                text: entry.label !== undefined ? entry.label : ""
                icon: entry.icon !== undefined ? entry.icon : ""
                hint: entry.hint !== undefined ? entry.hint : ""
                onClicked: root.chosen(entry.action !== undefined ? entry.action : index)
            }
        }
    }
}
