pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Mods list's sort menu: the six orders, the one in force marked with
// its arrow and direction words. A choice sends the column, also the one in
// force (the service then reverses it), and closes the menu; the marks
// follow what the service publishes.
ModsMenuFrame {
    id: root

    function choose(column: int) {
        ModsBridge.sort_by(column);
        ModsBridge.open_menu = ModsMenu.None;
    }

    menu_width: 230

    MenuHeader {
        width: root.row_width
        text: qsTr("Sort by")
    }
    Repeater {
        // The six orders, in the menu's order.
        model: [ModsSort.Name, ModsSort.Status, ModsSort.Size, ModsSort.Installed, ModsSort.Servers,
                ModsSort.LastUsed]
        delegate: MenuItem {
            id: entry
            required property int index
            // A ModsSort.
            required property int modelData
            readonly property bool current: modelData === ModsBridge.sort_column
            objectName: "msort_entry_" + index
            width: root.row_width
            text: MW.mw_column_name(modelData)
            icon: current ? (ModsBridge.sort_descending ? "down" : "up") : ""
            badge: current ? MW.mw_sort_direction_name(modelData, ModsBridge.sort_descending) : ""
            highlighted: current
            onClicked: root.choose(entry.modelData)
        }
    }
    MenuRule {
        width: root.row_width
    }
    Text {
        objectName: "msort_hint"
        x: 4
        width: 214
        text: qsTr("Choose the same sort again to reverse it.")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: "Inter"
        font.pixelSize: 12
        color: WindowTheme.light ? "#5A5D6B" : "#9DA0A8"
    }
    Item {
        width: root.row_width
        height: 4
    }
}
