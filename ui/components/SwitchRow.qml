pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A setting that is on or off: its title with a note under it, and a
// switch at the right end. A click anywhere on the row reports the state
// asked for; the owner stores it and binds `checked` back, so the switch
// never shows a state its owner didn't accept.
Item {
    id: root

    property string title: ""
    // The second line under the title; none while empty.
    property string note: ""
    property bool checked: false

    signal toggled(bool wanted)

    readonly property bool hovered: area.containsMouse

    implicitWidth: texts.implicitWidth + 16 + track.width
    implicitHeight: Math.max(texts.implicitHeight + 24, 44)

    Column {
        id: texts
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - track.width - 16)
        spacing: 2

        Text {
            objectName: "switch_title"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Text {
            objectName: "switch_note"
            visible: root.note !== ""
            width: parent.width
            text: root.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
    }

    // The switch: a track with its knob at the end that is on.
    Rectangle {
        id: track
        objectName: "switch_track"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 18
        radius: 9
        color: root.checked ? WindowTheme.accent_fill
             : root.hovered ? ThemeColours.border : ThemeColours.hover
        border.width: root.checked ? 0 : 1
        border.color: ThemeColours.border

        Rectangle {
            x: root.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            radius: 6
            color: root.checked ? WindowTheme.on_accent : ThemeColours.surface
            border.width: root.checked ? 0 : 1
            border.color: ThemeColours.border
        }
    }

    ClickArea {
        id: area
        objectName: "switch_area"
        anchors.fill: parent
        Accessible.role: Accessible.CheckBox
        Accessible.name: root.title
        Accessible.checked: root.checked
        onClicked: root.toggled(!root.checked)
    }
}
