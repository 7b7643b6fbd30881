pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// An inline text link in the accent colour. A Tab stop that Space presses,
// as a button is: several links ("Skip setup", "Skip the tour", a help
// topic's links) are the only way to what they do.
Text {
    id: root

    signal clicked

    color: WindowTheme.accent
    textFormat: Text.PlainText
    font.family: "Inter"

    activeFocusOnTab: true
    Keys.onSpacePressed: event => {
        root.clicked();
        event.accepted = true;
    }

    // The keyboard's ring, as a button's, just outside the words.
    Rectangle {
        objectName: "text_link_focus_ring"
        visible: root.activeFocus
        x: -3
        y: -2
        width: root.contentWidth + 6
        height: root.contentHeight + 4
        radius: 3
        color: "transparent"
        border.width: 2
        border.color: WindowTheme.accent
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
