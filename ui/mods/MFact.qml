pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One fact of the selected mod: a muted label, the value at the right and an
// optional note after it.
Item {
    id: root

    property string label: ""
    property string value: ""
    property string note: ""
    property bool mono: false
    property bool muted: false

    implicitHeight: 18

    Text {
        objectName: "fact_label"
        anchors.left: parent.left
        height: 18
        verticalAlignment: Text.AlignVCenter
        text: root.label
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }

    Row {
        anchors.right: parent.right
        height: 18
        spacing: 6

        Text {
            objectName: "fact_value"
            height: 18
            verticalAlignment: Text.AlignVCenter
            text: root.value
            textFormat: Text.PlainText
            font.family: root.mono ? "JetBrains Mono" : "Inter"
            font.pixelSize: 13
            color: root.muted ? ThemeColours.text_muted : ThemeColours.text
        }
        BoundLoader {
            objectName: "fact_note"
            active: root.note.length > 0
            visible: active
            height: 18
            sourceComponent: Text {
                height: 18
                verticalAlignment: Text.AlignVCenter
                text: root.note
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }
}
