pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A quick fix of the Help home: the problem as the user would say it, one
// sentence on what the fix does, and the button that starts it.
Rectangle {
    id: root

    property string title: ""
    property string note: ""
    property string label: ""
    property string icon: ""

    signal clicked

    implicitHeight: content.implicitHeight + 24
    radius: 8
    border.width: 1
    border.color: ThemeColours.hover
    color: ThemeColours.surface_header

    Column {
        id: content
        x: 12
        y: 12
        width: Math.max(0, root.width - 24)
        spacing: 4

        Text {
            width: content.width
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: ThemeColours.text
        }
        Text {
            objectName: "quick_fix_note"
            visible: root.note !== ""
            width: content.width
            text: root.note
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
        Item {
            width: content.width
            height: 30

            Button {
                objectName: "quick_fix_button"
                y: 2
                icon: root.icon
                text: root.label
                onClicked: root.clicked()
            }
        }
    }
}
