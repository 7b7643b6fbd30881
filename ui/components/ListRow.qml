pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One 48 px row of a list inside a panel: a bold title over a muted detail
// line, a small action button and, where asked, a small delete button, with
// a line along the bottom. The texts are the panel's; only the buttons
// react, and the panel knows which item they are for.
Item {
    id: root

    property string title: ""
    property string detail: ""
    property string action_label: ""
    property string action_icon: ""
    property bool show_delete: false

    signal action
    signal remove

    implicitHeight: 48

    RowLayout {
        anchors.fill: parent
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 0
            Text {
                objectName: "list_row_title"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: "Inter"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: ThemeColours.text
            }
            Text {
                objectName: "list_row_detail"
                Layout.fillWidth: true
                text: root.detail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
        Button {
            objectName: "list_row_action"
            Layout.alignment: Qt.AlignVCenter
            compact: true
            text: root.action_label
            icon: root.action_icon
            onClicked: root.action()
        }
        Button {
            objectName: "list_row_delete"
            visible: root.show_delete
            Layout.alignment: Qt.AlignVCenter
            compact: true
            icon: "trash"
            tip: qsTr("Delete")
            onClicked: root.remove()
        }
    }
    Rectangle {
        y: 47
        width: parent.width
        height: 1
        color: ThemeColours.hover
    }
}
