pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The heading of a Settings section, named by the section's index.
Item {
    id: root

    property real section: 0
    readonly property alias text: label.text

    implicitWidth: label.implicitWidth
    implicitHeight: 28

    Text {
        id: label
        anchors.fill: parent
        verticalAlignment: Text.AlignVCenter
        text: SW.sw_section_name(root.section)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
    }
}
