pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The 44 px title bar of the Identity, Maintenance, Backup and About screens.
// Items given to it stand at its right end.
Rectangle {
    id: root

    property string text: ""
    // Said after the title, smaller and grey; none while empty.
    property string subtitle: ""
    default property alias extras: extras_row.data

    implicitHeight: 44
    implicitWidth: title.implicitWidth + extras_row.implicitWidth + 24
    color: ThemeColours.surface_header

    Text {
        id: title
        anchors.left: parent.left
        anchors.leftMargin: 8
        width: Math.min(implicitWidth, extras_row.x - 16)
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 18
        font.weight: Font.Bold
        color: ThemeColours.text
    }

    Text {
        objectName: "page_subtitle"
        visible: root.subtitle !== ""
        anchors.left: title.right
        anchors.leftMargin: 12
        anchors.right: extras_row.left
        anchors.rightMargin: 8
        anchors.baseline: title.baseline
        text: root.subtitle
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }

    Row {
        id: extras_row
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }

    // The second surface: the rule that parts the header from the page.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: ThemeColours.hover
    }
}
