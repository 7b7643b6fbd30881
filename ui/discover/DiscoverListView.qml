pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tarnik

// The Discover list: the column heads over a scrolling list with one
// DiscoverRow per shown listing, made only as it scrolls into view. A
// click selects the listing; a double click selects it and runs the row
// menu's first entry; a right press selects it and opens the row menu at
// the pointer. The selection shows only once the service posts it.
Item {
    id: root

    // After a click that selected: the screen opens the details when narrow
    // and takes the keyboard back.
    signal selected_by_click
    signal focus_requested

    readonly property alias list: list

    DiscoverHead {
        id: head
        objectName: "discover_head"
        width: root.width
    }

    ListView {
        id: list
        objectName: "discover_rows"
        y: 28
        width: root.width
        height: Math.max(0, root.height - 28)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        // Only the rows in view are made in the frame the rows arrive; the
        // others as they scroll in.
        cacheBuffer: 0
        model: DiscoverBridge.rows

        ScrollBar.vertical: ScrollBar {}

        delegate: DiscoverRow {
            id: row

            required property int index
            required property discoverRow record

            width: list.width
            row: record
            menu_open: DiscoverBridge.open_menu === DiscoverMenu.RowMenu
                       && DiscoverBridge.menu_row === index

            onClicked: {
                DiscoverBridge.select_row(index);
                root.selected_by_click();
                root.focus_requested();
            }
            onDouble_clicked: {
                DiscoverBridge.select_row(index);
                DiscoverBridge.listing_action(DiscoverListingAction.Launch);
            }
            onRight_clicked: (x, y) => {
                const at = row.mapToItem(null, x, y);
                DiscoverBridge.open_row_menu(index, at.x, at.y);
                root.focus_requested();
            }
        }
    }

    SelectionInView {
        index: DiscoverBridge.selected_position
        count: list.count
        onShow: at => list.positionViewAtIndex(at, ListView.Contain)
    }
}
