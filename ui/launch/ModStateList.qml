pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Mods with one state word each, in a thin frame: the name takes what is
// left, the size a fixed 72 px column, the state word 110 px. It only shows.
Rectangle {
    id: root

    // ModItemView lines (name, size_text, state).
    property RecordModel lines: null

    readonly property color frame_colour: WindowTheme.light ? "#EBECF0" : "#393B40"
    readonly property real gap: 8

    implicitHeight: column.implicitHeight + 2
    Layout.fillWidth: true
    Layout.preferredHeight: implicitHeight
    color: "transparent"
    radius: 4
    border.width: 1
    border.color: frame_colour

    Column {
        id: column
        x: 1
        y: 1
        width: root.width - 2

        Repeater {
            model: root.lines

            delegate: Item {
                id: line
                objectName: "mod_state_line"
                required property int index
                required property string name
                required property string size_text
                required property int state

                width: column.width
                height: 24

                Rectangle {
                    objectName: "mod_state_separator"
                    visible: line.index > 0
                    width: parent.width
                    height: 1
                    color: root.frame_colour
                }

                Text {
                    objectName: "mod_state_name"
                    x: root.gap
                    width: Math.max(0, parent.width - 72 - 110 - 4 * root.gap)
                    height: 24
                    verticalAlignment: Text.AlignVCenter
                    text: line.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text
                }

                Text {
                    objectName: "mod_state_note"
                    x: parent.width - 110 - 72 - 2 * root.gap
                    width: 72
                    height: 24
                    verticalAlignment: Text.AlignVCenter
                    text: line.size_text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "JetBrains Mono"
                    font.pixelSize: 12
                    color: ThemeColours.text_secondary
                }

                Text {
                    objectName: "mod_state_word"
                    x: parent.width - 110 - root.gap
                    width: 110
                    height: 24
                    verticalAlignment: Text.AlignVCenter
                    text: Says.says_mod_state(line.state)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: line.state === ModItemState.Mismatch ? ThemeColours.danger : ThemeColours.text_secondary
                }
            }
        }
    }
}
