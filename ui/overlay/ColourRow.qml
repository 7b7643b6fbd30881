pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A labelled row of swatches for one of the three colours.
Row {
    id: root

    property string label: ""
    property int slot: ColourSlot.Text
    property color current: "transparent"

    spacing: 0
    height: 28

    Text {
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
    Swatches {
        objectName: "swatches"
        anchors.verticalCenter: parent.verticalCenter
        colours: OverlayRules.swatches(root.slot)
        current: root.current
        onPicked: (row) => OverlayBridge.pick_swatch(root.slot, row)
        onCustom: OverlayBridge.custom_colour_for = root.slot
    }
}
