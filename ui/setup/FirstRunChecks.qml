pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Step 2: what the PC check found, one line each (placeholders while it
// runs).
Column {
    id: root

    spacing: 6

    Repeater {
        model: SetupBridge.check_lines
        delegate: Rectangle {
            id: line
            required property checkLine record

            objectName: "check_line"
            width: root.width
            height: texts.implicitHeight + 16
            radius: 6
            color: ThemeColours.hover

            Icon {
                x: 10
                y: 9
                name: FirstRunRules.check_icon(line.record.kind, line.record.state)
                size: 18
                color: line.record.state === CheckState.Checking ? WindowTheme.accent
                       : line.record.state === CheckState.Found ? ThemeColours.success
                                                                : ThemeColours.text_muted
            }
            Column {
                id: texts
                x: 38
                y: 8
                width: line.width - 48
                spacing: 2
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: CheckWords.check_words_pc_check(line.record)
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: ThemeColours.text
                }
                BoundLoader {
                    readonly property string detail: CheckWords.check_words_line(line.record)
                    active: detail !== ""
                    width: parent.width
                    sourceComponent: Text {
                        wrapMode: Text.Wrap
                        text: CheckWords.check_words_line(line.record)
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_secondary
                    }
                }
            }
        }
    }
}
