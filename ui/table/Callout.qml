pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The outlined notice box of the server details: an icon and a bold title,
// and an explanation under them, in a neutral, warning or error tone. Its
// user passes every text already translated; they are shown as plain text.
Rectangle {
    id: root

    property string title: ""
    property string body: ""
    // An icon of the icon set; empty gives the tone's own.
    property string icon: ""
    property bool neutral: false
    property bool warning: false

    // Neutral wins over warning.
    readonly property int tone: neutral ? NoticeTone.Neutral : warning ? NoticeTone.Warning
                                                                      : NoticeTone.Error
    readonly property color tone_colour: tone === NoticeTone.Neutral ? ThemeColours.text
                                       : tone === NoticeTone.Warning ? ThemeColours.warning
                                       : ThemeColours.danger
    readonly property color border_colour: tone === NoticeTone.Neutral ? ThemeColours.hover
                                         : tone === NoticeTone.Warning ? ThemeColours.warning
                                         : WindowTheme.light ? "#CC3645" : "#DB5C5C"
    readonly property real content_width: Math.max(0, width - 24)

    // The title counts as one line; the body as wrapped at the box's width.
    implicitHeight: 8 + Math.max(16, title_metrics.height) + 2
                    + (body_text.visible ? body_text.implicitHeight : 0) + 2 + 8
    color: "transparent"
    radius: 8
    border.width: 1
    border.color: border_colour

    TextMetrics {
        id: title_metrics
        font: title_text.font
        text: root.title
    }

    Column {
        x: 12
        y: 8
        width: root.content_width
        spacing: 2

        Row {
            spacing: 6
            width: root.content_width

            Icon {
                objectName: "callout_icon"
                anchors.verticalCenter: parent.verticalCenter
                name: root.icon !== "" ? root.icon : root.tone === NoticeTone.Neutral ? "maint" : "warn"
                size: 16
                color: root.tone_colour
            }
            Text {
                id: title_text
                objectName: "callout_title"
                width: Math.max(0, root.content_width - 22)
                wrapMode: Text.WordWrap
                text: root.title
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: root.tone_colour
            }
        }
        Text {
            id: body_text
            objectName: "callout_body"
            width: root.content_width
            visible: root.body !== ""
            wrapMode: Text.WordWrap
            text: root.body
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
    }
}
