pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A list of rows inside a panel's body that scrolls on its own: a list view
// 16 px in from the body's sides with the panel's scroll bar at the body's
// edge while its rows don't fit, as the body's own would stand. Only the
// rows in view are made, so a list of thousands opens within a frame; the
// panel gives it a height (all its rows, or what the window leaves).
// Tests reach a row through the view (`list_name`): they position it at the
// row and take the row's delegate.
Item {
    id: root

    property alias model: list.model
    property alias delegate: list.delegate
    // The view's own name, for the tests that position it.
    property alias list_name: list.objectName
    // The height of all the rows. Not the list's implicit height: until its
    // layout first places it, an item stands at its implicit height, and a
    // view that tall would make every row.
    readonly property real content_height: list.contentHeight

    // Rows that arrive in an empty list show a part of the view at a time:
    // the frame after they arrive makes the rows of the view's first 200
    // px, each frame tick after it those of 200 px more. Every row made
    // costs the window's thread about an eighth of the grown panel's own
    // layout and drawing, and the first frame draws the grown panel as
    // well: making a dozen rows in it took most of a frame.
    property bool filling: false
    property int shown_count: 0
    readonly property real part: 200
    property real filled_height: part

    ListView {
        id: list
        x: 16
        width: Math.max(0, root.width - 32 - (bar.needed ? 14 : 0))
        height: root.filling ? Math.min(root.height, root.filled_height) : root.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        // Only the rows in view are made in the frame the rows arrive; the
        // others as they scroll in.
        cacheBuffer: 0

        onCountChanged: {
            if (root.shown_count === 0 && count > 0) {
                root.filled_height = root.part;
                root.filling = true;
            }
            root.shown_count = count;
        }
    }
    // The next part of the view from the frame after the one that shows
    // the first rows.
    FrameAnimation {
        running: root.filling
        onTriggered: {
            if (currentFrame <= 1)
                return;
            root.filled_height += root.part;
            if (root.filled_height >= root.height)
                root.filling = false;
        }
    }

    PanelScrollBar {
        id: bar
        objectName: "panel_list_bar"
        view: list
        vertical: true
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }
}
