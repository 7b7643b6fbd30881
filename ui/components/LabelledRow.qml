pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A settings-like row: a rule across its top, a 280 px column with the
// label and an optional line under it, and the owner's own items to its
// right.
Item {
    id: root

    property string label: ""
    property string description: ""
    default property alias content: area.data
    readonly property real area_width: area.width

    implicitHeight: 12 + Math.max(texts.implicitHeight, area.childrenRect.height) + 12

    Rectangle {
        width: root.width
        height: 1
        color: ThemeColours.hover
    }
    Column {
        id: texts
        y: 12
        width: 280
        spacing: 2

        Text {
            objectName: "labelled_row_label"
            width: 280
            text: root.label
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Caption {
            objectName: "labelled_row_description"
            visible: root.description !== ""
            width: 280
            text: root.description
        }
    }
    Item {
        id: area
        x: 296
        y: 12
        width: Math.max(0, root.width - 296)
        height: childrenRect.height
    }
}
