pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// What a file would pass to DayZ, before anything of it is stored: each
// profile's or server's extra arguments and local mod folders as the file
// holds them, and the ones the launch won't pass marked in the danger
// colour with the reason. `total` counts those the list leaves out too.
ColumnLayout {
    id: root

    property RecordModel model: null
    property int total: 0

    visible: total > 0
    spacing: 4

    PanelText {
        objectName: "launch_values_heading"
        Layout.fillWidth: true
        strong: true
        text: qsTranslate("LaunchValueList", "It brings these launch arguments and local mod folders:")
    }
    Repeater {
        model: root.model
        delegate: ColumnLayout {
            id: value_row
            required property launchValueRow record
            required property int index
            objectName: "launch_value_" + index
            Layout.fillWidth: true
            spacing: 0

            Text {
                objectName: "launch_value_text"
                Layout.fillWidth: true
                text: BackupRules.launch_value(value_row.record.owner, value_row.record.text)
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font.family: "JetBrains Mono"
                font.pixelSize: 12
                color: value_row.record.refused ? ThemeColours.danger : ThemeColours.text_secondary
            }
            Caption {
                objectName: "launch_value_refused"
                visible: value_row.record.refused
                Layout.fillWidth: true
                color: ThemeColours.danger
                text: value_row.record.refused_words !== ""
                      ? BackupRules.refused_words(value_row.record.refused_words)
                      : qsTranslate("LaunchValueList", "not passed: the launch can't use it")
            }
        }
    }
    Caption {
        objectName: "launch_values_more"
        visible: root.model !== null && root.total > root.model.count
        Layout.fillWidth: true
        text: BackupRules.more_values(root.total - (root.model ? root.model.count : 0))
    }
}
