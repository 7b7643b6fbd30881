pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The frame of a Settings row that isn't an on/off one: the line across its
// top, the 280 px text column (its title, the This PC tag, its note) and,
// 16 px to its right, the row's control, which the row puts in it. A
// sub-option is indented 22 px with a 258 px column. Made, it gives the
// search its words: the title, a blank, `words`, a blank and the note.
Item {
    id: root

    property string title: ""
    property string note: ""
    // The search's middle part (empty: the title and note stand two blanks apart).
    property string words: ""
    property bool pc: false
    property bool indent: false
    // The note in the warning colours (a clamped or refused value).
    property bool warn: false
    // The title in the colour of a control that can't be used now.
    property bool dim: false
    // The row's place in the search (a SettingsRow); -1 registers nothing.
    property int key: -1
    property int section: 0

    default property alias control: value_area.data

    readonly property real text_width: indent ? 258 : 280
    readonly property real value_x: text_column.x + text_width + 16
    readonly property real value_width: Math.max(0, width - value_x)

    implicitHeight: Math.max(text_column.implicitHeight, value_area.implicitHeight) + 24

    // Made once and kept while the search hides it (SettingsBlock), the row
    // registers its words each time its loader gives it, made or brought
    // back, as a row made anew would.
    function register_words() {
        if (root.key >= 0)
            SettingsBridge.index_row(root.title + " " + root.words + " " + root.note, root.key,
                                     root.section);
    }
    Connections {
        target: root.parent as BoundLoader
        function onLoaded() {
            root.register_words();
        }
    }

    // Opaque, in the page's colour: the software renderer gathers the area
    // of every changed node that isn't opaque into one dirty region, and a
    // keystroke of the search moves, hides or brings back most rows.
    Rectangle {
        width: root.width
        height: root.height
        color: ThemeColours.page_background
    }

    Rectangle {
        objectName: "row_divider"
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    Column {
        id: text_column
        x: root.indent ? 22 : 0
        y: 12
        width: root.text_width
        spacing: 2

        Row {
            spacing: 8
            height: Math.max(title_text.implicitHeight, 16)

            Text {
                id: title_text
                objectName: "row_title"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.text_width - (root.pc ? pc_tag.width + 8 : 0))
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 13
                color: root.dim ? ThemeColours.text_muted : ThemeColours.text
            }
            PcTag {
                id: pc_tag
                objectName: "row_pc_tag"
                visible: root.pc
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        SettingNote {
            objectName: "row_note"
            visible: root.note !== ""
            width: root.text_width
            text: root.note
            warning: root.warn
        }
    }

    Item {
        id: value_area
        objectName: "row_value"
        x: root.value_x
        y: 12
        width: root.value_width
        implicitHeight: childrenRect.height
        height: implicitHeight
    }
}
