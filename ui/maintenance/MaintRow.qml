pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One row of the Maintenance page: a rule along its top, the 280 px title
// block (the title and an optional muted line, centred in the row) and,
// 16 px further, the actions side by side from the left, each at the top
// of the row's content. 12 px above and below.
Item {
    id: root

    property string title: ""
    property string note: ""
    // The controls, left to right, 8 px apart.
    default property alias actions: actions_row.data
    readonly property real actions_width: Math.max(0, root.width - 296)

    readonly property real inner: Math.max(title_block.implicitHeight, actions_row.implicitHeight)

    implicitHeight: inner + 24

    Rectangle {
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    Column {
        id: title_block
        y: 12 + (root.inner - implicitHeight) / 2
        width: 280
        spacing: 2

        Text {
            objectName: "row_title"
            width: 280
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Caption {
            objectName: "row_note"
            width: 280
            visible: root.note !== ""
            text: root.note
        }
    }

    Row {
        id: actions_row
        objectName: "row_actions"
        x: 296
        y: 12
        spacing: 8
    }
}
