pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One line of status: an optional icon, then its text, both in `colour`.
// The text wraps to the width the line gets, and the line grows with it;
// the icon stays centred on the line's height.
Item {
    id: root

    property string text: ""
    // An icon-set name; none while empty, and then no gap before the text.
    property string icon: ""
    property color colour: ThemeColours.text_secondary

    readonly property bool has_icon: icon !== ""
    readonly property real text_x: has_icon ? 14 + 6 : 0

    implicitWidth: text_x + label.implicitWidth
    // From the text's own height, not the label's, which follows the line's:
    // a line may then be given at least its implicit height.
    implicitHeight: Math.max(has_icon ? 14 : 0, label.implicitHeight)

    Icon {
        objectName: "icon_line_icon"
        visible: root.has_icon
        y: (root.height - 14) / 2
        name: root.icon
        size: 14
        color: root.colour
    }

    Text {
        id: label
        objectName: "icon_line_text"
        x: root.text_x
        width: Math.max(0, root.width - root.text_x)
        height: Math.max(implicitHeight, root.height)
        verticalAlignment: Text.AlignVCenter
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: "Inter"
        font.pixelSize: 13
        color: root.colour
    }
}
