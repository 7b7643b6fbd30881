pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC
import Tarnik

// The fix's task list above the fix bar's row: the column names and one line
// per mod, at most three lines in view and the rest scrolled to. The bar
// gives it its width; its height is StatusBarBridge.tray_height.
Item {
    id: root

    readonly property int count: StatusBarBridge.fix_mods.count
    readonly property real line_width: FixBarRules.task_line_width(width)
    readonly property real status_width: StatusBarBridge.fix_task.failed > 0 ? 300 : 120

    Rectangle {
        objectName: "tray_divider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: ThemeColours.hover
    }

    Flickable {
        id: box
        objectName: "tray_box"
        x: 8
        y: 4
        width: root.line_width + 16
        height: 24 + 28 * Math.min(root.count, 3)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: lines.implicitHeight

        QQC.ScrollBar.vertical: QQC.ScrollBar {
            width: 14
            policy: QQC.ScrollBar.AsNeeded
        }

        Column {
            id: lines
            x: 8
            width: root.line_width

            TaskLine {
                objectName: "task_header"
                width: lines.width
                header: true
                status_width: root.status_width
            }
            Repeater {
                model: StatusBarBridge.fix_mods

                delegate: TaskLine {
                    required property task record

                    task: record
                    width: lines.width
                    status_width: root.status_width
                }
            }
        }
    }
}
