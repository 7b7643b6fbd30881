pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One 48 px row of a list inside a panel: a bold title over a muted detail
// line, a small action button and, where asked, a small delete button, with
// a line along the bottom. The texts are the panel's; only the buttons
// react, and the panel knows which item they are for. Placed by hand, not
// by layouts: a long list makes one of these for every line in view.
Rectangle {
    id: root

    // The texts go straight to the items that show them: a string property
    // of the row's own would keep a script copy of each, made anew for
    // every row a scrolling list binds to another entry, and those copies
    // are what brings the script engine's collector round while a long
    // list scrolls.
    property alias title: title_text.text
    property alias detail: detail_text.text
    property alias action_label: action_text.text
    property string action_icon: ""
    property bool show_delete: false
    // The delete button's hint, in the panel's words.
    property string delete_tip: ""
    // The panel's card under the row (every panel's card is this colour):
    // drawn opaque, so that the software renderer leaves out what lies
    // under a row instead of gathering the area of each of its glyphs as a
    // long list scrolls.
    property color surface: ThemeColours.surface_header

    signal action
    signal remove

    implicitHeight: 48
    color: surface

    // The texts are names, addresses and counts: laid out without the
    // shaper's extras (kerning pairs, ligatures), which was most of what a
    // row's texts cost to make; a script that needs shaping still gets it.
    Text {
        id: title_text
        objectName: "list_row_title"
        y: Math.round((root.height - height - detail_text.height) / 2)
        width: Math.max(0, action_button.x - 12)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "Inter"
        font.preferShaping: false
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: ThemeColours.text
    }
    Text {
        id: detail_text
        objectName: "list_row_detail"
        y: title_text.y + title_text.height
        width: title_text.width
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "Inter"
        font.preferShaping: false
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }

    // The row's action, drawn as a compact Button is (frame, optional icon,
    // label, the keyboard's ring), and reached by Tab and pressed by Space
    // as one, but made of a few items: a long list makes one a row in the
    // frame its rows arrive, and a whole Button (its loaders for the parts
    // a row's action never has, its layout sizes and tooltip) was most of
    // what a row cost.
    Rectangle {
        id: action_button
        objectName: "list_row_action"

        readonly property bool hovered: action_area.containsMouse

        signal clicked

        // Whole pixels, as a layout would place it.
        x: Math.floor(root.width - width - (delete_button.active ? delete_button.width + 12 : 0))
        y: 12
        implicitWidth: action_text.x + action_text.implicitWidth + 8
        implicitHeight: 24
        width: implicitWidth
        height: implicitHeight
        radius: 4
        border.width: 1
        border.color: ThemeColours.border
        color: hovered ? ThemeColours.hover : ThemeColours.surface

        activeFocusOnTab: true
        Keys.onSpacePressed: event => {
            action_button.clicked();
            event.accepted = true;
        }
        onClicked: root.action()

        BoundLoader {
            active: action_button.activeFocus
            visible: active
            anchors.fill: parent
            anchors.margins: -3
            sourceComponent: Rectangle {
                objectName: "button_focus_ring"
                radius: 7
                color: "transparent"
                border.width: 2
                border.color: WindowTheme.accent
            }
        }

        // The icon and the label side by side, placed by hand. An icon
        // without a name draws nothing, and is only an item: lighter than
        // a loader that would make it.
        Icon {
            visible: root.action_icon !== ""
            x: 8
            y: 5
            name: root.action_icon
            size: 14
            color: ThemeColours.text
        }
        Text {
            id: action_text
            x: root.action_icon !== "" ? 28 : 8
            y: (24 - height) / 2
            textFormat: Text.PlainText
            font.family: "Inter"
            font.preferShaping: false
            font.pixelSize: 12
            color: ThemeColours.text
        }

        MouseArea {
            id: action_area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: action_button.clicked()
        }
    }
    // Made only for the rows that offer it.
    BoundLoader {
        id: delete_button
        active: root.show_delete
        visible: active
        x: Math.floor(root.width - width)
        y: Math.round((root.height - height) / 2)
        sourceComponent: Button {
            objectName: "list_row_delete"
            compact: true
            icon: "trash"
            tip: root.delete_tip
            onClicked: root.remove()
        }
    }
    Rectangle {
        y: 47
        width: parent.width
        height: 1
        color: ThemeColours.hover
    }
}
