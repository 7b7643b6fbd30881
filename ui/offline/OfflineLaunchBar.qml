pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The foot of the profile page: the status line, Save, Cancel while the
// launch waits for Steam, and the launch button, which shows the launch's
// phase while one runs. OfflineScreenRules.launch_bar decides each.
Rectangle {
    id: root

    readonly property offlineLaunchBar bar: OfflineScreenRules.launch_bar(
        OfflineBridge.launch_phase, App.steam_state !== SteamState.NotRunning,
        OfflineBridge.unsaved, OfflineBridge.saved_at)

    function brighter(c) {
        return Qt.hsva(c.hsvHue, c.hsvSaturation, Math.min(1, c.hsvValue * 1.1), c.a);
    }

    implicitHeight: 56
    color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"

    Rectangle {
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    RowLayout {
        x: 20
        y: 14
        width: root.width - 40
        height: 28
        spacing: 8

        Text {
            objectName: "launch_status_line"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredHeight: 28
            verticalAlignment: Text.AlignVCenter
            text: root.bar.status
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Inter"
            font.pixelSize: 12
            color: root.bar.status_warning ? ThemeColours.warning : ThemeColours.text_muted
        }
        Button {
            objectName: "save_button"
            text: qsTranslate("OfflineScreen", "Save")
            badge: qsTranslate("OfflineScreen", "Ctrl+S")
            enabled: OfflineBridge.unsaved
            onClicked: OfflineBridge.save_profile()
        }
        BoundLoader {
            active: root.bar.cancel
            visible: active
            sourceComponent: Button {
                objectName: "cancel_launch_button"
                text: qsTranslate("OfflineScreen", "Cancel")
                badge: qsTranslate("OfflineScreen", "Esc")
                onClicked: OfflineBridge.cancel_launch()
            }
        }
        Rectangle {
            id: launch
            objectName: "launch_button"
            Layout.preferredWidth: launch_content.implicitWidth + 40
            Layout.preferredHeight: 28
            radius: 4
            border.width: 1
            border.color: WindowTheme.accent_fill
            color: !root.bar.idle ? "transparent"
                 : launch_area.containsMouse ? root.brighter(WindowTheme.accent_fill)
                 : WindowTheme.accent_fill

            readonly property color ink: root.bar.idle ? WindowTheme.on_accent : WindowTheme.accent

            Row {
                id: launch_content
                anchors.centerIn: parent
                height: 28
                spacing: 8

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.bar.icon
                    color: launch.ink
                }
                Text {
                    objectName: "launch_label"
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: root.bar.label
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: launch.ink
                }
                BoundLoader {
                    active: root.bar.key_hint
                    visible: active
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: Text {
                        objectName: "launch_key_hint"
                        height: 28
                        verticalAlignment: Text.AlignVCenter
                        text: qsTranslate("OfflineScreen", "Ctrl+Enter")
                        textFormat: Text.PlainText
                        font.family: "JetBrains Mono"
                        font.pixelSize: 12
                        color: WindowTheme.on_accent
                    }
                }
            }
            ClickArea {
                id: launch_area
                objectName: "launch_area"
                anchors.fill: parent
                enabled: root.bar.idle
                Accessible.role: Accessible.Button
                Accessible.name: root.bar.label
                onClicked: OfflineBridge.launch_profile()
            }
        }
    }
}
