pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A panel's list of 48 px rows (ListRow): as tall as all its rows in the
// panel's body, which scrolls it, but only the rows the body shows exist. A
// row item for every entry made a list of 2,000 take seconds to show, and
// every scrolled frame then moved and walked all of them.
Item {
    id: root

    // The body's scroll area the list stands in (Panel's body_view).
    required property Flickable view
    property alias model: rows.model
    // Rows set their width from ListView.view.
    property alias delegate: rows.delegate
    readonly property alias count: rows.count

    readonly property real row_height: 48
    // The list's top in the body's content; moves when anything above it or
    // the content's layout does.
    readonly property real list_top: {
        root.y;
        root.parent.y;
        root.view.contentHeight;
        return root.mapToItem(root.view.contentItem, 0, 0).y;
    }

    implicitHeight: rows.count * root.row_height

    // A window onto the rows as tall as the body, kept over the part of the
    // list the body shows and scrolled to the same place.
    ListView {
        id: rows
        objectName: "panel_rows"
        width: root.width
        height: Math.min(root.height, root.view.height)
        y: Math.max(0, Math.min(root.height - height, root.view.contentY - root.list_top))
        contentY: y
        interactive: false
        currentIndex: -1
        highlightFollowsCurrentItem: false
        reuseItems: true
    }
}
