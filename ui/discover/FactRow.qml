pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One fact of the Discover details: its name in a 96 px column, its value
// beside it, dimmed when it stands for a missing value.
Item {
    id: root

    property string label: ""
    property string value: ""
    property bool dim: false
    property bool mono: false

    implicitHeight: 22

    Text {
        width: 96
        height: root.height
        verticalAlignment: Text.AlignVCenter
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }
    Text {
        objectName: "fact_value"
        x: 96
        width: Math.max(0, root.width - 96)
        height: root.height
        verticalAlignment: Text.AlignVCenter
        text: root.value
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: root.mono ? "JetBrains Mono" : "Inter"
        font.pixelSize: 13
        color: root.dim ? ThemeColours.text_muted : ThemeColours.text
    }
}
