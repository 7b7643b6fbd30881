pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A mod's state as the details show it: the state's icon and title in its
// colour.
Row {
    id: root

    property int state_number: 7

    spacing: 4
    height: 18

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        name: MW.mw_state_icon_name(root.state_number)
        size: 13
        color: MW.mw_state_color(root.state_number)
    }
    Text {
        objectName: "pill_title"
        anchors.verticalCenter: parent.verticalCenter
        text: MW.mw_mod_state_title(root.state_number)
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: MW.mw_state_color(root.state_number)
    }
}
