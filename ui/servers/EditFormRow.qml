pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// One row of the edit form: the title and its optional hint in the label
// column, the row's controls stacked in the control column beside it.
Item {
    id: root

    property string title: ""
    property string hint: ""
    property real label_width: 172
    // The row's controls, top to bottom.
    default property alias controls: control_column.data

    implicitHeight: Math.max(label_column.implicitHeight + 6, control_column.implicitHeight + 12)
    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    Layout.preferredHeight: implicitHeight

    ColumnLayout {
        id: label_column
        objectName: "edit_row_label"
        y: 6
        width: root.label_width
        spacing: 1

        Text {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
        Caption {
            objectName: "edit_row_hint"
            visible: root.hint !== ""
            Layout.fillWidth: true
            text: root.hint
        }
    }

    ColumnLayout {
        id: control_column
        x: root.label_width + 12
        y: 6
        width: Math.max(0, root.width - x)
        spacing: 4
    }
}
