pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Mods screen's body when it can't show the list: an icon, a title, a
// sentence and the buttons that lead on, in one column centred in the body.
// The reading-error and the empty states both take this shape.
Item {
    id: root

    property string icon: ""
    property color icon_colour: ThemeColours.text_muted
    property string title: ""
    property string explanation: ""
    default property alias buttons: button_row.data

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.max(0, Math.min(440, root.width - 40))
        spacing: 12

        Icon {
            objectName: "state_icon"
            Layout.alignment: Qt.AlignHCenter
            name: root.icon
            size: 44
            weight: 1.4
            color: root.icon_colour
        }
        Text {
            objectName: "state_title"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: ThemeColours.text
        }
        Text {
            objectName: "state_explanation"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.explanation
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text_secondary
        }
        Row {
            id: button_row
            objectName: "state_buttons"
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
        }
    }
}
