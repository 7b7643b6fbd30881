pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Mods details' big button: filled with the accent, or quiet (no fill,
// the hover colour under the pointer), with an icon, a bold label and an
// optional size after it.
Rectangle {
    id: root

    property string icon: ""
    property string label: ""
    property bool quiet: false
    property string detail: ""
    readonly property color content: quiet ? WindowTheme.accent : WindowTheme.on_accent

    signal clicked

    implicitHeight: 28
    radius: 8
    border.width: 1
    border.color: WindowTheme.accent_fill
    color: !quiet ? WindowTheme.accent_fill : area.containsMouse ? ThemeColours.hover : "transparent"

    Row {
        anchors.centerIn: parent
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            color: root.content
        }
        Text {
            objectName: "button_label"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.Bold
            color: root.content
        }
        BoundLoader {
            objectName: "button_detail"
            active: root.detail.length > 0
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Text {
                text: "· " + root.detail
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 13
                color: root.content
            }
        }
    }

    ClickArea {
        id: area
        objectName: "button_area"
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
