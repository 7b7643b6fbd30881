pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One value of an unfolded filter list (DChoiceList): a label in a 28 px
// row, marked while it is the current choice. It takes no pointer events
// of its own: the list's one area does, as a map list can hold hundreds.
Rectangle {
    id: root

    property string text: ""
    property bool highlighted: false
    property bool hovered: false

    implicitHeight: 28
    radius: 4
    color: highlighted ? WindowTheme.highlight : hovered ? ThemeColours.hover : "transparent"

    Text {
        x: 30
        width: root.width - 38
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "Inter"
        font.pixelSize: 13
        color: root.highlighted ? WindowTheme.accent : ThemeColours.text
    }
}
