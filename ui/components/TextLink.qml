pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// An inline text link in the accent colour.
Text {
    id: root

    signal clicked

    color: WindowTheme.accent
    textFormat: Text.PlainText
    font.family: "Inter"

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
