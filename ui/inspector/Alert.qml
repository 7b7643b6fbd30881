pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The details panel's notice box: a border in the tone's colour, an icon and
// a bold title in the first row, the explanation below and, as the last row,
// whatever buttons its user places inside. `tone` is a NoticeTone. A
// dismissable box ends its first row with a close control; dismissing only
// reports it, the user removes the box.
// With `indent_body` the text and the buttons stand in a column beside the
// icon instead of under it (the look of the panel's plain notices).
Rectangle {
    id: root

    property int tone: NoticeTone.Error
    property string icon: ""
    property string title: ""
    property string text: ""
    property bool dismissable: false
    property bool indent_body: false

    default property alias buttons: extra.data

    signal dismissed

    readonly property color accent_colour: tone === NoticeTone.Neutral ? ThemeColours.text
                                         : tone === NoticeTone.Warning ? ThemeColours.warning
                                         : ThemeColours.danger
    readonly property color border_colour: tone === NoticeTone.Neutral ? ThemeColours.hover
                                         : tone === NoticeTone.Warning ? ThemeColours.warning
                                         : (WindowTheme.light ? "#CC3645" : "#DB5C5C")
    readonly property real body_x: indent_body ? 22 : 0

    implicitHeight: column.implicitHeight + 16
    height: implicitHeight
    color: "transparent"
    radius: 8
    border.width: 1
    border.color: border_colour

    Column {
        id: column
        x: 12
        y: 8
        width: root.width - 24
        spacing: 2

        Item {
            id: first_row
            width: column.width
            height: Math.max(16, title_text.implicitHeight, root.dismissable ? 20 : 0)

            Icon {
                objectName: "alert_icon"
                y: root.indent_body ? 0 : (first_row.height - height) / 2
                name: root.icon
                color: root.accent_colour
            }

            Text {
                id: title_text
                objectName: "alert_title"
                x: 22
                width: first_row.width - 22 - (root.dismissable ? 26 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: root.accent_colour
            }

            BoundLoader {
                objectName: "alert_close"
                active: root.dismissable
                visible: active
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Item {
                    width: 20
                    height: 20

                    Rectangle {
                        anchors.fill: parent
                        radius: 4
                        color: close_area.containsMouse ? ThemeColours.hover : "transparent"
                    }
                    Icon {
                        x: 4
                        y: 4
                        name: "close"
                        size: 12
                        color: ThemeColours.text_secondary
                    }
                    ClickArea {
                        id: close_area
                        objectName: "alert_close_area"
                        anchors.fill: parent
                        tip: qsTr("Dismiss until DayZ crashes again")
                        onClicked: root.dismissed()
                    }
                }
            }
        }

        Text {
            objectName: "alert_text"
            x: root.body_x
            width: column.width - root.body_x
            visible: root.text !== ""
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 12
            font.weight: Font.Normal
            color: ThemeColours.text_secondary
        }

        Item {
            id: extra
            x: root.body_x
            width: column.width - root.body_x
            height: childrenRect.height
            visible: childrenRect.height > 0
        }
    }
}
