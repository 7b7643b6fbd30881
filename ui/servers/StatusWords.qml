pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The short status line that every page's foot starts with: DayZ has just
// crashed ("See why", "Dismiss"), a Steam account switch waits for Steam,
// Steam isn't running or nobody is signed in, an update is ready ("Restart
// and update"). Each segment exists only while its fact holds; with none,
// the line is empty.
Row {
    id: root

    readonly property bool crash: App.crash_notice_shown
    readonly property bool switching: App.switching_to !== ""
    readonly property bool steam_missing: !switching && App.steam_state !== SteamState.SignedIn
    readonly property bool update_ready: App.ready_version !== ""

    spacing: 16

    component Words: Text {
        height: root.height
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.Normal
        color: ThemeColours.text_secondary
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
        y: (root.height - 13) / 2
    }

    BoundLoader {
        objectName: "status_crash"
        active: root.crash
        visible: active
        height: root.height
        sourceComponent: Row {
            spacing: 4
            height: root.height
            Mark {
                name: "warn"
                color: ThemeColours.danger
            }
            Words {
                text: qsTr("DayZ closed unexpectedly")
                color: ThemeColours.danger
            }
            Words {
                text: "·"
                color: ThemeColours.danger
            }
            Link {
                objectName: "status_see_why"
                text: qsTr("See why")
                color: ThemeColours.danger
                onClicked: App.show_crash_details()
            }
            Words {
                text: "·"
                color: ThemeColours.danger
            }
            Link {
                objectName: "status_dismiss"
                text: qsTr("Dismiss")
                color: ThemeColours.danger
                onClicked: App.dismiss_crash()
            }
        }
    }

    BoundLoader {
        objectName: "status_switching"
        active: root.switching
        visible: active
        height: root.height
        sourceComponent: Row {
            spacing: 4
            height: root.height
            Mark {
                name: "refresh"
                color: ThemeColours.text_muted
            }
            Words {
                text: qsTr("Switching to {}: waiting for Steam to sign in…")
                      .replace("{}", () => App.switching_to)
            }
        }
    }

    BoundLoader {
        objectName: "status_steam"
        active: root.steam_missing
        visible: active
        height: root.height
        sourceComponent: Row {
            spacing: 4
            height: root.height
            Mark {
                name: "steam"
                color: App.steam_state === SteamState.NotSignedIn
                       || App.steam_state === SteamState.NotAnswering ? ThemeColours.warning
                                                                      : ThemeColours.text_muted
            }
            Words {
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
        height: root.height
        sourceComponent: Row {
            spacing: 4
            height: root.height
            Mark {
                name: "up2"
                color: WindowTheme.accent
            }
            Words {
                text: qsTr("Tarnik {} is ready").replace("{}", () => App.ready_version)
            }
            Words {
                text: "·"
                color: ThemeColours.text_muted
            }
            Link {
                objectName: "status_restart"
                text: qsTr("Restart and update")
                color: WindowTheme.accent
                onClicked: App.notice_restart_and_update()
            }
        }
    }
}
