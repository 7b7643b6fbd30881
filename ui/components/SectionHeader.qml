pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The heading that opens a section of a panel's body: a short title in
// small bold type and, on the same line, an optional subtitle in the same
// small type without bold. 12 px above the texts, 4 below. A long form's
// sections are `divided`: a thin line 20 px below what comes before
// separates them, the title right under it and 8 px below it; the first
// section of such a form is `compact`, with no line and 8 px above.
ColumnLayout {
    id: root

    property string title: ""
    property string subtitle: ""
    property bool divided: false
    property bool compact: false

    spacing: 0

    Rectangle {
        objectName: "section_header_divider"
        visible: root.divided && !root.compact
        Layout.fillWidth: true
        Layout.topMargin: 20
        Layout.preferredHeight: 1
        color: WindowTheme.light ? "#EBECF0" : "#393B40"
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: !root.divided ? 12 : root.compact ? 8 : 0
        Layout.bottomMargin: root.divided ? 8 : 4
        spacing: 8

        Text {
            objectName: "section_header_title"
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
}
