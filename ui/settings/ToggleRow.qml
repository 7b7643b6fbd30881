pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// An on/off setting: the check box, the title with its DayZ argument in
// "JetBrains Mono" and its This PC tag, and the note under them. The whole
// row is one click, which reports the state asked for; the box follows
// `on`, which only the service's post moves. A disabled row shows at half
// strength, says why in place of its note, and takes no clicks.
Item {
    id: root

    property string title: ""
    property string hint: ""
    property string note: ""
    // Shown in place of the note while not empty; not searched.
    property string disabled_note: ""
    property bool on: false
    property bool disabled: false
    property bool pc: false
    property bool indent: false
    property int key: -1
    property int section: 0

    signal toggled(bool on)

    readonly property string shown_note: disabled_note !== "" ? disabled_note : note

    implicitHeight: text_column.implicitHeight + 24

    // Tab reaches the row and Space flips it, as a click does.
    activeFocusOnTab: !root.disabled
    Keys.onSpacePressed: event => {
        root.toggled(!root.on);
        event.accepted = true;
    }

    // Made once and kept while the search hides it (SettingsBlock), the row
    // registers its words each time its loader gives it, made or brought
    // back, as a row made anew would.
    function register_words() {
        if (root.key >= 0)
            SettingsBridge.index_row(root.title + " " + root.hint + " " + root.note, root.key,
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

    Item {
        id: content
        x: root.indent ? 22 : 0
        y: 12
        width: root.width - x
        height: text_column.implicitHeight
        opacity: root.disabled ? 0.5 : 1

        CheckBox {
            objectName: "toggle_box"
            y: 2
            checked: root.on
        }

        Column {
            id: text_column
            x: 16 + 8
            width: content.width - x
            spacing: 2

            Row {
                spacing: 8
                height: Math.max(title_text.implicitHeight, 16)

                Text {
                    id: title_text
                    objectName: "row_title"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: root.disabled ? ThemeColours.text_muted : ThemeColours.text
                }
                Text {
                    objectName: "row_hint"
                    visible: root.hint !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.hint
                    textFormat: Text.PlainText
                    font.family: "JetBrains Mono"
                    font.pixelSize: 12
                    color: ThemeColours.text_muted
                }
                PcTag {
                    objectName: "row_pc_tag"
                    visible: root.pc
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            SettingNote {
                objectName: "row_note"
                visible: root.shown_note !== ""
                width: text_column.width
                text: root.shown_note
            }
        }
    }

    // The keyboard's ring goes round the whole row, inside it: the row's
    // loader clips it at its edges, where the box stands.
    Rectangle {
        objectName: "toggle_focus_ring"
        visible: root.activeFocus
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 1
        radius: 4
        color: "transparent"
        border.width: 2
        border.color: WindowTheme.accent
    }

    ClickArea {
        objectName: "toggle_area"
        anchors.fill: parent
        enabled: !root.disabled
        onClicked: root.toggled(!root.on)
    }
}
