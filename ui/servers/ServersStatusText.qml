pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A text of the Servers status line: 12 px, one 24 px line, centred
// vertically; quiet (labels) or value (figures) coloured.
Text {
    property bool quiet: true

    height: 24
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    font.family: "Inter"
    font.pixelSize: 12
    color: quiet ? ThemeColours.text_muted : ThemeColours.text_secondary
}
