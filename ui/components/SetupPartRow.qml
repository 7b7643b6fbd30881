pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One part of a setup file as a row: the tick square, the part's name with
// an optional detail line, and a short count at the end. The owner gives
// every text and decides what a press means: the row only reports it, and
// ignores it while `locked`.
Item {
    id: root

    property string label: ""
    property string detail: ""
    property string count: ""
    property bool checked: false
    property bool locked: false

    signal clicked

    implicitHeight: Math.max(17, texts.implicitHeight, count_text.implicitHeight) + 14
    implicitWidth: 16 + 8 + texts.implicitWidth + 8 + count_text.implicitWidth

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 8

        Item {
            Layout.preferredWidth: 16
            Layout.fillHeight: true

            CheckBox {
                objectName: "part_tick"
                y: 1
                checked: root.checked
            }
        }
        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2

            Text {
                objectName: "part_label"
                Layout.fillWidth: true
                text: root.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ThemeColours.text
            }
            Text {
                objectName: "part_detail"
                visible: root.detail !== ""
                Layout.fillWidth: true
                text: root.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
        Text {
            id: count_text
            objectName: "part_count"
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            text: root.count
            textFormat: Text.PlainText
            font.family: "JetBrains Mono"
            color: ThemeColours.text_secondary
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: ThemeColours.hover
    }

    ClickArea {
        anchors.fill: parent
        enabled: !root.locked
        onClicked: root.clicked()
    }
}
