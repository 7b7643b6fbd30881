pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The DayZ servers that answer at the address, one row each, the chosen one
// highlighted. A click chooses a row; a double-click joins it.
Column {
    id: root

    signal join(int index)

    PanelText {
        objectName: "join_answers_heading"
        width: root.width
        text: FixBarRules.join_answers_heading(JoinPanelBridge.join_found.count,
                                               JoinPanelBridge.join_lookup_address)
    }

    RowLayout {
        width: root.width
        height: 28
        spacing: 0

        Item {
            Layout.preferredWidth: 8
        }
        Text {
            Layout.fillWidth: true
            text: qsTranslate("JoinPanel", "Server")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
        Text {
            Layout.preferredWidth: 72
            horizontalAlignment: Text.AlignRight
            text: qsTranslate("JoinPanel", "Players")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
        Text {
            Layout.preferredWidth: 60
            horizontalAlignment: Text.AlignRight
            text: qsTranslate("JoinPanel", "Build")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
        Text {
            Layout.preferredWidth: 118
            horizontalAlignment: Text.AlignRight
            text: qsTranslate("JoinPanel", "Game · query")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ThemeColours.text_secondary
        }
        Item {
            Layout.preferredWidth: 8
        }
    }

    Repeater {
        model: JoinPanelBridge.join_found

        delegate: Rectangle {
            id: answer

            required property int index
            required property string name
            required property string map
            required property string players
            required property string version
            required property string ports

            readonly property bool chosen: index === JoinPanelBridge.join_pick

            objectName: "join_answer_" + index
            width: root.width
            height: 40
            radius: 4
            color: chosen ? WindowTheme.highlight
                 : area.containsMouse ? ThemeColours.hover
                 : "transparent"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 0

                Column {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter

                    Text {
                        width: parent.width
                        text: answer.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: ThemeColours.text
                    }
                    Text {
                        width: parent.width
                        text: answer.map
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: ThemeColours.text_muted
                    }
                }
                Text {
                    Layout.preferredWidth: 72
                    horizontalAlignment: Text.AlignRight
                    text: answer.players
                    textFormat: Text.PlainText
                    font.family: "JetBrains Mono"
                    color: ThemeColours.text_secondary
                }
                Text {
                    Layout.preferredWidth: 60
                    horizontalAlignment: Text.AlignRight
                    text: answer.version
                    textFormat: Text.PlainText
                    font.family: "JetBrains Mono"
                    color: ThemeColours.text_secondary
                }
                Text {
                    Layout.preferredWidth: 118
                    horizontalAlignment: Text.AlignRight
                    text: answer.ports
                    textFormat: Text.PlainText
                    font.family: "JetBrains Mono"
                    color: ThemeColours.text_secondary
                }
            }

            ClickArea {
                id: area
                anchors.fill: parent
                onClicked: JoinPanelBridge.join_pick = answer.index
                onDoubleClicked: root.join(answer.index)
            }
        }
    }
}
