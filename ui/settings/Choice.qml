pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Settings page's closed drop-down: the chosen option's label and a
// chevron in a field's box. It holds no options: a click tells the owner,
// which opens the settings choice menu under it.
Rectangle {
    id: root

    property string text: ""

    signal clicked

    implicitWidth: 220
    implicitHeight: 28
    radius: 4
    color: ThemeColours.surface
    border.width: 1
    border.color: ThemeColours.border

    Text {
        objectName: "choice_label"
        x: 8
        width: root.width - 8 - 8 - 13 - 8
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
    }

    Icon {
        x: root.width - 8 - 13
        y: (28 - 13) / 2
        name: "chev"
        size: 13
        color: ThemeColours.text_muted
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: root.clicked()
    }
}
