pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One line of the details panel's figures: the label at the left, the value
// at the right, an optional short note after it and, on request, a "?" mark
// that explains the query time when the pointer rests on it.
Item {
    id: root

    property string label: ""
    property string value: ""
    property string note: ""
    property bool mono: false
    property bool muted: false
    property bool explain: false

    implicitHeight: 18
    height: 18

    RowLayout {
        anchors.fill: parent
        spacing: 6

        Text {
            objectName: "figure_label"
            Layout.alignment: Qt.AlignVCenter
            text: root.label
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }

        BoundLoader {
            objectName: "figure_explain"
            active: root.explain
            visible: active
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: Item {
                width: 14
                height: 14

                Rectangle {
                    anchors.fill: parent
                    radius: 7
                    color: "transparent"
                    border.width: 1
                    border.color: ThemeColours.text_muted
                }
                Text {
                    anchors.centerIn: parent
                    text: "?"
                    font.family: "Inter"
                    font.pixelSize: 11
                    color: ThemeColours.text_muted
                }
                MouseArea {
                    id: mark_area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                }
                TooltipRule {
                    target: mark_area
                    tip: qsTr("How long the server takes to answer. A high query time means server lag, whatever the ping.")
                    hovered: mark_area.containsMouse
                }
            }
        }

        Item {
            Layout.fillWidth: true
        }

        Text {
            objectName: "figure_value"
            Layout.alignment: Qt.AlignVCenter
            text: root.value
            textFormat: Text.PlainText
            font.family: root.mono ? "JetBrains Mono" : "Inter"
            font.pixelSize: 13
            color: root.muted ? ThemeColours.text_muted : ThemeColours.text
        }

        BoundLoader {
            objectName: "figure_note"
            active: root.note !== ""
            visible: active
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredHeight: 18
            sourceComponent: Text {
                height: 18
                verticalAlignment: Text.AlignVCenter
                text: root.note
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 11
                color: ThemeColours.text_muted
            }
        }
    }
}
