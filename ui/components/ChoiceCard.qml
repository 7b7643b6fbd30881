pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One option of a two-way choice: a round marker, a heading on one line and
// an explanation that wraps. It keeps no state: the holder binds `selected`
// to its own choice and sets that choice on `clicked`. It takes no focus, so
// the holding panel's keys stay in force.
Rectangle {
    id: root

    property string heading: ""
    property string explanation: ""
    property bool selected: false

    signal clicked

    readonly property real padding: 12
    readonly property real gap: 8

    implicitHeight: Math.max(16 + 1, texts.implicitHeight) + 2 * padding
    color: ThemeColours.hover

    Rectangle {
        objectName: "choice_card_marker"
        x: root.padding
        y: root.padding + 1
        width: 16
        height: 16
        radius: 8
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
        border.width: root.selected ? 5 : 1
        border.color: root.selected ? WindowTheme.accent : ThemeColours.border
    }

    Column {
        id: texts
        x: root.padding + 16 + root.gap
        y: root.padding
        width: Math.max(0, root.width - 2 * root.padding - 16 - root.gap)
        spacing: 2

        Text {
            objectName: "choice_card_heading"
            text: root.heading
            textFormat: Text.PlainText
            font.family: "Inter"
            color: ThemeColours.text
        }
        Text {
            objectName: "choice_card_explanation"
            width: parent.width
            text: root.explanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Inter"
            font.pixelSize: 12
            color: ThemeColours.text_muted
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
