pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One line of a task list: the column names (`header`), or one task (a row
// of a TaskModel, such as a mod of the running fix) with its name, its state
// in words, its size and its progress. What it shows is TaskRules' decision;
// it only draws.
Item {
    id: root

    property bool header: false
    // The first column's name in the header line.
    property string name_heading: qsTr("Mod")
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

    implicitHeight: header ? 24 : 28

    RowLayout {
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
            text: root.header ? qsTr("Status") : root.parts.status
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
            text: root.header ? qsTr("Size") : root.parts.size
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
                text: qsTr("Progress")
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: root.neutral
            }
            ThinProgress {
                objectName: "task_bar"
                visible: !root.header && root.parts.started
                x: 0
                width: parent.width - 8 - 36
                height: 4
                anchors.verticalCenter: parent.verticalCenter
                percent: root.task.percent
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
