pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The section heading of the screens.
Item {
    id: root

    property string text: ""

    implicitWidth: label.implicitWidth
    implicitHeight: 28

    Text {
        id: label
        anchors.fill: parent
        verticalAlignment: Text.AlignVCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }
}
