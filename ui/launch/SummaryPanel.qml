pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Before DayZ starts": the launch's findings, one row each, and the way on:
// cancel, the primary action, or launching without the mods to download.
// Everything comes from ServerPanelsBridge and goes back through it.
Panel {
    id: root

    readonly property int blocker: ServerPanelsBridge.summary_count
    readonly property bool blocked: blocker >= 0
    readonly property int mode: ServerPanelsBridge.summary_action

    function answer(choice) {
        ServerPanelsBridge.summary_choice(choice);
    }

    title: qsTr("Before DayZ starts")
    subtitle: ServerPanelsBridge.panel_title + " · " + ServerPanelsBridge.panel_subtitle
    card_max_width: 640
    note: ServerPanelsBridge.summary_note === SummaryNote.StaysOpen
          ? qsTr("The summary stays open after Store page, Install in Steam or Update in Steam: launch when you're done.")
          : ServerPanelsBridge.summary_note === SummaryNote.MakeAutomatic
            ? qsTr("Make this automatic in Edit server or Settings.")
            : ""

    onClose: answer(SummaryAnswer.Cancel)
    onConfirm: {
        if (!root.blocked)
            answer(SummaryAnswer.Go);
    }

    Repeater {
        model: ServerPanelsBridge.findings

        // The row draws the separator above it itself: a column around each
        // row was one more layout to lay out in the frame the summary opens.
        delegate: FindingRow {
            id: entry
            required property int index
            required property finding record

            objectName: "summary_row"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            separated: entry.index > 0
            finding: entry.record
            view: root.body_view
            // A QObject, which is what Qt 6.4's compiled bindings can
            // take from a method (ServerPanelsBridge.finding_items).
            items: ServerPanelsBridge.finding_items(entry.index) // qmllint disable type
            // A stopped launch offers no fix that would start DayZ.
            fix_offered: root.mode !== SummaryVerdict.FixAndLaunch && !root.blocked
            onSteam_action_clicked: ServerPanelsBridge.open_finding_link(entry.index)
            onPassword_entered: {
                if (!root.blocked)
                    root.answer(SummaryAnswer.Go);
            }
            onFix_mods_clicked: root.answer(SummaryAnswer.Go)
        }
    }

    footer: [
        Button {
            objectName: "summary_cancel"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: root.answer(SummaryAnswer.Cancel)
        },
        // The stopped Launch and Launch without them are made only while
        // they show: most summaries show neither, and a button is a good part
        // of the frame the summary opens in.
        BoundLoader {
            active: root.blocked
            visible: active
            sourceComponent: Component {
                Button {
                    objectName: "summary_blocked"
                    enabled: false
                    text: qsTr("Launch")
                    disabled_note: qsTr("stopped: {}").replace(
                                       "{}", Says.says_launch_readiness(ServerPanelsBridge.summary_blocker_finding))
                }
            }
        },
        BoundLoader {
            active: !root.blocked && root.mode === SummaryVerdict.FixAndLaunch
            visible: active
            sourceComponent: Component {
                Button {
                    objectName: "summary_without"
                    text: qsTr("Launch without them")
                    onClicked: root.answer(SummaryAnswer.WithoutMods)
                }
            }
        },
        Button {
            objectName: "summary_primary"
            visible: !root.blocked
            primary: true
            icon: root.mode === SummaryVerdict.LaunchAnyway || root.mode === SummaryVerdict.FixAndLaunch ? "" : "play-o"
            badge: qsTr("Enter")
            text: root.mode === SummaryVerdict.FixAndLaunch ? qsTr("Fix and launch")
                : root.mode === SummaryVerdict.JoinQueue ? qsTr("Join the queue")
                : root.mode === SummaryVerdict.LaunchAnyway ? qsTr("Launch anyway")
                : qsTr("Launch")
            onClicked: root.answer(SummaryAnswer.Go)
        }
    ]
}
