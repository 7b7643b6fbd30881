pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// An unfolded filter list: one 28 px row per label, the current one marked.
// One pointer area serves every row, so that a list of hundreds of maps
// unfolds within a frame.
Item {
    id: root

    property list<string> labels: []
    // The marked row; -1 marks none.
    property int current: -1

    signal chosen(int index)

    readonly property int hovered: area.containsMouse ? Math.floor(area.mouseY / 28) : -1

    implicitHeight: labels.length * 28

    Column {
        width: root.width
        Repeater {
            model: root.labels
            delegate: DChoiceRow {
                required property int index
                required property string modelData
                objectName: root.objectName + "_" + index
                width: root.width
                text: modelData
                highlighted: index === root.current
                hovered: index === root.hovered
            }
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
