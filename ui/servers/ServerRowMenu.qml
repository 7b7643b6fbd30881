pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The saved-server row menu (ListMenu.RowMenu): the twelve entries of the
// selected server's action menu at the anchor the row or card set, kept
// inside the window. An entry that isn't available is greyed with its hint;
// Remove is drawn as a danger. A choice closes the menu and acts on the row
// the menu was opened for.
Item {
    id: root

    // The row the menu belongs to; the selection when none was given.
    readonly property int row: ListBridge.menu_row >= 0 ? ListBridge.menu_row
                                                        : ListBridge.selected_position

    function choose(action) {
        const row = root.row;
        ListBridge.open_menu = ListMenu.None;
        ListBridge.row_action(action, row);
    }

    Rectangle {
        id: box
        objectName: "row_menu_box"
        x: Math.max(4, Math.min(ListBridge.menu_x, root.width - width - 4))
        y: Math.max(4, Math.min(ListBridge.menu_y, root.height - height - 4))
        width: Math.max(220, entries_column.implicitWidth + 8)
        height: entries_column.implicitHeight + 8
        radius: 4
        color: ThemeColours.surface
        border.width: 1
        border.color: ThemeColours.border

        // Clicks between the entries stay in the menu.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Column {
            id: entries_column
            x: 4
            y: 4

            Repeater {
                model: ListBridge.row_actions
                Item {
                    id: entry
                    required property int index
                    required property int action
                    required property string icon
                    required property string label
                    required property string shortcut
                    required property string hint
                    required property bool danger
                    required property bool available
                    width: box.width - 8
                    height: entry_item.implicitHeight
                    implicitWidth: entry_item.implicitWidth

                    MenuItem {
                        id: entry_item
                        objectName: "row_menu_entry_" + entry.index
                        width: entry.width
                        text: entry.label
                        icon: entry.icon
                        badge: entry.shortcut
                        hint: entry.hint
                        danger: entry.danger
                        enabled: entry.available
                        onClicked: root.choose(entry.action)
                    }
                }
            }
        }
    }
}
