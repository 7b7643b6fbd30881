pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tarnik

// The Mods list: the column heads over one ModsRow per shown mod
// (ModsBridge.mod_rows), in the Mods screen service's order. The list turns
// the rows' pointer gestures into selection requests and opens the row menu
// at the pointer; the screen hears of a click that may have selected a mod
// (to open the narrow window's details) and of a press after which the
// keyboard belongs to it again.
Item {
    id: root

    // The window is wider than 1100 px (the date columns) and 1500 px (the
    // Mod column stops at its cap).
    property bool wide_1100: DesktopBridge.wide_1100
    property bool wide_1500: DesktopBridge.wide_1500

    signal selected_by_click
    signal focus_requested

    readonly property alias list: list
    readonly property real row_width: Math.max(50, width)
    // The columns run past a narrow list's right edge; the list then scrolls
    // sideways, its heads with it.
    readonly property real content_width: Math.max(row_width, ModsColumns.columns_width)

    function publish_layout() {
        ModsColumns.publish_mods_layout(root.row_width, root.wide_1100, root.wide_1500);
    }

    onRow_widthChanged: publish_layout()
    onWide_1100Changed: publish_layout()
    onWide_1500Changed: publish_layout()
    Component.onCompleted: publish_layout()

    Item {
        width: root.width
        height: ModsColumns.head_height
        clip: true

        ModsHead {
            objectName: "mods_head"
            x: -list.contentX
            width: root.content_width
        }
    }

    ListView {
        id: list
        objectName: "mods_rows"
        y: ModsColumns.head_height
        width: root.width
        height: Math.max(0, root.height - ModsColumns.head_height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        contentWidth: root.content_width
        flickableDirection: Flickable.AutoFlickDirection
        model: ModsBridge.mod_rows

        ScrollBar.vertical: ScrollBar {}
        ScrollBar.horizontal: ScrollBar {}

        delegate: ModsRow {
            id: row

            width: root.content_width
            // The menu's look follows the row the menu was opened on, not the
            // selection, which may hold several mods.
            menu_open: ModsBridge.open_menu === ModsMenu.RowMenu && ModsBridge.menu_row === row.index

            onPressed: (mode) => {
                ModsBridge.click_row(row.index, mode);
                root.selected_by_click();
                root.focus_requested();
            }
            onDouble_clicked: {
                ModsBridge.click_row(row.index, ModsClick.Plain);
                root.selected_by_click();
            }
            onMenu_requested: (x, y) => {
                ModsBridge.click_row(row.index, ModsClick.KeepSelection);
                const at = row.mapToItem(null, x, y);
                ModsBridge.menu_row = row.index;
                ModsBridge.menu_x = at.x;
                ModsBridge.menu_y = at.y;
                ModsBridge.open_menu = ModsMenu.RowMenu;
                root.focus_requested();
            }
        }
    }

    SelectionInView {
        index: ModsBridge.selected_index
        count: list.count
        onShow: at => list.positionViewAtIndex(at, ListView.Contain)
    }
}
