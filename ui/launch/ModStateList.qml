pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// Mods with one state word each, in a thin frame: the name takes what is
// left, the size a fixed 72 px column, the state word 110 px. It only shows.
// In a scroll area (`view`) only the lines the area shows are made, each in
// its place: a finding of 500 mods made 2,500 items in the frame its panel
// opened. Without one, every line is made. The lines' words are laid out
// without the shaper's extras (kerning pairs, ligatures), a third of the
// time a line took; a script that needs shaping still gets it.
Rectangle {
    id: root

    // ModItemView lines (name, size_text, state).
    property RecordModel lines: null
    // The scroll area the list lies in, if any.
    property Flickable view: null

    readonly property color frame_colour: WindowTheme.light ? "#EBECF0" : "#393B40"
    readonly property real gap: 8
    readonly property real line_height: 24
    readonly property real lines_height: (root.lines ? root.lines.count : 0) * root.line_height
    // The part of the lines the scroll area shows, from the first line's top.
    readonly property real shown_from: {
        const view = root.view;
        if (!view)
            return 0;
        // The list's place in the area moves when the area's content is laid
        // out again (a finding above it grows), which its height tells: read
        // so that the lines are placed again then, as after a scroll.
        void view.contentHeight;
        const top = root.mapToItem(view.contentItem, 0, 1).y;
        return Math.max(0, Math.min(root.lines_height, view.contentY - top));
    }
    readonly property real shown_to: root.view ? Math.max(root.shown_from, Math.min(
        root.lines_height, root.shown_from + root.view.height)) : root.lines_height

    implicitHeight: root.lines_height + 2
    Layout.fillWidth: true
    Layout.preferredHeight: implicitHeight
    color: "transparent"
    radius: 4
    border.width: 1
    border.color: frame_colour

    // Stands over the shown part, scrolled as far: each line is where it
    // would be if all were made.
    ListView {
        id: column
        x: 1
        y: 1 + root.shown_from
        width: root.width - 2
        height: root.shown_to - root.shown_from
        contentY: root.shown_from
        interactive: false
        cacheBuffer: 0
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
                font.preferShaping: false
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
                font.preferShaping: false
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
                font.preferShaping: false
                font.family: "Inter"
                font.pixelSize: 12
                color: line.state === ModItemState.Mismatch ? ThemeColours.danger : ThemeColours.text_secondary
            }
        }
    }
}
