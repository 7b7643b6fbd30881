pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The heading of a block of the details panel ("Mods", "Your note").
Text {
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.family: "Inter"
    font.pixelSize: 12
    font.weight: Font.DemiBold
    color: ThemeColours.text_secondary
}
