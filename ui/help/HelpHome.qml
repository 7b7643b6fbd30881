pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Tarnik

// The Help home: the topics as cards in rows, two quick fixes that lead to
// Fix Bugs and to Repair all, and the way to the maker's Discord.
Item {
    id: root

    signal fix_bugs
    signal repair_all
    signal open_discord

    readonly property int columns: HelpRules.topic_columns(root.width)

    // Opaque, in the page's colour: the software renderer gathers the area
    // of every node that changes and isn't opaque into one dirty region, and
    // the search puts the whole body away or brings it back at a keystroke.
    Rectangle {
        anchors.fill: parent
        color: ThemeColours.page_background
    }

    Flickable {
        id: flick
        objectName: "help_home_view"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: column.implicitHeight
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: flick.contentHeight > flick.height ? QQC.ScrollBar.AlwaysOn
                                                       : QQC.ScrollBar.AlwaysOff
        }

        Column {
            id: column
            objectName: "help_home_column"
            x: 20
            width: HelpRules.column_width(root.width)

            Item {
                width: 1
                height: 16
            }
            SectionHeading {
                width: column.width
                height: 32
                text: qsTranslate("HelpScreen", "Topics")
            }
            // Rows of cards, `columns` to a row, left-aligned.
            Grid {
                objectName: "topic_cards"
                columns: root.columns
                spacing: 8

                Repeater {
                    model: HelpBridge.topics
                    TopicCard {
                        required property helpTopic record
                        topic: record
                    }
                }
            }
            Item {
                width: 1
                height: 32
            }
            SectionHeading {
                width: column.width
                height: 32
                text: qsTranslate("HelpScreen", "Something not working?")
            }
            RowLayout {
                objectName: "quick_fixes"
                width: column.width
                spacing: 8

                QuickFix {
                    objectName: "quick_fix_bugs"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    title: qsTranslate("HelpScreen", "DayZ won't start, or keeps crashing")
                    note: qsTranslate("HelpScreen", "Opens Maintenance, shows what the last crash pointed at, and asks you to confirm Fix Bugs.")
                    label: qsTranslate("HelpScreen", "Fix Bugs…")
                    icon: "maint"
                    onClicked: root.fix_bugs()
                }
                QuickFix {
                    objectName: "quick_repair_all"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    title: qsTranslate("HelpScreen", "A mod is stuck")
                    note: qsTranslate("HelpScreen", "Opens Mods and runs Repair all: checks every installed mod's files and downloads what's damaged.")
                    label: qsTranslate("HelpScreen", "Repair all")
                    icon: "mods"
                    onClicked: root.repair_all()
                }
            }
            // The link and the words after it join up (their comma needs no
            // space before it); the question stands 4 px before the link.
            Row {
                objectName: "still_stuck"
                topPadding: 12
                bottomPadding: 16
                spacing: 0

                Text {
                    rightPadding: 4
                    text: qsTranslate("HelpScreen", "Still stuck?")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text_secondary
                }
                TextLink {
                    objectName: "discord_link"
                    text: qsTranslate("HelpScreen", "Ask in the Tarnik Discord")
                    font.pixelSize: 13
                    color: WindowTheme.accent
                    onClicked: root.open_discord()
                }
                Text {
                    text: qsTranslate("HelpScreen", ", with your Install ID from Maintenance.")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text_secondary
                }
            }
        }
    }
}
