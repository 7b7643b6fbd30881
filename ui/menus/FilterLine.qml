pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One labelled line of the filter menu: the label at the left, 34 px high,
// and the control the line holds 8 px after it.
Item {
    id: root

    property string label: ""
    default property alias control: slot.data

    width: parent ? parent.width : 0
    implicitHeight: 34

    Text {
        id: caption
        x: 8
        height: 34
        verticalAlignment: Text.AlignVCenter
        text: root.label
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 13
        color: WindowTheme.light ? "#494B57" : "#B4B8BF"
    }
    Item {
        id: slot
        x: caption.x + caption.implicitWidth + 8
        width: root.width - x - 8
        height: 34
    }
}
