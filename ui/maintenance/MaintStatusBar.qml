pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Maintenance page's foot: the window's status words, the current
// notice, how much room Tarnik's files take where, the Install ID and the
// version.
Rectangle {
    id: root

    height: 24
    color: ThemeColours.surface_header

    Rectangle {
        width: root.width
        height: 1
        color: ThemeColours.hover
    }

    component BarText: Text {
        Layout.preferredHeight: 24
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 12
        color: ThemeColours.text_muted
    }

    RowLayout {
        x: 16
        width: Math.max(0, root.width - 32)
        height: 24
        spacing: 16

        StatusWords {
            Layout.preferredHeight: 24
        }
        // The notice: its words are cut at their end when the bar is short
        // of room, down to a few.
        Item {
            objectName: "maintenance_notice"
            visible: App.toast_kind !== ToastKind.None
            implicitWidth: 13 + 4 + notice_text.implicitWidth
            Layout.preferredHeight: 24
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: 13 + 4 + Math.min(notice_text.implicitWidth, 48)

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: App.toast_failed ? "warn" : "tick"
                size: 13
                color: App.toast_failed ? ThemeColours.danger : ThemeColours.success
            }
            Text {
                id: notice_text
                objectName: "maintenance_notice_text"
                x: 13 + 4
                width: Math.max(0, parent.width - x)
                height: 24
                verticalAlignment: Text.AlignVCenter
                text: App.toast_message
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text
            }
        }
        BarText {
            objectName: "files_use_text"
            visible: MaintenanceBridge.files_size_text !== ""
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: 0
            color: ThemeColours.text_secondary
            text: MaintenanceRules.files_use(MaintenanceBridge.files_size_text,
                                             MaintenanceBridge.files_disk_text)
        }
        Item {
            Layout.fillWidth: true
        }
        // The Install ID and the version keep their room: the words before
        // them give way first.
        BarText {
            Layout.minimumWidth: Math.ceil(implicitWidth)
            text: qsTranslate("MaintenanceScreen", "Install ID")
        }
        BarText {
            objectName: "status_install_id"
            Layout.minimumWidth: Math.ceil(implicitWidth)
            font.family: "JetBrains Mono"
            color: ThemeColours.text
            text: MaintenanceBridge.install_id
        }
        Item {
            Layout.fillWidth: true
        }
        BarText {
            objectName: "status_version"
            Layout.minimumWidth: Math.ceil(implicitWidth)
            text: App.version
        }
    }
}
