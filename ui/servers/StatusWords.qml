pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The short status line that every page's foot starts with: DayZ has just
// crashed ("See why", "Dismiss"), a Steam account switch waits for Steam,
// Steam isn't running or nobody is signed in, an update is ready ("Restart
// and update"), or a downloaded update couldn't be installed (why, and
// "About", where the card offers Try again). Each segment exists only while
// its fact holds; with none,
// the line is empty. In a foot too narrow for everything, the line gives
// way: its words are cut at their end, its marks and links stay whole.
Item {
    id: root

    readonly property bool crash: App.crash_notice_shown
    readonly property bool switching: App.switching_to !== ""
    readonly property bool steam_missing: !switching && App.steam_state !== SteamState.SignedIn
    readonly property bool update_ready: App.ready_version !== ""
    readonly property bool update_failed: !update_ready && App.failed_update_version !== ""

    readonly property string see_why_text: qsTr("See why")
    readonly property string dismiss_text: qsTr("Dismiss")
    readonly property string restart_text: qsTr("Restart and update")
    readonly property string about_text: qsTr("About")

    // What each segment keeps when its words are cut away: its mark, and
    // its links with the dots before them.
    readonly property real dot_room: 4 + Math.ceil(dot_metrics.advanceWidth) + 4
    readonly property real crash_least: 13 + 4 + root.dot_room + Math.ceil(see_why_metrics.advanceWidth)
                                        + root.dot_room + Math.ceil(dismiss_metrics.advanceWidth)
    readonly property real mark_least: 13 + 4
    readonly property real update_least: 13 + 4 + root.dot_room + Math.ceil(restart_metrics.advanceWidth)
    readonly property real failed_least: 13 + 4 + root.dot_room + Math.ceil(about_metrics.advanceWidth)
    readonly property int shown_segments: (crash ? 1 : 0) + (switching ? 1 : 0) + (steam_missing ? 1 : 0)
                                          + (update_ready ? 1 : 0) + (update_failed ? 1 : 0)
    // The least room the line takes in a foot's layout.
    readonly property real least_width: (crash ? crash_least : 0) + (switching ? mark_least : 0)
                                        + (steam_missing ? mark_least : 0)
                                        + (update_ready ? update_least : 0)
                                        + (update_failed ? failed_least : 0)
                                        + Math.max(0, shown_segments - 1) * segments.spacing

    // Fills each "{}" in turn in one pass, so that a text put in never has
    // its own braces filled.
    function fill(format, values) {
        let i = 0;
        return format.replace(/\{\}/g, (whole) => i < values.length ? String(values[i++]) : whole);
    }

    implicitWidth: segments.implicitWidth
    implicitHeight: 24

    // In a foot's layout: as wide as its words, narrower down to its least
    // when the foot is short of room.
    Layout.fillWidth: true
    Layout.maximumWidth: Math.ceil(implicitWidth)
    Layout.minimumWidth: least_width

    component Words: Text {
        Layout.fillHeight: true
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.Normal
        color: ThemeColours.text_secondary
    }
    // The segment's sentence: the part that is cut first.
    component Sentence: Words {
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        Layout.minimumWidth: 0
        elide: Text.ElideRight
    }
    component Link: Words {
        id: link
        signal clicked
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: link.clicked()
        }
    }
    component Mark: Icon {
        size: 13
        Layout.alignment: Qt.AlignVCenter
    }
    component Metrics: TextMetrics {
        font.family: "Inter"
        font.pixelSize: 12
    }
    Metrics {
        id: dot_metrics
        text: "·"
    }
    Metrics {
        id: see_why_metrics
        text: root.see_why_text
    }
    Metrics {
        id: dismiss_metrics
        text: root.dismiss_text
    }
    Metrics {
        id: restart_metrics
        text: root.restart_text
    }
    Metrics {
        id: about_metrics
        text: root.about_text
    }

    RowLayout {
        id: segments
        width: root.width
        height: root.height
        spacing: 16

        BoundLoader {
            objectName: "status_crash"
            active: root.crash
            visible: active
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: root.crash_least
            sourceComponent: RowLayout {
                spacing: 4
                Mark {
                    name: "warn"
                    color: ThemeColours.danger
                }
                Sentence {
                    text: qsTr("DayZ closed unexpectedly")
                    color: ThemeColours.danger
                }
                Words {
                    text: "·"
                    color: ThemeColours.danger
                }
                Link {
                    objectName: "status_see_why"
                    text: root.see_why_text
                    color: ThemeColours.danger
                    onClicked: App.show_crash_details()
                }
                Words {
                    text: "·"
                    color: ThemeColours.danger
                }
                Link {
                    objectName: "status_dismiss"
                    text: root.dismiss_text
                    color: ThemeColours.danger
                    onClicked: App.dismiss_crash()
                }
            }
        }

        BoundLoader {
            objectName: "status_switching"
            active: root.switching
            visible: active
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: root.mark_least
            sourceComponent: RowLayout {
                spacing: 4
                Mark {
                    name: "refresh"
                    color: ThemeColours.text_muted
                }
                Sentence {
                    text: qsTr("Switching to {}: waiting for Steam to sign in…")
                          .replace("{}", () => App.switching_to)
                }
            }
        }

        BoundLoader {
            objectName: "status_steam"
            active: root.steam_missing
            visible: active
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: root.mark_least
            sourceComponent: RowLayout {
                spacing: 4
                Mark {
                    name: "steam"
                    color: App.steam_state === SteamState.NotSignedIn
                           || App.steam_state === SteamState.NotAnswering ? ThemeColours.warning
                                                                          : ThemeColours.text_muted
                }
                Sentence {
                    objectName: "status_steam_text"
                    text: App.steam_state === SteamState.NotAnswering ? qsTr("Steam is open, not answering")
                        : App.steam_state !== SteamState.NotRunning ? qsTr("Steam is open, not signed in")
                        : qsTr("Steam isn't running")
                }
            }
        }

        BoundLoader {
            objectName: "status_update"
            active: root.update_ready
            visible: active
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: root.update_least
            sourceComponent: RowLayout {
                spacing: 4
                Mark {
                    name: "up2"
                    color: WindowTheme.accent
                }
                Sentence {
                    text: qsTr("Tarnik {} is ready").replace("{}", () => App.ready_version)
                }
                Words {
                    text: "·"
                    color: ThemeColours.text_muted
                }
                Link {
                    objectName: "status_restart"
                    text: root.restart_text
                    color: WindowTheme.accent
                    onClicked: App.notice_restart_and_update()
                }
            }
        }

        BoundLoader {
            objectName: "status_update_failed"
            active: root.update_failed
            visible: active
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: root.failed_least
            sourceComponent: RowLayout {
                spacing: 4
                Mark {
                    name: "warn"
                    color: ThemeColours.danger
                }
                Sentence {
                    objectName: "status_update_failed_text"
                    text: root.fill(qsTr("The update to {} couldn't be installed: {}"),
                                    [App.failed_update_version, App.update_failure])
                    color: ThemeColours.danger
                }
                Words {
                    text: "·"
                    color: ThemeColours.danger
                }
                Link {
                    objectName: "status_update_about"
                    text: root.about_text
                    color: ThemeColours.danger
                    onClicked: Shell.go_to_page(Page.About)
                }
            }
        }
    }
}
