pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The heading that opens a section of a panel's body: a short title in
// small bold type and, on the same line, an optional subtitle in the same
// small type without bold. 12 px above the texts, 4 below.
RowLayout {
    id: root

    property string title: ""
    property string subtitle: ""

    spacing: 8

    Text {
        objectName: "section_header_title"
        Layout.topMargin: 12
        Layout.bottomMargin: 4
        text: root.title
        textFormat: Text.PlainText
        maximumLineCount: 1
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }
    Text {
        objectName: "section_header_subtitle"
        visible: root.subtitle !== ""
        Layout.topMargin: 12
        Layout.bottomMargin: 4
        text: root.subtitle
        textFormat: Text.PlainText
        maximumLineCount: 1
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_secondary
    }
    Item {
        Layout.fillWidth: true
    }
}
