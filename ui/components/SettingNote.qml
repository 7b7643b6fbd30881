pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The hint line of a setting, which can turn into a warning.
Text {
    property bool warning: false

    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: "Inter"
    font.pixelSize: 12
    color: warning ? ThemeColours.warning : ThemeColours.text_muted
}
