pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The line over a saved copy of the list: Discover can't be reached, how
// old the copy is, that players and ping are still live, and Try again;
// while a fetch runs, that it runs, with the sync's bar, and Try again
// waits for its end.
Rectangle {
    id: root

    property int list_age_s: -1
    property bool fetching: false
    property string host: ""

    signal try_again

    // The directory's sync, as the Discover service posts it.
    TaskRow {
        id: sync
        tasks: TasksBridge.tasks
        task_id: TaskKind.DiscoverSync
    }

    height: 40
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: ThemeColours.warning

    RowLayout {
        x: 12
        width: root.width - 24
        height: root.height
        spacing: 8
        Icon {
            Layout.alignment: Qt.AlignVCenter
            name: "warn"
            size: 16
            color: ThemeColours.warning
        }
        Text {
            objectName: "notice_text"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: DiscoverScreenRules.notice_text(root.list_age_s, root.fetching, root.host)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
        TaskLine {
            objectName: "notice_sync_line"
            visible: TaskRules.running(sync.task)
            Layout.alignment: Qt.AlignVCenter
            form: TaskLine.BarOnly
            bar_width: 120
            beside: TaskLine.Nothing
            task: sync.task
        }
        Button {
            objectName: "try_again_button"
            Layout.alignment: Qt.AlignVCenter
            compact: true
            icon: "refresh"
            text: qsTranslate("DiscoverScreen", "Try again")
            enabled: !root.fetching
            onClicked: root.try_again()
        }
    }
}
