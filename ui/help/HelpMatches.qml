pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// The Help search's matches: how many topics mention the query, then one
// card per match; a card opens its topic.
Item {
    id: root

    Flickable {
        id: flick
        objectName: "help_matches_view"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: flick.contentHeight > flick.height ? QQC.ScrollBar.AlwaysOn
                                                       : QQC.ScrollBar.AlwaysOff
        }

        Column {
            id: column
            x: 20
            y: 16
            width: HelpRules.column_width(root.width)
            spacing: 8

            Caption {
                objectName: "match_count"
                width: column.width
                text: qsTranslate("HelpScreen", "%n topics mention “%1”", "", HelpBridge.matching_topics)
                      .arg(HelpBridge.query)
            }
            Repeater {
                model: HelpBridge.matches
                MatchRow {
                    required property helpMatch record
                    width: column.width
                    hit: record
                }
            }
        }
    }
}
