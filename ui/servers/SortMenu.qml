pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The order of the saved-server list, chosen from a small menu where the
// sort control asked for it. The current order is marked with its direction;
// choosing it again reverses the list. A choice always closes the menu.
MenuFrame {
    id: root

    readonly property int current_sort: ListBridge.sort_order
    readonly property bool sort_descending: ListBridge.sort_descending

    function choose(order: int) {
        ListBridge.sort_by_column(order);
        ListBridge.open_menu = ListMenu.None;
    }

    anchor_x: ListBridge.menu_x
    anchor_y: ListBridge.menu_y
    menu_width: 240

    MenuHeader {
        width: root.row_width
        text: qsTr("Sort by")
    }
    Repeater {
        // The eight orders, in the menu's order.
        model: [SortOrder.Custom, SortOrder.Name, SortOrder.Players, SortOrder.Ping,
                SortOrder.LastPlayed, SortOrder.HoursPlayed, SortOrder.Map, SortOrder.NextReboot]

        delegate: MenuItem {
            id: entry

            required property int index
            // A SortOrder.
            required property int modelData
            readonly property bool current: modelData === root.current_sort

            objectName: "sort_entry_" + index
            width: root.row_width
            text: Words.words_column_name(modelData)
            icon: current ? (root.sort_descending ? "down" : "up") : ""
            badge: current ? Words.words_sort_direction_name(modelData, root.sort_descending) : ""
            highlighted: current
            onClicked: root.choose(entry.modelData)
        }
    }
    MenuRule {
        width: root.row_width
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
