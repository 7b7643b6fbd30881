pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The grey hint inside the empty search field.
Text {
    text: qsTranslate("MainWindow", "Search servers, mods, groups, notes")
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.family: "Inter"
    font.pixelSize: 13
    color: ThemeColours.text_muted
}
