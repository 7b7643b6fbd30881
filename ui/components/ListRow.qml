pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One 48 px row of a list inside a panel: a bold title over a muted detail
// line, a small action button and, where asked, a small delete button, with
// a line along the bottom. The texts are the panel's; only the buttons
// react, and the panel knows which item they are for. Placed by hand, not
// by layouts: a long list makes one of these for every line in view.
Item {
    id: root

    property string title: ""
    property string detail: ""
    property string action_label: ""
    property string action_icon: ""
    property bool show_delete: false
    // The panel's card under the row (every panel's card is this colour):
    // drawn opaque, so that the software renderer leaves out what lies
    // under a row instead of gathering the area of each of its glyphs as a
    // long list scrolls.
    property color surface: ThemeColours.surface_header

    signal action
    signal remove

    implicitHeight: 48

    Rectangle {
        anchors.fill: parent
        color: root.surface
    }

    Column {
        id: texts
        y: Math.round((root.height - height) / 2)
        width: Math.max(0, action_button.x - 12)

        Text {
            objectName: "list_row_title"
            width: texts.width
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: ThemeColours.text
        }
        Text {
            objectName: "list_row_detail"
            width: texts.width
            text: root.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
    }
    Button {
        id: action_button
        objectName: "list_row_action"
        // Whole pixels, as a layout would place it.
        x: Math.floor(root.width - width - (delete_button.active ? delete_button.width + 12 : 0))
        y: Math.round((root.height - height) / 2)
        compact: true
        text: root.action_label
        icon: root.action_icon
        onClicked: root.action()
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
            tip: qsTr("Delete")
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
