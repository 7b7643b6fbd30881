pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The program's transient notice in a page's foot: a tick, or a warning
// for a failure, and its words on one line, cut at their end in a foot
// short of room.
Item {
    id: root

    implicitWidth: 13 + 4 + notice_text.implicitWidth
    implicitHeight: 24

    Layout.fillWidth: true
    Layout.maximumWidth: Math.ceil(implicitWidth)
    Layout.minimumWidth: 13 + 4 + Math.min(notice_text.implicitWidth, 48)

    Icon {
        objectName: "notice_icon"
        anchors.verticalCenter: parent.verticalCenter
        name: App.toast_failed ? "warn" : "tick"
        size: 13
        color: App.toast_failed ? ThemeColours.danger : ThemeColours.success
    }
    Text {
        id: notice_text
        objectName: "notice_text"
        x: 13 + 4
        width: Math.max(0, root.width - x)
        height: 24
        anchors.verticalCenter: parent.verticalCenter
        verticalAlignment: Text.AlignVCenter
        text: App.toast_message
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text
    }
}
