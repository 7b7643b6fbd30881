pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The order of the saved-server list, chosen from a small menu where the
// sort control asked for it. The current order is marked with its direction;
// choosing it again reverses the list. A choice always closes the menu.
Item {
    id: root

    readonly property int current_sort: ListBridge.sort_order
    readonly property bool sort_descending: ListBridge.sort_descending
    readonly property real inset: 4

    function choose(order: int) {
        ListBridge.sort_by_column(order);
        ListBridge.open_menu = ListMenu.None;
    }

    Rectangle {
        id: menu
        objectName: "sort_menu"
        x: FixBarRules.sort_menu_x(ListBridge.menu_x, root.width)
        y: ListBridge.menu_y
        width: 240
        height: entries.implicitHeight + 2 * root.inset
        radius: 6
        color: ThemeColours.surface_header
        border.width: 1
        border.color: WindowTheme.light ? "#DFE1E5" : "#43454A"

        // The drop shadow, a little below the menu.
        Rectangle {
            z: -1
            x: 0
            y: 2
            width: parent.width
            height: parent.height
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, WindowTheme.light ? 0.25 : 0.45)
            opacity: 0.4
        }

        // Presses inside the menu but between its entries stay in it.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: entries
            x: root.inset
            y: root.inset
            width: menu.width - 2 * root.inset

            MenuHeader {
                width: entries.width
                text: qsTr("Sort by")
            }
            Repeater {
                model: 8

                delegate: MenuItem {
                    id: entry

                    required property int index
                    readonly property bool current: index === root.current_sort

                    objectName: "sort_entry_" + index
                    width: entries.width
                    text: Words.words_column_name(index)
                    icon: current ? (root.sort_descending ? "down" : "up") : ""
                    badge: current ? Words.words_sort_direction_name(index, root.sort_descending) : ""
                    highlighted: current
                    onClicked: root.choose(entry.index)
                }
            }
            MenuSeparator {
                width: entries.width
            }
            Text {
                objectName: "sort_footnote"
                x: 8
                width: 224
                topPadding: 6
                bottomPadding: 6
                text: qsTr("Choose the same sort again to reverse it. Use Ctrl+↑ and Ctrl+↓ to set the custom order.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }
}
