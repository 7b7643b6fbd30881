pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The transient notice in a page's bottom bar: a warning's icon in the
// danger colour, any other notice's tick in the success colour, and the
// notice's sentence. Shown only while a notice is on.
Row {
    visible: App.toast_kind !== ToastKind.None
    spacing: 4

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        name: App.toast_failed ? "warn" : "tick"
        size: 13
        color: App.toast_failed ? ThemeColours.danger : ThemeColours.success
    }
    Text {
        objectName: "toast_line_text"
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: App.toast_message
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text
    }
}
