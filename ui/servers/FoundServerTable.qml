pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The add panel's servers found at one address (ServerPanelsBridge.add_found):
// a head and one row per server. A click chooses a row, a double click adds
// it; the chosen row is ServerPanelsBridge.add_pick.
Rectangle {
    id: root

    readonly property color line_color: WindowTheme.light ? "#EBECF0" : "#393B40"
    readonly property real pad: 12
    readonly property real gap: 8

    implicitHeight: 26 + rows.count * 42 + 2
    color: "transparent"
    radius: 8
    border.width: 1
    border.color: line_color
    clip: true

    component HeadText: Text {
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: ThemeColours.text_secondary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    component MonoText: Text {
        textFormat: Text.PlainText
        font.family: "JetBrains Mono"
        font.pixelSize: 12
        color: ThemeColours.text_secondary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Rectangle {
        id: head
        x: 1
        y: 1
        width: root.width - 2
        height: 26
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: root.pad
            anchors.rightMargin: root.pad
            spacing: root.gap

            HeadText {
                Layout.fillWidth: true
                text: qsTranslate("AddPanel", "Server")
            }
            HeadText {
                Layout.preferredWidth: 72
                horizontalAlignment: Text.AlignRight
                text: qsTranslate("AddPanel", "Players")
            }
            HeadText {
                Layout.preferredWidth: 60
                text: qsTranslate("AddPanel", "Build")
            }
            HeadText {
                Layout.preferredWidth: 118
                text: qsTranslate("AddPanel", "Game · query")
            }
        }
    }

    Column {
        x: 1
        y: 27
        width: root.width - 2

        Repeater {
            id: rows
            model: ServerPanelsBridge.add_found

            delegate: Rectangle {
                id: row
                required property int index
                required property string name
                required property string map
                required property string players
                required property string version
                required property string ports

                readonly property bool chosen: index === ServerPanelsBridge.add_pick

                objectName: "found_row_" + index
                width: parent ? parent.width : 0
                height: 42
                color: chosen ? WindowTheme.highlight : area.containsMouse ? root.line_color : "transparent"

                Rectangle {
                    width: parent.width
                    height: 1
                    color: root.line_color
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: root.pad
                    anchors.rightMargin: root.pad
                    spacing: root.gap

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        spacing: 1

                        Text {
                            objectName: "found_name"
                            Layout.fillWidth: true
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: "Inter"
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: ThemeColours.text
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.map
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: "Inter"
                            font.pixelSize: 12
                            color: ThemeColours.text_secondary
                        }
                    }
                    MonoText {
                        Layout.preferredWidth: 72
                        horizontalAlignment: Text.AlignRight
                        text: row.players
                    }
                    MonoText {
                        Layout.preferredWidth: 60
                        text: row.version
                    }
                    MonoText {
                        Layout.preferredWidth: 118
                        text: row.ports
                    }
                }

                ClickArea {
                    id: area
                    anchors.fill: parent
                    onClicked: ServerPanelsBridge.add_pick = row.index
                    onDoubleClicked: ServerPanelsBridge.pick_found_server(row.index)
                }
            }
        }
    }
}
