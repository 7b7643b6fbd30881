pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The small grey caption under fields and rows.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: "Inter"
    font.pixelSize: 12
    color: ThemeColours.text_muted
}
