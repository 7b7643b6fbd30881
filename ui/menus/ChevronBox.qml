pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A small drop-down field inside a menu: the value its owner shows and a
// chevron. A click only reports itself; the owner unfolds or folds its list
// and says, through `open`, whether the list is unfolded.
Rectangle {
    id: root

    property string text: ""
    property bool open: false

    signal clicked

    // The value takes at most 150 px; the box is never under 110 px.
    readonly property real text_width: Math.min(150, value.implicitWidth)

    implicitHeight: 24
    implicitWidth: Math.max(110, 8 + text_width + 6 + 12 + 8)
    width: implicitWidth
    height: 24
    radius: 4
    border.width: 1
    border.color: root.open ? WindowTheme.accent_fill : (WindowTheme.light ? "#C9CCD6" : "#4E5157")
    color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"

    Text {
        id: value
        objectName: "chevron_value"
        x: 8
        width: root.text_width
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Inter"
        font.pixelSize: 13
        color: WindowTheme.light ? "#000000" : "#DFE1E5"
    }
    Icon {
        x: root.width - 8 - 12
        y: 6
        name: "chev"
        size: 12
        color: WindowTheme.light ? "#494B57" : "#B4B8BF"
    }
    ClickArea {
        objectName: "chevron_area"
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
