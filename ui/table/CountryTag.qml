pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Where a server is: its flag in a thin frame when the flag table has one
// (`flag_index` not negative), otherwise its two-letter code in an outlined
// pill. Parents centre it by its height, 15 px with a flag and 14 without.
// Only the one shown is made: a table row has a tag, made for every row
// that scrolls in.
Item {
    id: root

    property string code: ""
    property int flag_index: -1

    readonly property bool flagged: flag_index >= 0

    implicitWidth: flagged ? 20 : pill_slot.width
    implicitHeight: flagged ? 15 : 14
    width: implicitWidth
    height: implicitHeight

    BoundLoader {
        active: root.flagged
        sourceComponent: FlagPicture {
            objectName: "country_flag"
            width: 20
            height: 15
            index: root.flag_index

            Rectangle {
                width: 20
                height: 15
                color: "transparent"
                radius: 1
                border.width: 1
                border.color: ThemeColours.hover
            }
        }
    }

    BoundLoader {
        id: pill_slot
        active: !root.flagged
        sourceComponent: Rectangle {
            objectName: "country_pill"
            width: pill_text.implicitWidth + 6
            height: 14
            color: "transparent"
            radius: 4
            border.width: 1
            border.color: ThemeColours.hover

            Text {
                id: pill_text
                objectName: "country_code"
                x: 3
                y: (14 - height) / 2
                text: root.code
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.preferShaping: false
                color: ThemeColours.text_secondary
            }
        }
    }
}
