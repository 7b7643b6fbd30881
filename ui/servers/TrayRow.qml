pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One line of the fix's task list: the column names (`header`), or one mod
// with its state in words, its size and its progress. It only draws.
Item {
    id: root

    property bool header: false
    // The task a task line shows (a row of StatusBarBridge.download_rows).
    property string name: ""
    property string size_text: ""
    property int percent: 0
    property int detail: 0
    property int item_state: 0
    property bool started: false
    // 300 px while any mod of the fix failed, so the failures' reasons fit.
    property real status_width: 120

    readonly property bool done: item_state === FixItemState.Done
    readonly property bool failed: item_state === FixItemState.Failed
    readonly property color neutral: ThemeColours.text_secondary
    readonly property color status_colour: header ? neutral
                                         : done ? ThemeColours.success
                                         : failed ? ThemeColours.danger
                                         : neutral
    readonly property color fill_colour: done ? ThemeColours.success
                                       : failed ? (WindowTheme.light ? "#CC3645" : "#DB5C5C")
                                       : WindowTheme.accent_fill
    readonly property int text_size: header ? 11 : 12
    readonly property int text_weight: header ? Font.DemiBold : Font.Normal

    implicitHeight: header ? 24 : 28

    RowLayout {
        anchors.fill: parent
        spacing: 12

        Text {
            objectName: "tray_mod"
            Layout.fillWidth: true
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            text: root.header ? qsTr("Mod") : root.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: root.text_size
            font.weight: root.text_weight
            color: root.header ? root.neutral : ThemeColours.text
        }
        Text {
            objectName: "tray_status"
            Layout.preferredWidth: root.status_width
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            text: root.header ? qsTr("Status") : Bar.bar_download_state(root.item_state, root.detail)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: root.text_size
            font.weight: root.text_weight
            color: root.status_colour
        }
        Text {
            objectName: "tray_size"
            Layout.preferredWidth: 80
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            clip: true
            text: root.header ? qsTr("Size") : root.size_text
            textFormat: Text.PlainText
            font.family: root.header ? "Inter" : "JetBrains Mono"
            font.pixelSize: root.text_size
            font.weight: root.text_weight
            color: root.neutral
        }
        Item {
            objectName: "tray_progress"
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
                objectName: "tray_bar"
                visible: !root.header && root.started
                x: 0
                width: parent.width - 8 - 36
                height: 4
                anchors.verticalCenter: parent.verticalCenter
                percent: root.percent
                fill_colour: root.fill_colour
            }
            Text {
                objectName: "tray_percent"
                visible: !root.header && root.started
                anchors.right: parent.right
                width: 36
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignRight
                text: root.percent + "%"
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: root.neutral
            }
        }
    }
}
