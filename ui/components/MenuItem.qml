pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A selectable row of a popup menu: an icon (or its empty place), the label,
// an optional badge and an optional grey hint at the end.
Rectangle {
    id: root

    property string text: ""
    property string icon: ""
    property string badge: ""
    property string hint: ""
    // The row is the current choice or the keyboard position.
    property bool highlighted: false
    property bool danger: false

    signal clicked

    readonly property color label_color: !enabled ? ThemeColours.text_muted
                                       : highlighted ? WindowTheme.accent
                                       : danger ? ThemeColours.danger
                                       : ThemeColours.text
    readonly property color icon_color: highlighted ? WindowTheme.accent
                                      : (danger && enabled) ? ThemeColours.danger
                                      : ThemeColours.text_muted

    implicitHeight: 28
    implicitWidth: row.implicitWidth + 16
    radius: 4
    color: highlighted ? WindowTheme.highlight
         : (area.containsMouse && enabled) ? ThemeColours.hover
         : "transparent"

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        Icon {
            visible: root.icon !== ""
            Layout.alignment: Qt.AlignVCenter
            name: root.icon
            size: 14
            color: root.icon_color
        }

        // Keeps the labels of rows with and without an icon aligned.
        Item {
            visible: root.icon === ""
            implicitWidth: 14
            implicitHeight: 14
        }

        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            color: root.label_color
        }

        MonoBadge {
            visible: root.badge !== ""
            Layout.alignment: Qt.AlignVCenter
            text: root.badge
        }

        Text {
            visible: root.hint !== ""
            Layout.alignment: Qt.AlignVCenter
            text: root.hint
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 11
            color: ThemeColours.text_muted
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
