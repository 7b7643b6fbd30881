import QtQuick
import Tarnik

// The Steam status line beside the account chip while the rail shows names.
Text {
    textFormat: Text.PlainText
    elide: Text.ElideRight
    maximumLineCount: 2
    wrapMode: Text.Wrap
    font.family: "Inter"
    font.pixelSize: 11
    color: ThemeColours.text_secondary
}
