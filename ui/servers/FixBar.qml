pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The mod-fix bar along the foot of the window: what the fix of a launch's
// mods does, in two lines, with its progress, the free-space warning, the
// task list behind Details and the next steps. Every press goes to the list
// service as a FixBarAction; the bar decides nothing (FixBarRules does).
Rectangle {
    id: root

    readonly property task fix: StatusBarBridge.fix_task
    readonly property fixBarParts parts: FixBarRules.parts(fix)
    readonly property color kind_colour: parts.success ? ThemeColours.success
                                       : parts.failure ? ThemeColours.danger
                                       : parts.warning ? ThemeColours.warning
                                       : WindowTheme.accent_fill

    color: ThemeColours.surface_header

    Rectangle {
        objectName: "fix_bar_divider"
        width: parent.width
        height: 1
        color: ThemeColours.hover
    }

    BoundLoader {
        objectName: "task_tray_slot"
        active: StatusBarBridge.details_shown
        x: 0
        y: 1
        width: root.width
        height: Math.max(0, StatusBarBridge.tray_height - 1)
        sourceComponent: TaskTray {}
    }

    Rectangle {
        objectName: "space_strip"
        visible: root.parts.space_strip
        y: 1 + StatusBarBridge.tray_height
        width: root.width
        height: 23
        color: ThemeColours.hover

        Row {
            x: 16
            height: parent.height
            spacing: 6

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "warn"
                size: 13
                color: ThemeColours.warning
            }
            Text {
                objectName: "space_text"
                anchors.verticalCenter: parent.verticalCenter
                text: root.parts.space_text
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: ThemeColours.warning
            }
        }
    }

    RowLayout {
        id: main_row
        objectName: "fix_bar_row"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 40
        spacing: 12

        Icon {
            objectName: "fix_bar_icon"
            Layout.alignment: Qt.AlignVCenter
            name: root.parts.icon
            color: root.kind_colour
        }
        Text {
            objectName: "fix_bar_title"
            Layout.preferredHeight: 40
            verticalAlignment: Text.AlignVCenter
            text: Bar.bar_mod_fix_status(root.fix)
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
            color: root.parts.tinted_title ? root.kind_colour : ThemeColours.text
        }
        Text {
            objectName: "fix_bar_detail"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            verticalAlignment: Text.AlignVCenter
            text: Bar.bar_download_status(root.fix)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
        Item {
            objectName: "fix_bar_progress"
            visible: root.parts.progress
            Layout.preferredWidth: 160
            Layout.preferredHeight: 40

            TaskLine {
                objectName: "fix_bar_thin"
                y: 18
                form: TaskLine.BarOnly
                bar_width: 160
                beside: TaskLine.Nothing
                task: root.fix
            }
        }
        Text {
            objectName: "fix_bar_total"
            visible: root.parts.total_size
            Layout.preferredHeight: 40
            verticalAlignment: Text.AlignVCenter
            text: root.parts.total_text
            textFormat: Text.PlainText
            font.family: "JetBrains Mono"
            color: ThemeColours.text
        }
        Button {
            objectName: "fix_bar_launch"
            visible: root.parts.launch
            compact: true
            primary: true
            icon: "play"
            text: qsTr("Launch")
            badge: qsTr("Enter")
            onClicked: SteamBridge.fix_bar_action(FixBarAction.Launch)
        }
        Button {
            objectName: "fix_bar_retry"
            visible: root.parts.retry
            compact: true
            text: qsTr("Retry")
            onClicked: SteamBridge.fix_bar_action(FixBarAction.Retry)
        }
        Button {
            objectName: "fix_bar_start_steam"
            visible: root.parts.start_steam
            compact: true
            primary: true
            icon: "play"
            text: qsTr("Start Steam")
            onClicked: SteamBridge.fix_bar_action(FixBarAction.Retry)
        }
        Button {
            objectName: "fix_bar_skip"
            visible: root.parts.skip
            compact: true
            text: qsTr("Skip")
            onClicked: SteamBridge.fix_bar_action(FixBarAction.Skip)
        }
        Button {
            objectName: "fix_bar_details"
            visible: root.parts.details
            compact: true
            text: qsTr("Details")
            trailing_icon: StatusBarBridge.details_shown ? "up" : "chev"
            onClicked: StatusBarBridge.bar_details_open = !StatusBarBridge.bar_details_open
        }
        Button {
            objectName: "fix_bar_cancel"
            visible: root.parts.cancel
            compact: true
            text: root.parts.cancel_all ? qsTr("Cancel all") : qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: SteamBridge.fix_bar_action(FixBarAction.Cancel)
        }
        Item {
            objectName: "fix_bar_close"
            visible: root.parts.close
            Layout.preferredWidth: 16
            Layout.preferredHeight: 40

            Icon {
                anchors.centerIn: parent
                name: "close"
                color: ThemeColours.text_muted
            }
            ClickArea {
                anchors.fill: parent
                tip: qsTr("Dismiss")
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Dismiss")
                onClicked: SteamBridge.fix_bar_action(FixBarAction.Dismiss)
            }
        }
    }
}
