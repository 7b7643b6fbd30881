pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A figure cell of the saved-server table: one line of text and, while
// `hint` is not empty, a smaller second line under it, 8 px inside each edge
// and clipped to the cell.
Item {
    id: root

    property string text: ""
    property color colour: ThemeColours.text_secondary
    property string hint: ""
    property color hint_colour: ThemeColours.text_muted
    property bool align_end: false
    property bool monospace: false

    implicitWidth: main_line.implicitWidth + 16
    implicitHeight: lines.implicitHeight
    clip: true

    Column {
        id: lines
        x: 8
        width: Math.max(0, root.width - 16)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            id: main_line
            objectName: "cell_text"
            width: lines.width
            horizontalAlignment: root.align_end ? Text.AlignRight : Text.AlignLeft
            elide: Text.ElideRight
            text: root.text
            textFormat: Text.PlainText
            font.family: root.monospace ? "JetBrains Mono" : "Inter"
            font.pixelSize: 13
            color: root.colour
        }
        Text {
            objectName: "cell_hint"
            visible: root.hint !== ""
            width: lines.width
            horizontalAlignment: root.align_end ? Text.AlignRight : Text.AlignLeft
            elide: Text.ElideRight
            text: root.hint
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: root.hint_colour
        }
    }
}
