pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// Running text of panels; `strong` makes it the primary text colour.
Text {
    property bool strong: false

    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: "Inter"
    color: strong ? ThemeColours.text : ThemeColours.text_secondary
}
