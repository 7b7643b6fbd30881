pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A popup menu drawn from a model of entries (RowActionView roles: the
// action number, icon, label and hint), opened at an anchor point and kept
// inside the window. The Discover row menu is made this way.
Rectangle {
    id: root

    property RecordModel model: null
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
            Item {
                id: entry
                required property int action
                required property string icon
                required property string label
                required property string hint
                width: root.width - 8
                height: entry_item.implicitHeight
                implicitWidth: entry_item.implicitWidth

                MenuItem {
                    id: entry_item
                    width: entry.width
                    text: entry.label
                    icon: entry.icon
                    hint: entry.hint
                    onClicked: root.chosen(entry.action)
                }
            }
        }
    }
}
