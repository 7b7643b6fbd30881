pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One task as a line: in the ListLine form a line of a task list, the column
// names (`header`) or one task (a row of a TaskModel, such as a mod of the
// running fix) with its name, its state in words, its size and its
// progress; in the BarOnly form only its progress bar, `bar_width` wide, and
// beside it its percent, how much of it is done, or nothing, where a
// screen shows its own task in its own place. What it shows is TaskRules'
// decision; it only draws. Every progress bar of the window is a TaskLine.
Item {
    id: root

    enum Form { ListLine, BarOnly }
    enum Beside { Percent, Amount, Nothing }

    property int form: TaskLine.ListLine
    // The BarOnly form: the bar's width, what stands beside it, and how.
    property real bar_width: 120
    property real bar_height: 4
    property int beside: TaskLine.Percent
    property real beside_spacing: 12
    property color beside_colour: ThemeColours.text_secondary
    // With the amount beside the bar: the screen's own "{} of {}", which
    // takes the bytes done and the bytes in all.
    property string amount_words: ""
    property bool header: false
    // The first column's name in the header line. The header's words are
    // the fix's task list's, which a translator finds under TrayRow.
    property string name_heading: qsTranslate("TrayRow", "Mod")
    // The task the line shows.
    property task task
    // 300 px while any task of the list failed, so the failures' reasons fit.
    property real status_width: 120

    readonly property taskLineParts parts: TaskRules.line(task)
    readonly property color neutral: ThemeColours.text_secondary
    readonly property color status_colour: header ? neutral
                                         : parts.done ? ThemeColours.success
                                         : parts.failed ? ThemeColours.danger
                                         : neutral
    readonly property color fill_colour: parts.done ? ThemeColours.success
                                       : parts.failed ? (WindowTheme.light ? "#CC3645" : "#DB5C5C")
                                       : WindowTheme.accent_fill
    readonly property int text_size: header ? 11 : 12
    readonly property int text_weight: header ? Font.DemiBold : Font.Normal

    implicitHeight: form === TaskLine.BarOnly ? bar_form.implicitHeight : header ? 24 : 28
    implicitWidth: form === TaskLine.BarOnly ? bar_form.implicitWidth : 0

    // A 4 px bar: a rounded track and a fill as long as the task's percent
    // (drawn clamped to 0 to 100).
    component TaskBar: Rectangle {
        id: track

        property int percent: 0
        property color fill_colour: WindowTheme.accent_fill

        height: 4
        radius: 2
        color: ThemeColours.hover
        // Keeps the fill inside the track's outline.
        clip: true

        Rectangle {
            objectName: "task_fill"
            width: Math.max(0, Math.min(100, track.percent)) * track.width / 100
            height: parent.height
            radius: 2
            color: track.fill_colour
        }
    }

    Row {
        id: bar_form
        visible: root.form === TaskLine.BarOnly
        spacing: root.beside_spacing

        TaskBar {
            objectName: "bar_only"
            anchors.verticalCenter: parent.verticalCenter
            width: root.bar_width
            height: root.bar_height
            percent: root.parts.percent
            fill_colour: root.fill_colour
        }
        Text {
            objectName: "task_beside"
            visible: root.beside !== TaskLine.Nothing
            text: root.beside === TaskLine.Amount ? TaskRules.amount(root.task, root.amount_words)
                                                 : root.task.percent + "%"
            textFormat: Text.PlainText
            font.family: "JetBrains Mono"
            font.pixelSize: 12
            color: root.beside_colour
        }
    }

    RowLayout {
        visible: root.form === TaskLine.ListLine
        anchors.fill: parent
        spacing: 12

        Text {
            objectName: "task_name"
            Layout.fillWidth: true
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            text: root.header ? root.name_heading : root.task.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: root.text_size
            font.weight: root.text_weight
            color: root.header ? root.neutral : ThemeColours.text
        }
        Text {
            objectName: "task_status"
            Layout.preferredWidth: root.status_width
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            text: root.header ? qsTranslate("TrayRow", "Status") : root.parts.status
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: root.text_size
            font.weight: root.text_weight
            color: root.status_colour
        }
        Text {
            objectName: "task_size"
            Layout.preferredWidth: 80
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            clip: true
            text: root.header ? qsTranslate("TrayRow", "Size") : root.parts.size
            textFormat: Text.PlainText
            font.family: root.header ? "Inter" : "JetBrains Mono"
            font.pixelSize: root.text_size
            font.weight: root.text_weight
            color: root.neutral
        }
        Item {
            objectName: "task_progress"
            Layout.preferredWidth: 170
            Layout.fillHeight: true

            Text {
                visible: root.header
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                text: qsTranslate("TrayRow", "Progress")
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: root.neutral
            }
            TaskBar {
                objectName: "task_bar"
                visible: !root.header && root.parts.started
                x: 0
                width: parent.width - 8 - 36
                anchors.verticalCenter: parent.verticalCenter
                percent: root.parts.percent
                fill_colour: root.fill_colour
            }
            Text {
                objectName: "task_percent"
                visible: !root.header && root.parts.started
                anchors.right: parent.right
                width: 36
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignRight
                text: root.task.percent + "%"
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: root.neutral
            }
        }
    }
}
