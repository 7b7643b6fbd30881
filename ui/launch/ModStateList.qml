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
//
// A line is painted in the card's colour, and the lines stand 1 px apart
// over a band of the frame's colour, which makes the separators: a
// separator of each line's own was one more item a line to make.
Item {
    id: root

    // ModItemView lines (name, size_text, state).
    property RecordModel lines: null
    // The scroll area the list lies in, if any.
    property Flickable view: null

    readonly property color frame_colour: WindowTheme.light ? "#EBECF0" : "#393B40"
    // The panel card's colour, which the list lies on.
    readonly property color line_colour: WindowTheme.light ? "#F7F8FA" : "#2B2D30"
    readonly property real line_height: 24
    // The last line has the frame under it, not a separator.
    readonly property real lines_height: Math.max(0, (root.lines ? root.lines.count : 0) * root.line_height - 1)
    // Where the lines' top stands in the scroll area's content.
    readonly property real top_in_view: {
        const view = root.view;
        if (!view)
            return 0;
        // The list's place in the area moves when the area's content is laid
        // out again (a finding above it grows), which its height tells: read
        // so that the lines are placed again then, as after a scroll.
        void view.contentHeight;
        return root.mapToItem(view.contentItem, 0, 1).y;
    }
    // The part of the lines the scroll area shows, from the first line's top.
    readonly property real shown_from: root.view ? Math.max(0, Math.min(root.lines_height,
                                                                        root.view.contentY - root.top_in_view))
                                                 : 0
    readonly property real shown_to: root.view ? Math.max(root.shown_from, Math.min(
        root.lines_height, root.view.contentY + root.view.height - root.top_in_view)) : root.lines_height

    implicitHeight: root.lines_height + 2
    Layout.fillWidth: true
    Layout.preferredHeight: implicitHeight

    // The shown part, scrolled as far: each line is where it would be if
    // all were made.
    Rectangle {
        x: 1
        y: 1 + root.shown_from
        width: root.width - 2
        height: root.shown_to - root.shown_from
        color: root.frame_colour

        ListView {
            id: column
            width: parent.width
            height: parent.height
            contentY: root.shown_from
            interactive: false
            cacheBuffer: 0
            spacing: 1
            model: root.lines

            // A line and its three words are one item (RowTexts), which
            // paints them over the card's colour from the layouts every list
            // of rows shares: as Text items on a rectangle they were four
            // items a line, each laid out and given a node of its own: about
            // a third of the frame the summary opens in. The words stand in
            // the line's 23 px as they stood centred in 24: their glyphs fall
            // on the same pixels.
            delegate: RowTexts {
                id: line
                objectName: "mod_state_line"
                required property int index
                required property string name
                required property string size_text
                required property int state

                width: column.width
                height: 23
                fillColor: root.line_colour
                // Most lines are made as the panel opens or as they scroll
                // in, and each scrolled frame makes one: drawn into the
                // window, a line costs its words and no picture of its own.
                draws_in_place: true

                RowLine {
                    objectName: "mod_state_name"
                    x: 8
                    width: Math.max(0, line.width - 72 - 110 - 32)
                    pixel_size: 12
                    text: line.name
                    color: ThemeColours.text
                }

                RowLine {
                    objectName: "mod_state_note"
                    x: line.width - 110 - 72 - 16
                    width: 72
                    pixel_size: 12
                    monospace: true
                    text: line.size_text
                    color: ThemeColours.text_secondary
                }

                RowLine {
                    objectName: "mod_state_word"
                    x: line.width - 110 - 8
                    width: 110
                    pixel_size: 12
                    text: Says.says_mod_state(line.state)
                    color: line.state === ModItemState.Mismatch ? ThemeColours.danger : ThemeColours.text_secondary
                }
            }
        }
    }

    // The frame, over the lines so that its rounded corners stay whole.
    Rectangle {
        width: root.width
        height: root.height
        color: "transparent"
        radius: 4
        border.width: 1
        border.color: root.frame_colour
    }
}
