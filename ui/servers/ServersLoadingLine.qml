pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The one line in the middle of the list area until the saved servers have
// arrived, or, when they could not be read, the reason in red.
Item {
    id: root

    property string load_error: ""
    // The empty state shares the area: the line moves to its top so that
    // the two don't overlap.
    property bool at_top: false

    Text {
        objectName: "loading_line_text"
        width: root.width
        y: root.at_top ? 20 : (root.height - height) / 2
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: root.load_error !== "" ? root.load_error
                                     : qsTranslate("MainWindow", "Loading saved servers…")
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 13
        color: root.load_error !== "" ? ThemeColours.danger : ThemeColours.text_secondary
    }
}
