pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A section heading of the overlay editor's control column.
Text {
    width: 368
    height: 28
    verticalAlignment: Text.AlignBottom
    bottomPadding: 4
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.family: "Inter"
    font.pixelSize: 12
    font.weight: Font.DemiBold
    color: ThemeColours.text_secondary
}
