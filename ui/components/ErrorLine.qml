pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A problem with what was typed, under the control it belongs to: the warn
// icon and a short text in the error colour.
RowLayout {
    id: root

    property string text: ""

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
        wrapMode: Text.Wrap
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.danger
    }
}
