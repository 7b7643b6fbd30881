pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A problem with what was typed, under the control it belongs to: the warn
// icon and a short text in the error colour.
RowLayout {
    id: root

    property string text: ""
    // Outside words (a directory's answer) stay on one line, cut at its end.
    property bool one_line: false

    spacing: 4

    Icon {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 1
        name: "warn"
        size: 14
        color: ThemeColours.danger
    }
    Text {
        objectName: "error_line_text"
        Layout.fillWidth: true
        text: root.text
        textFormat: Text.PlainText
        wrapMode: root.one_line ? Text.NoWrap : Text.Wrap
        elide: root.one_line ? Text.ElideRight : Text.ElideNone
        maximumLineCount: root.one_line ? 1 : 2147483647
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.danger
    }
}
