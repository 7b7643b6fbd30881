pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A figure cell of the saved-server table: one line of text and, while
// `hint` is not empty, a smaller second line under it, 8 px inside each
// edge; each line ends in an ellipsis where the cell is too narrow.
Item {
    id: root

    // The line's text and colour are its Text's own: a binding that only
    // passed them on cost every cell of every row made one more.
    property alias text: main_line.text
    property alias colour: main_line.color
    property string hint: ""
    property color hint_colour: ThemeColours.text_muted
    property bool align_end: false
    property bool monospace: false

    // The lines are placed by hand, with no item around them and no
    // positioner: a table row has several cells, each made for every row
    // that scrolls in, and a positioner would lay them out again on every
    // change of their texts. Most cells have no second line: it is made
    // only while there is one.
    Text {
        id: main_line
        objectName: "cell_text"
        x: 8
        y: (root.height - height - (hint_slot.active ? 2 + hint_slot.height : 0)) / 2
        width: Math.max(0, root.width - 16)
        horizontalAlignment: root.align_end ? Text.AlignRight : Text.AlignLeft
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.family: root.monospace ? "JetBrains Mono" : "Inter"
        font.pixelSize: 13
        color: ThemeColours.text_secondary
    }
    // Kept once made: a sort brings rows with and without one into the cell.
    BoundLoader {
        id: hint_slot
        active: root.hint !== ""
        keep: true
        x: 8
        y: main_line.y + main_line.height + 2
        sourceComponent: Text {
            objectName: "cell_hint"
            width: main_line.width
            horizontalAlignment: main_line.horizontalAlignment
            elide: Text.ElideRight
            text: root.hint
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: root.hint_colour
        }
    }
}
