pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The refresh state of the status line: while a refresh runs, how many
// saved servers it is still asking; otherwise the seconds until the next
// automatic refresh, counted on the interface clock (never below 0).
Row {
    id: root

    property int checking_count: 0
    property int next_refresh_at: 0
    property int clock_seconds: 0

    function countdown_text() {
        const left = Math.max(0, Math.fround(root.next_refresh_at - root.clock_seconds));
        return qsTranslate("MainWindow", "{} s").replace("{}", () => String(Math.floor(left)));
    }

    spacing: 4
    height: 24

    Icon {
        y: (24 - 13) / 2
        name: "refresh"
        size: 13
        color: ThemeColours.text_muted
    }
    ServersStatusText {
        objectName: "checking_text"
        visible: root.checking_count > 0
        text: qsTranslate("MainWindow", "Checking %n servers…", "", root.checking_count)
    }
    ServersStatusText {
        objectName: "next_refresh_label"
        visible: root.checking_count === 0
        text: qsTranslate("MainWindow", "Next refresh in")
    }
    ServersStatusText {
        objectName: "next_refresh_value"
        visible: root.checking_count === 0
        quiet: false
        text: root.countdown_text()
    }
}
