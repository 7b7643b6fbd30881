pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The plain button inside the details panel's notices ("Cancel", "Show
// Steam", "See why", "Open log"): an optional icon and a label, centred in a
// bordered box at least 72 px wide. It has no disabled look.
Rectangle {
    id: root

    property string icon: ""
    property string text: ""
    property string hint: ""

    signal clicked

    readonly property bool hovered: area.containsMouse

    implicitHeight: 28
    implicitWidth: Math.max(72, content.implicitWidth + 24)
    width: implicitWidth
    height: implicitHeight
    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: hovered ? ThemeColours.hover : ThemeColours.surface

    Row {
        id: content
        anchors.centerIn: parent
        height: 28
        spacing: 6

        BoundLoader {
            active: root.icon !== ""
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Icon {
                name: root.icon
                color: ThemeColours.text
            }
        }

        BoundLoader {
            active: root.text !== ""
            visible: active
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Text {
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: root.text
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 13
                font.weight: Font.Normal
                color: ThemeColours.text
            }
        }
    }

    ClickArea {
        id: area
        anchors.fill: parent
        tip: root.hint
        onClicked: root.clicked()
    }
}
