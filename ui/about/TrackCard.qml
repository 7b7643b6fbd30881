pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One update track: its name, its newest version, who it is for, and
// "Your track" or the button that switches to it.
Rectangle {
    id: root

    property updateTrackRow row

    readonly property string name: TrackWords.track_words_name(row.track)

    objectName: "track_card_" + row.track
    implicitWidth: 208
    implicitHeight: content.implicitHeight + 20
    radius: 8
    border.width: row.chosen ? 2 : 1
    border.color: row.chosen ? WindowTheme.accent_fill : ThemeColours.hover
    color: row.chosen ? WindowTheme.highlight : ThemeColours.surface_header

    Column {
        id: content
        x: 12
        y: 8
        width: 184
        spacing: 2

        RowLayout {
            width: 184
            spacing: 0

            Text {
                Layout.fillWidth: true
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: ThemeColours.text
            }
            Text {
                objectName: "track_newest"
                text: root.row.version
                textFormat: Text.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 13
                color: ThemeColours.text_secondary
            }
        }
        Text {
            width: 184
            text: AboutRules.track_description(root.row.track)
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
        Item {
            width: 184
            height: 8 + (root.row.chosen ? mark.implicitHeight : switch_button.implicitHeight)

            Row {
                id: mark
                objectName: "your_track"
                visible: root.row.chosen
                y: 8
                spacing: 4

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "tick"
                    size: 13
                    color: WindowTheme.accent
                }
                Text {
                    text: qsTranslate("AboutScreen", "Your track")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: WindowTheme.accent
                }
            }
            Button {
                id: switch_button
                objectName: "switch_track_button"
                visible: !root.row.chosen
                y: 8
                text: qsTranslate("AboutScreen", "Switch to {}").replace("{}", () => root.name)
                onClicked: UpdatesBridge.set_track(root.row.track)
            }
        }
    }
}
