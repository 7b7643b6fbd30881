pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A settings-like row of a page: a 1 px rule along its top, a 280 px column
// with the label and, while it has one, the description under it, and the
// owner's controls beside it, left to right from the top of their area. The
// label column is centred against taller controls. Every text comes from
// the owner, already translated.
Item {
    id: root

    property string label: ""
    property string description: ""
    // The label in the muted colour, for a row whose controls are off.
    property bool dimmed: false
    // The row's controls, left to right, in a RowLayout as wide as their
    // area: one of them fills it, or a filling Item after them keeps them
    // at its start (the layout spreads the room left over among them).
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
            objectName: "labelled_row_label"
            width: 280
            text: root.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 13
            color: root.dimmed ? ThemeColours.text_muted : ThemeColours.text
        }
        BoundLoader {
            active: root.description !== ""
            visible: active
            width: 280
            sourceComponent: Caption {
                objectName: "labelled_row_description"
                width: 280
                text: root.description
            }
        }
    }

    RowLayout {
        id: control_row
        x: 280 + 16
        y: 12
        width: Math.max(0, root.width - 280 - 16)
        spacing: 8
    }
}
