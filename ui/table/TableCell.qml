pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A figure cell of the saved-server table: one line of text and, while
// `hint` is not empty, a smaller second line under it, 8 px inside each
// edge; each line ends in an ellipsis where the cell is too narrow.
Item {
    id: root

    property string text: ""
    property color colour: ThemeColours.text_secondary
    property string hint: ""
    property color hint_colour: ThemeColours.text_muted
    property bool align_end: false
    property bool monospace: false

    // The lines are placed by hand, with no item around them and no
    // positioner: a table row has several cells, each made for every row
    // that scrolls in, and a positioner would lay them out again on every
    // change of their texts.
    Text {
        id: main_line
        objectName: "cell_text"
        x: 8
        y: (root.height - height - (root.hint !== "" ? 2 + hint_line.height : 0)) / 2
        width: Math.max(0, root.width - 16)
        horizontalAlignment: root.align_end ? Text.AlignRight : Text.AlignLeft
        elide: Text.ElideRight
        text: root.text
        textFormat: Text.PlainText
        font.family: root.monospace ? "JetBrains Mono" : "Inter"
        font.pixelSize: 13
        color: root.colour
    }
    Text {
        id: hint_line
        objectName: "cell_hint"
        visible: root.hint !== ""
        x: 8
        y: main_line.y + main_line.height + 2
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
