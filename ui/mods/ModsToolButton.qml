pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A button of the Mods toolbar: its icon, its label (unless the window is
// narrow and the button `collapses` to a 28 px square) and a muted note.
// Disabled, it keeps its colours and takes no hover and no click; its user
// dims it.
Rectangle {
    id: root

    property string icon: ""
    property string label: ""
    property string note: ""
    property string hint: ""
    // The window is wider than 1100 px.
    property bool wide: true
    property bool collapses: true

    signal clicked

    readonly property bool label_shown: (wide || !collapses) && label !== ""
    readonly property bool hovered: enabled && area.containsMouse

    implicitHeight: 28
    implicitWidth: label_shown ? Math.max(72, content.implicitWidth + 24) : 28
    Layout.preferredWidth: implicitWidth
    Layout.minimumWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Layout.preferredHeight: 28
    Layout.alignment: Qt.AlignVCenter

    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: hovered ? ThemeColours.hover : ThemeColours.surface

    Row {
        id: content
        anchors.centerIn: parent
        height: parent.height
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 16
            color: ThemeColours.text
        }
        Text {
            objectName: "tool_label"
            visible: root.label_shown
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Text {
            objectName: "tool_note"
            visible: root.note !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.note
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
    }

    ClickArea {
        id: area
        anchors.fill: parent
        enabled: root.enabled
        tip: root.hint !== "" ? root.hint : (root.label_shown ? "" : root.label)
        onClicked: root.clicked()
    }
}
