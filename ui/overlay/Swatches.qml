pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A row of round colour dots, one per preset, then "Custom…". It only
// shows and reports: the dot whose colour is exactly `current` is drawn as
// chosen, a click on a dot reports its row, and "Custom…" reports itself.
Row {
    id: root

    // The presets, as colours.
    property var colours: []
    property color current: "transparent"

    signal picked(int row)
    signal custom

    spacing: 6

    Repeater {
        objectName: "swatch_dots"
        model: root.colours

        Rectangle {
            id: dot

            required property var modelData
            required property int index
            readonly property bool chosen: Qt.colorEqual(dot.modelData, root.current)

            objectName: "swatch_" + index
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 11
            color: dot.modelData
            border.width: chosen ? 2 : 1
            border.color: chosen ? ThemeColours.text : ThemeColours.hover

            ClickArea {
                anchors.fill: parent
                onClicked: root.picked(dot.index)
            }
        }
    }

    Button {
        objectName: "swatch_custom"
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Custom…")
        onClicked: root.custom()
    }
}
