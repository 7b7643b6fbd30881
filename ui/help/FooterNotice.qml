pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The program's transient notice in a page's foot: a tick, or a warning
// for a failure, and its words on one line.
Row {
    id: root

    spacing: 4

    Icon {
        objectName: "notice_icon"
        anchors.verticalCenter: parent.verticalCenter
        name: App.toast_failed ? "warn" : "tick"
        size: 13
        color: App.toast_failed ? ThemeColours.danger : ThemeColours.success
    }
    Text {
        objectName: "notice_text"
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: App.toast_message
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text
    }
}
