pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A labelled row of the profile page: a 1 px line along its top, the label
// (and its note, while it has one) in a 280 px column, and the row's
// controls beside it.
Item {
    id: root

    property string label: ""
    property string note: ""
    property bool dimmed: false
    // The row's controls, left to right.
    default property alias controls: control_row.data
    // Where the controls stand in the row.
    readonly property real controls_x: control_row.x
    readonly property real controls_y: control_row.y

    implicitHeight: Math.max(label_column.implicitHeight, control_row.implicitHeight) + 24
    // The least width that shows the label and the controls whole.
    implicitWidth: 280 + 16 + control_row.implicitWidth

    Rectangle {
        objectName: "labelled_row_rule"
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    Column {
        id: label_column
        y: 12 + (root.height - 24 - implicitHeight) / 2
        width: 280
        spacing: 2

        Text {
            objectName: "row_label"
            width: 280
            text: root.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 13
            color: root.dimmed ? ThemeColours.text_muted : ThemeColours.text
        }
        BoundLoader {
            active: root.note !== ""
            visible: active
            width: 280
            sourceComponent: Text {
                objectName: "row_note"
                width: 280
                text: root.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }

    RowLayout {
        id: control_row
        x: 280 + 16
        y: 12 + (root.height - 24 - implicitHeight) / 2
        width: Math.max(0, root.width - 280 - 16)
        spacing: 8
    }
}
