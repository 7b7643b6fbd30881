pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The 24 px band along the foot of the Servers page: the window's status
// words, the notice of a server being joined without saving it, the refresh
// state, the refresh interval,
// the sort order and, at the right, the program's version. It takes no
// input; the task bar takes its place while tasks run.
Rectangle {
    id: root

    // The window is wider than 1100 and 1300 px.
    property bool wide: true
    property bool wide_1300: true

    readonly property string join_name: JoinPanelBridge.joining_name
    readonly property task launch: ListBridge.launch_status
    // A server joined without being saved is the launch's subject with no id.
    readonly property bool joining: launch.step !== LaunchPhase.None && launch.subject_id === 0 && join_name !== ""


    implicitHeight: 24
    color: ThemeColours.surface_header

    Rectangle {
        objectName: "status_line_rule"
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    RowLayout {
        objectName: "status_line_row"
        x: 16
        width: root.width - 32
        height: 24
        spacing: 16

        StatusWords {
            objectName: "status_words"
            Layout.preferredHeight: 24
        }

        BoundLoader {
            objectName: "join_notice_slot"
            active: root.joining
            visible: active
            // A long server name gives way first: the notice is cut at the
            // slot's end, never over the cells after it.
            clip: true
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: 0
            sourceComponent: Row {
                objectName: "join_notice"
                spacing: 4
                height: 24
                Icon {
                    y: (24 - 13) / 2
                    name: "refresh"
                    size: 13
                    color: ThemeColours.text_muted
                }
                ServersStatusText {
                    quiet: false
                    text: Words.words_fill(qsTranslate("MainWindow", "Joining {}, not saved: {}"),
                                            [root.join_name, Launching.launching_progress(root.launch)])
                }
            }
        }

        BoundLoader {
            objectName: "refresh_state_slot"
            sourceComponent: RefreshState {
                objectName: "refresh_state"
                checking_count: ListBridge.checking_count
                next_refresh_at: ListBridge.refresh_seconds
                clock_seconds: ListViewBridge.clock
            }
        }

        BoundLoader {
            objectName: "refresh_interval_slot"
            active: root.wide_1300 && ListBridge.checking_count === 0
            visible: active
            sourceComponent: RefreshInterval {
                objectName: "refresh_interval"
                interval: ListViewBridge.refresh_interval
            }
        }

        BoundLoader {
            objectName: "sort_line_slot"
            active: root.wide
            visible: active
            sourceComponent: SortLine {
                objectName: "sort_line"
                sort_key: ListBridge.sort_order
                descending: ListBridge.sort_descending
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        ServersStatusText {
            objectName: "version_text"
            Layout.minimumWidth: Math.ceil(implicitWidth)
            text: App.version
        }
    }
}
