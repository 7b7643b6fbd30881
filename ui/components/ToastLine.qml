pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The transient notice in a page's bottom bar: a warning's icon in the
// danger colour, any other notice's tick in the success colour, and the
// notice's sentence. Shown only while a notice is on. In a bar short of
// room the sentence is cut at its end, down to a few words.
Item {
    id: root

    visible: App.toast_kind !== ToastKind.None
    implicitWidth: 13 + 4 + toast_text.implicitWidth
    implicitHeight: 24

    Layout.fillWidth: true
    Layout.maximumWidth: Math.ceil(implicitWidth)
    Layout.minimumWidth: 13 + 4 + Math.min(toast_text.implicitWidth, 48)

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        name: App.toast_failed ? "warn" : "tick"
        size: 13
        color: App.toast_failed ? ThemeColours.danger : ThemeColours.success
    }
    Text {
        id: toast_text
        objectName: "toast_line_text"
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
