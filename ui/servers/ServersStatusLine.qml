import QtQuick
import QtQuick.Layouts
import Tarnik

// The 24 px band along the foot of the Servers page: the window's status
// words, the notice of a server being joined without saving it, the result
// of the last list action or else the refresh state, the refresh interval,
// the sort order and, at the right, the program's version. It takes no
// input; the task bar takes its place while tasks run.
Rectangle {
    id: root

    // The main window; the shell's layer leaves it to the item's window.
    property var main_window: Window.window
    readonly property ServersWindow view: ServersWindow {
        window: root.main_window
    }

    readonly property int outcome: typeof ServerPanelsBridge !== "undefined"
                                   && ServerPanelsBridge.outcome !== undefined
                                   ? ServerPanelsBridge.outcome : 0
    readonly property string join_name: typeof JoinPanelBridge !== "undefined"
                                        && JoinPanelBridge.join_name !== undefined
                                        ? JoinPanelBridge.join_name : ""
    readonly property var launch: view.launch_status
    readonly property int launch_phase: launch && launch.phase !== undefined ? launch.phase : 0
    // The launch's target: 0 while a server is joined without being saved.
    readonly property int launch_target: launch && launch.server_id !== undefined
                                         ? launch.server_id : -1
    readonly property bool joining: launch_phase > 0 && launch_target === 0 && join_name !== ""
    readonly property int clock_seconds: ListViewBridge.clock_seconds !== undefined
                                         ? ListViewBridge.clock_seconds : ListViewBridge.clock
    readonly property int refresh_interval: ListViewBridge.refresh_interval

    // Fills the placeholders %1, %2, ... in one pass, so that a server's
    // name that holds a placeholder stays as it is.
    function fill(format, values) {
        return format.replace(/%(\d)/g, (whole, digit) => {
            const i = Number(digit) - 1;
            return i >= 0 && i < values.length ? String(values[i]) : whole;
        });
    }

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

        Loader {
            objectName: "status_words_slot"
            Layout.preferredHeight: 24
            sourceComponent: ScreenComponents.component("StatusWords")
            visible: item !== null
        }

        Loader {
            objectName: "join_notice_slot"
            active: root.joining
            visible: active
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
                    text: root.fill(qsTranslate("MainWindow", "Joining %1, not saved: %2"),
                                    [root.join_name, Launching.launching_progress(root.launch)])
                }
            }
        }

        Loader {
            id: outcome_slot
            objectName: "outcome_slot"
            active: root.outcome > 0
            visible: active
            Layout.preferredHeight: 24
            sourceComponent: ScreenComponents.component("Outcome")
            onLoaded: if ("kind" in item) item.kind = Qt.binding(() => root.outcome)
        }

        Loader {
            objectName: "refresh_state_slot"
            active: root.outcome === 0
            visible: active
            sourceComponent: RefreshState {
                objectName: "refresh_state"
                checking_count: root.view.checking_count
                next_refresh_at: root.view.next_refresh_at
                clock_seconds: root.clock_seconds
            }
        }

        Loader {
            objectName: "refresh_interval_slot"
            active: root.view.width > 1300 && root.view.checking_count === 0
            visible: active
            sourceComponent: RefreshInterval {
                objectName: "refresh_interval"
                interval: root.refresh_interval
            }
        }

        Loader {
            objectName: "sort_line_slot"
            active: root.view.wide
            visible: active
            sourceComponent: SortLine {
                objectName: "sort_line"
                sort_key: root.view.sort_key
                descending: root.view.sort_descending
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        ServersStatusText {
            objectName: "version_text"
            text: root.view.version_text
        }
    }
}
