pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tarnik

// The saved-server table: the band of column heads over a scrolling list
// with one TableRow per record of `rows`, in display order. The table never
// changes the list: a click on a head asks for a sort order, and every row
// gesture is reported with the row's index in `rows` for the window to pass
// on. The scroll position is shared with the window both ways: `scroll_y`
// (0 at the top, negative when scrolled down) scrolls the list when the
// window writes it, and `scroll_moved` reports where the user scrolled.
Item {
    id: root

    // The saved servers (ListBridge.server_rows), one TableRow each.
    property RecordModel rows: null
    property int sort_key: SortOrder.Name
    property bool sort_descending: false
    property real list_width: width
    property real list_height: height
    property real scroll_y: 0
    property int selected_index: -1
    // The open popup of the Servers page and the row of the row menu.
    property int open_menu: ListMenu.None
    property int menu_row: -1

    signal sort_by(int key)
    signal row_clicked(int row)
    signal row_double_clicked(int row)
    signal row_middle_clicked(int row)
    // A row of the custom order was dragged to `to`, bounded to the rows.
    signal move_requested(int from, int to)
    // The row menu was asked for at (x, y) in window coordinates.
    signal menu_requested(int row, real x, real y)
    signal scroll_moved(real y)

    readonly property alias list: list
    readonly property real content_width: Math.max(50, list_width)

    // Where a row dragged by `dy` px lands: whole rows, halves rounded away
    // from zero, kept within the list.
    function reorder_target(from, dy) {
        const rows = dy / TableLayout.row_height;
        const steps = Math.sign(rows) * Math.floor(Math.abs(rows) + 0.5);
        const last = Math.max(0, list.count - 1);
        if (!isFinite(steps))
            return from;
        return Math.max(0, Math.min(last, from + steps));
    }

    width: list_width
    height: list_height

    // The column geometry follows the window: the drag grip column is there
    // exactly while the list is in the custom order, and the optional
    // columns by the window's width as the window publishes it.
    Binding {
        target: TableLayout
        property: "grip_column"
        value: root.sort_key === SortOrder.Custom
    }
    Binding {
        target: TableLayout
        property: "table_width"
        value: DesktopBridge.list_width
    }
    Binding {
        target: TableLayout
        property: "row_height"
        value: DesktopBridge.row_height > 0 ? DesktopBridge.row_height : 40
    }
    Binding {
        target: TableLayout
        property: "show_wide_columns"
        value: DesktopBridge.wide_1100
    }
    Binding {
        target: TableLayout
        property: "show_reboot_column"
        value: DesktopBridge.wide_1300
    }
    Binding {
        target: TableLayout
        property: "show_query_column"
        value: DesktopBridge.wide_1500
    }
    // How high the rows' view is, for what scrolls the list by its offset
    // (ListBridge.list_scroll_y) from outside the window.
    Binding {
        target: DesktopBridge
        property: "list_visible_height"
        value: list.height
    }

    TableHead {
        id: head
        objectName: "table_head"
        y: 0
        width: root.list_width
        line_width: root.list_width
        sort_key: root.sort_key
        descending: root.sort_descending
        onSort_by: (key) => root.sort_by(key)
    }

    ListView {
        id: list
        objectName: "table_rows"
        y: 28
        width: root.list_width
        height: Math.max(50, root.list_height - 28)
        contentWidth: root.content_width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        // Only the rows in view are made in the frame the rows arrive;
        // the others are made as they scroll in, each a row at a time.
        cacheBuffer: 0
        model: root.rows

        ScrollBar.vertical: ScrollBar {}

        // Without a local: a handler with one is left to the script
        // interpreter, which makes a scope object on each scrolled frame.
        onContentYChanged: {
            if (originY - contentY !== root.scroll_y)
                root.scroll_moved(originY - contentY);
        }

        delegate: TableRow {
            id: row

            required property int index
            required property serverRow record

            server: record
            selected: index === root.selected_index
            menu_open: root.open_menu === ListMenu.RowMenu && root.menu_row === index
            row_width: root.content_width

            onClicked: root.row_clicked(index)
            onDouble_clicked: root.row_double_clicked(index)
            onMiddle_clicked: root.row_middle_clicked(index)
            onDragged: (dy) => root.move_requested(index, root.reorder_target(index, dy))
            onMenu_requested: (x, y) => {
                const at = row.mapToItem(null, x, y);
                root.menu_requested(index, at.x, at.y);
            }
        }
    }

    // One row made, and never shown, while the table has none: the row's
    // parts and fonts are loaded while the list is still being read, not
    // in the frame that shows the first rows.
    BoundLoader {
        objectName: "table_row_warmup"
        active: list.count === 0
        visible: false
        sourceComponent: TableRow {
            row_width: root.content_width
        }
    }

    function apply_scroll(): void {
        if (list.contentY !== list.originY - root.scroll_y)
            list.contentY = list.originY - root.scroll_y;
    }

    onScroll_yChanged: apply_scroll()
    Component.onCompleted: apply_scroll()

    // The arrows' selection is kept in view, as in the other lists.
    SelectionInView {
        index: root.selected_index
        count: list.count
        onShow: at => list.positionViewAtIndex(at, ListView.Contain)
    }
}
