pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The warning over an older Mods list: the last reading of Steam's Workshop
// list failed (Steam was writing it), so the list shown is from before.
// Retry asks for the reading at once; the service also tries again by itself.
Rectangle {
    id: root

    property string failed_time: ""
    property string list_time: ""

    signal retry

    readonly property color warning: ThemeColours.warning

    radius: 8
    color: "transparent"
    border.width: 1
    border.color: root.warning

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Row {
                width: parent.width
                spacing: 6
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "warn"
                    size: 16
                    color: root.warning
                }
                Text {
                    objectName: "band_title"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 22
                    text: qsTranslate("ModsScreen", "Couldn't read Steam's mod list at {}")
                          .replace("{}", () => root.failed_time)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: root.warning
                }
            }
            Text {
                objectName: "band_message"
                width: parent.width
                text: qsTranslate("ModsScreen", "Steam was writing its Workshop list in your Steam library. The list below is from {}; Tarnik reads it again within 15 s.")
                      .replace("{}", () => root.list_time)
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
        }

        Button {
            objectName: "band_retry"
            compact: true
            icon: "refresh"
            text: qsTranslate("ModsScreen", "Retry")
            onClicked: root.retry()
        }
    }
}
