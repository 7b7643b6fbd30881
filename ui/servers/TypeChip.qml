pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A chip of the type row: one kind of server (or "All"), or the "+2 types"
// chip that stands for the two folded ones. Drawn as chosen while
// `selected`; a folded chip takes no width and draws nothing, and, with
// `keeps_gap`, keeps its place in the row (the gaps on both its sides).
Rectangle {
    id: root

    property string text: ""
    property bool selected: false
    property bool folded: false
    property bool keeps_gap: false
    // The room beside the label, both sides together.
    property real padding: 16

    signal clicked

    readonly property bool hovered: area.containsMouse

    implicitWidth: folded ? 0 : label.implicitWidth + padding
    implicitHeight: 28
    width: implicitWidth
    height: 28
    clip: true
    visible: !folded || keeps_gap
    radius: 4
    color: selected ? (WindowTheme.light ? "#DFE1E5" : "#43454A")
         : hovered ? ThemeColours.hover
         : "transparent"

    // A Tab stop that Space presses, as a button is; the ring inside, as
    // the chip clips.
    activeFocusOnTab: !folded
    Keys.onSpacePressed: event => {
        root.clicked();
        event.accepted = true;
    }
    FocusRing {
        inset: true
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 13
        font.weight: Font.Normal
        color: root.selected ? ThemeColours.text : ThemeColours.text_secondary
    }

    ClickArea {
        id: area
        anchors.fill: parent
        enabled: !root.folded
        onClicked: root.clicked()
    }
}
