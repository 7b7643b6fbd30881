pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// "Clear DayZ's caches?": what Fix Bugs deletes, a warning while DayZ runs,
// Cancel and "Clear caches". The list service counts the profiles and
// checks DayZ again every two seconds while it is open, clears, and closes
// it when done.
Panel {
    id: root

    // How often the panel asks again; tests make it short.
    property int refresh_interval: 2000

    readonly property bool can_clear: !CachePanelBridge.cache_blocked
                                      && !CachePanelBridge.cache_clearing

    function clear() {
        if (root.can_clear)
            CachePanelBridge.clear_caches();
    }

    icon: "maint"
    title: qsTr("Clear DayZ's caches?")
    card_max_width: 520

    onClose: ServerPanelsBridge.close_server_panel()
    onConfirm: root.clear()

    Timer {
        objectName: "cache_refresh_timer"
        interval: root.refresh_interval
        repeat: true
        running: true
        onTriggered: CachePanelBridge.count_cache_profiles()
    }

    component Bullet: RowLayout {
        property string lead: ""
        property string strong: ""
        property string tail: ""

        Layout.fillWidth: true
        spacing: 0

        PanelText {
            text: "•  "
        }
        PanelText {
            visible: parent.lead !== ""
            text: parent.lead
        }
        PanelText {
            strong: true
            text: parent.strong
            Accessible.name: text
        }
        PanelText {
            visible: parent.tail !== ""
            Layout.fillWidth: true
            text: parent.tail
        }
        Item {
            visible: parent.tail === ""
            Layout.fillWidth: true
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 0

        Rectangle {
            objectName: "cache_running_notice"
            visible: CachePanelBridge.cache_blocked
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            implicitHeight: notice_row.implicitHeight + 16
            radius: 4
            color: ThemeColours.hover

            RowLayout {
                id: notice_row
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 8

                Icon {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    name: "warn"
                    size: 18
                    color: ThemeColours.danger
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    PanelText {
                        Layout.fillWidth: true
                        font.weight: Font.DemiBold
                        color: ThemeColours.danger
                        text: qsTr("DayZ is running")
                    }
                    Caption {
                        Layout.fillWidth: true
                        color: ThemeColours.text_secondary
                        text: qsTr("Close it first. Its caches can't be cleared while it uses them.")
                    }
                }
            }
        }

        PanelText {
            Layout.fillWidth: true
            strong: true
            text: qsTr("This deletes:")
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 2

            Bullet {
                lead: qsTr("DayZ's ")
                strong: qsTr("shader cache")
            }
            Bullet {
                objectName: "cache_profiles_row"
                lead: qsTr("the cache folders of the ")
                strong: MaintenanceRules.cache_profiles(CachePanelBridge.cache_profiles)
                tail: qsTr(" Tarnik uses")
            }
            Bullet {
                lead: qsTr("the cache folders inside ")
                strong: qsTr("DayZ's install")
            }
        }
        PanelText {
            Layout.fillWidth: true
            text: qsTr("DayZ's next start will be slower while it rebuilds its shaders. Your settings, saves and mods are kept.")
        }
    }

    footer: [
        Button {
            objectName: "cache_cancel_button"
            text: qsTr("Cancel")
            badge: qsTr("Esc")
            onClicked: ServerPanelsBridge.close_server_panel()
        },
        Button {
            objectName: "clear_caches_button"
            text: qsTr("Clear caches")
            badge: qsTr("Enter")
            primary: true
            enabled: root.can_clear
            disabled_note: CachePanelBridge.cache_blocked ? qsTr("DayZ is running") : qsTr("clearing")
            onClicked: root.clear()
        }
    ]
}
