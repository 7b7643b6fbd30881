pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A plain button of the Settings rows: an icon, a label or both in a
// 28 px bordered box, the hover fill and a tip. An icon alone makes a
// 28 × 28 square; a label makes it at least 72 px wide. An inactive button
// shows at 0.55, without the hover fill, and takes no clicks.
Rectangle {
    id: root

    property string icon: ""
    property string text: ""
    property string tip: ""
    property bool active: true

    signal clicked

    readonly property bool icon_only: text === ""

    implicitHeight: 28
    implicitWidth: icon_only ? 28 : Math.max(72, content.implicitWidth + 24)
    Layout.preferredWidth: implicitWidth
    Layout.minimumWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Layout.preferredHeight: 28

    opacity: active ? 1 : 0.55
    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: active && area.containsMouse ? ThemeColours.hover : ThemeColours.surface

    Row {
        id: content
        anchors.centerIn: parent
        height: 28
        spacing: 6

        Icon {
            visible: root.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 16
            color: ThemeColours.text
        }
        Text {
            visible: !root.icon_only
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

    ClickArea {
        id: area
        anchors.fill: parent
        enabled: root.active
        tip: root.tip
        onClicked: root.clicked()
    }
}
