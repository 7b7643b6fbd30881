pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// "Insert a field at the cursor": one row per entry of the field
// catalogue. A click sends the row's token with the template's cursor and
// closes the list; it keeps nothing of its own.
Rectangle {
    id: root

    // The template area's cursor, in characters.
    property int cursor: 0

    width: 352
    height: 26 + list.count * 36 + 2
    color: WindowTheme.light ? "#F7F8FA" : "#2B2D30"
    border.width: 1
    border.color: WindowTheme.light ? "#DFE1E5" : "#43454A"
    radius: 4

    Rectangle {
        z: -1
        x: 2
        y: 3
        width: root.width
        height: root.height
        radius: root.radius
        color: WindowTheme.light ? Qt.rgba(0, 0, 0, 0x40 / 255) : Qt.rgba(0, 0, 0, 0x73 / 255)
    }

    Text {
        x: 12
        y: 1
        height: 26
        verticalAlignment: Text.AlignVCenter
        text: qsTranslate("OverlayScreen", "Insert a field at the cursor")
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_secondary
    }

    Repeater {
        id: list
        objectName: "field_rows"
        model: OverlayRules.field_catalogue

        Rectangle {
            id: row

            required property int index
            required property string example
            required property string label
            required property string token

            objectName: "field_row_" + index
            x: 1
            y: 27 + index * 36
            width: root.width - 2
            height: 36
            color: area.containsMouse ? (WindowTheme.light ? "#EBEBF0" : "#393B40") : "transparent"

            Column {
                x: 11
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    text: row.label
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text
                }
                Text {
                    text: OverlayRules.example_text(row.example)
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 11
                    color: ThemeColours.text_muted
                }
            }
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: row.token
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            ClickArea {
                id: area
                anchors.fill: parent
                onClicked: {
                    OverlayBridge.insert_field(row.token, root.cursor);
                    OverlayBridge.fields_open = false;
                }
            }
        }
    }
}
