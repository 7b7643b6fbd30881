pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The red card of a crash (until dismissed) or of a start that failed:
// when, how long on which server, what DayZ's report says, its error lines
// as they stand, and the report, the error and the crash folder to reach.
Rectangle {
    id: root

    property sessionParts parts

    readonly property real inner_width: Math.max(0, root.width - 24)

    implicitHeight: stack.implicitHeight + 24
    radius: 8
    border.width: 1
    border.color: WindowTheme.light ? "#CC3645" : "#DB5C5C"
    color: ThemeColours.surface_header

    Column {
        id: stack
        x: 12
        y: 12
        width: root.inner_width
        spacing: 8

        Item {
            width: stack.width
            height: Math.max(20, title.implicitHeight)

            Icon {
                id: warn
                anchors.verticalCenter: parent.verticalCenter
                name: "warn"
                size: 15
                color: ThemeColours.danger
            }
            Text {
                id: title
                objectName: "crash_title"
                x: warn.width + 6
                width: Math.max(0, parent.width - x - (dismiss.visible ? 26 : 0))
                anchors.verticalCenter: parent.verticalCenter
                text: root.parts.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: "Inter"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: ThemeColours.danger
            }
            Rectangle {
                id: dismiss
                objectName: "crash_dismiss"
                visible: root.parts.dismiss
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: 4
                color: dismiss_area.containsMouse ? ThemeColours.hover : "transparent"

                Icon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 12
                    color: ThemeColours.text_secondary
                }
                ClickArea {
                    id: dismiss_area
                    objectName: "crash_dismiss_area"
                    anchors.fill: parent
                    tip: qsTranslate("MaintenanceScreen", "Dismiss until DayZ crashes again")
                    onClicked: App.dismiss_crash()
                }
            }
        }

        Caption {
            objectName: "crash_cause"
            width: stack.width
            wrapMode: Text.WordWrap
            color: ThemeColours.text_secondary
            text: root.parts.cause
        }

        Rectangle {
            objectName: "crash_quote"
            visible: MaintenanceBridge.crash_error !== ""
            width: stack.width
            height: quote.implicitHeight + 16
            radius: 4
            color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"

            Text {
                id: quote
                objectName: "crash_lines"
                x: 8
                width: Math.max(0, parent.width - 16)
                anchors.verticalCenter: parent.verticalCenter
                text: MaintenanceBridge.crash_error
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: ThemeColours.text
            }
        }

        Caption {
            width: stack.width
            wrapMode: Text.WordWrap
            color: ThemeColours.text_secondary
            text: qsTranslate("MaintenanceScreen", "Tarnik clears DayZ's caches before the next launch. If it happens again, tell the server's owner and quote the lines above.")
        }

        Row {
            spacing: 8

            Button {
                objectName: "open_report_button"
                enabled: MaintenanceBridge.crash_report_exists
                opacity: enabled ? 1 : 0.55
                icon: "log"
                text: qsTranslate("MaintenanceScreen", "Open DayZ's report")
                onClicked: MaintenanceBridge.open_crash_report()
            }
            Button {
                objectName: "copy_error_button"
                enabled: MaintenanceBridge.crash_error !== ""
                opacity: enabled ? 1 : 0.55
                icon: "copy"
                text: qsTranslate("MaintenanceScreen", "Copy the error")
                onClicked: MaintenanceBridge.copy_crash_error()
            }
            Button {
                objectName: "open_crash_folder_button"
                icon: "folder"
                text: qsTranslate("MaintenanceScreen", "Open crash folder")
                onClicked: MaintenanceBridge.open_crash_folder()
            }
        }
    }
}
