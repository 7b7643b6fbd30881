pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The large full-width button of the Discover details: an icon, a label and
// the Enter key cap, filled with the accent colour, or outlined (`quiet`)
// with the hover grey under the pointer. It only reports the click.
Rectangle {
    id: root

    property string icon: ""
    property string text: ""
    property bool quiet: false

    signal clicked

    readonly property color foreground: quiet ? WindowTheme.accent : WindowTheme.on_accent

    implicitHeight: 36
    radius: 8
    border.width: 1
    border.color: WindowTheme.accent_fill
    color: !quiet ? WindowTheme.accent_fill : area.containsMouse ? ThemeColours.hover : "transparent"

    Row {
        x: 12
        width: root.width - 24
        height: root.height
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 16
            color: root.foreground
        }
        Text {
            objectName: "big_label"
            width: parent.width - 16 - key_cap.width - 16
            height: root.height
            verticalAlignment: Text.AlignVCenter
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.Bold
            color: root.foreground
        }
        MonoBadge {
            id: key_cap
            anchors.verticalCenter: parent.verticalCenter
            height: 18
            text: qsTr("Enter")
            color: root.foreground
            border_color: Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, 0.5)
        }
    }
    ClickArea {
        id: area
        objectName: "big_area"
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
