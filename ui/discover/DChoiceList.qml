pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// An unfolded filter list: one 28 px row per label, the current one marked.
// Only the rows in the part of the list in view are made, and they take the
// labels of the rows scrolled to, so that a list of hundreds of maps
// unfolds within a frame; the list keeps the height of all its rows. One
// pointer area serves every row.
Item {
    id: root

    property list<string> labels: []
    // The marked row; -1 marks none.
    property int current: -1
    // The part of the list in view, in the list's own coordinates (the
    // whole list unless told). The height may be the most the view can
    // grow to: the rows are made for it, so that a view that grows as the
    // list unfolds keeps them instead of making them all again.
    property real view_top: 0
    property real view_height: implicitHeight

    signal chosen(int index)

    readonly property int hovered: area.containsMouse ? Math.floor(area.mouseY / 28) : -1
    // As many rows as the view can show, and the first of them: the count
    // stays while the list scrolls, so the rows are kept and relabelled.
    readonly property int shown: Math.max(0, Math.min(labels.length, Math.ceil(view_height / 28) + 1))
    readonly property int first: Math.max(0, Math.min(labels.length - shown, Math.floor(view_top / 28)))

    // The frame that unfolds the list makes its first rows, and the next
    // frame tick the rest: each row costs the window's thread about as
    // much as a tenth of the unfolding popup's own layout and drawing,
    // and the rows are kept once made.
    readonly property int first_made: Math.min(shown, 8)
    property bool filling: true

    implicitHeight: labels.length * 28

    component ChoiceRow: DChoiceRow {
        // The row's place among the rows made.
        property int place: 0
        readonly property int row: root.first + place
        objectName: root.objectName + "_" + row
        y: row * 28
        width: root.width
        text: root.labels[row] ?? ""
        highlighted: row === root.current
        hovered: row === root.hovered
    }
    Repeater {
        model: root.first_made
        delegate: ChoiceRow {
            required property int index
            place: index
        }
    }
    Repeater {
        model: root.filling ? 0 : root.shown - root.first_made
        delegate: ChoiceRow {
            required property int index
            place: root.first_made + index
        }
    }
    FrameAnimation {
        running: root.filling
        onTriggered: {
            if (currentFrame > 1)
                root.filling = false;
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => {
            const index = Math.floor(mouse.y / 28);
            if (index >= 0 && index < root.labels.length)
                root.chosen(index);
        }
    }
}
