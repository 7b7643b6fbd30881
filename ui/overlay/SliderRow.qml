pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// A label, the toolkit's slider and the value as text, in one row. It shows
// `value` and reports every value the user picks, unrounded.
Item {
    id: root

    property string label: ""
    property real minimum: 0
    property real maximum: 100
    property real value: 0
    property string value_text: ""

    signal changed(real value)

    implicitWidth: 368
    implicitHeight: 28

    Text {
        id: label_text
        objectName: "slider_label"
        width: 130
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_secondary
    }

    QQC.Slider {
        id: slider
        objectName: "slider"
        x: label_text.width + 8
        width: Math.max(0, root.width - label_text.width - value_label.width - 16)
        height: 28
        from: root.minimum
        to: root.maximum
        stepSize: 1
        snapMode: QQC.Slider.NoSnap
        value: root.value
        onMoved: root.changed(slider.value)
    }

    Text {
        id: value_label
        objectName: "slider_value"
        x: root.width - width
        width: 52
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: root.value_text
        textFormat: Text.PlainText
        font.family: "JetBrains Mono"
        font.pixelSize: 12
        color: ThemeColours.text
    }
}
