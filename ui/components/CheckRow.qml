pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A whole-row switch: the check box, a label and an optional line under
// it, with a rule across its top. A click anywhere on the row reports the
// state wished for; the owner decides and binds `checked` back.
Item {
    id: root

    property string label: ""
    property string description: ""
    property bool checked: false
    property bool divider: true

    signal toggled(bool wanted)

    implicitHeight: 12 + Math.max(16, texts.implicitHeight) + 12

    Rectangle {
        visible: root.divider
        width: root.width
        height: 1
        color: ThemeColours.hover
    }
    CheckBox {
        objectName: "check_row_box"
        y: 12
        checked: root.checked
    }
    Column {
        id: texts
        x: 24
        y: 12
        width: Math.max(0, root.width - 24)
        spacing: 2

        Text {
            objectName: "check_row_label"
            width: texts.width
            text: root.label
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Caption {
            objectName: "check_row_description"
            visible: root.description !== ""
            width: texts.width
            text: root.description
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.checked)
    }
}
