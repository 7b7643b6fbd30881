pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The rail's one-line caption of where Steam stands. It takes 120 px while
// the rail shows page names and -16 px otherwise, so that it takes no room
// in the narrow rail. `row_height` is the height of the rail row holding it.
Text {
    id: root

    property bool rail_labels: ServerListBridge.show_nav_labels
    property real row_height: 0

    width: rail_labels ? 120 : -16
    y: (row_height - 4 - height) / 2
    visible: width > 0
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    textFormat: Text.PlainText
    font.family: "Inter"
    font.pixelSize: 12
    color: ThemeColours.text_secondary
}
