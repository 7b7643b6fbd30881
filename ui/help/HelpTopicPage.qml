pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// One open help topic: every topic down the left, the open one marked, and
// the topic's title and blocks in a column that scrolls.
Item {
    id: root

    Column {
        objectName: "topic_list"
        y: 12
        width: 220
        spacing: 2

        Repeater {
            model: HelpBridge.topics
            TopicRow {
                required property helpTopic record
                topic: record
            }
        }
    }
    Rectangle {
        x: 219
        width: 1
        height: root.height
        color: ThemeColours.hover
    }

    Flickable {
        id: flick
        objectName: "topic_view"
        x: 220
        width: Math.max(0, root.width - 220)
        height: root.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: Math.max(width, content.implicitWidth + 64)
        contentHeight: content.implicitHeight + 52
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: flick.contentHeight > flick.height ? QQC.ScrollBar.AlwaysOn
                                                       : QQC.ScrollBar.AlwaysOff
        }
        QQC.ScrollBar.horizontal: QQC.ScrollBar {
            policy: flick.contentWidth > flick.width ? QQC.ScrollBar.AlwaysOn
                                                     : QQC.ScrollBar.AlwaysOff
        }

        Column {
            id: content
            x: 32
            y: 20
            width: Math.max(0, flick.width - 64
                            - (flick.contentHeight > flick.height ? 14 : 0))
            spacing: 8

            Text {
                objectName: "topic_title"
                width: content.width
                text: HelpBridge.page_title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: "Inter"
                font.pixelSize: 18
                font.weight: Font.Bold
                color: ThemeColours.text
            }
            Repeater {
                model: HelpBridge.blocks
                BlockRow {
                    required property helpBlock record
                    width: content.width
                    block: record
                }
            }
        }
    }
}
