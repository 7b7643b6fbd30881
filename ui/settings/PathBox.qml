pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A path the user doesn't type (the DayZ profile folder, the backups
// folder): a read-only box in "JetBrains Mono" whose hover tip holds the
// whole text, however much of it the box shows.
Rectangle {
    id: root

    property string text: ""
    // The dimmer grey.
    property bool muted: false

    implicitHeight: 28
    radius: 4
    color: ThemeColours.surface_header
    border.width: 1
    border.color: ThemeColours.border

    Text {
        objectName: "path_text"
        x: 8
        width: root.width - 16
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        font.family: "JetBrains Mono"
        font.pixelSize: 12
        color: root.muted ? ThemeColours.text_muted : ThemeColours.text_secondary
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    TooltipRule {
        target: root
        tip: root.text
        hovered: area.containsMouse
    }
}
