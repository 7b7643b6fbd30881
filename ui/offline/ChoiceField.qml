pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// A drop-down box of the profile page: the choice's current value and a
// chevron. It holds no entries: a press asks its owner for the screen's
// choice menu, at the point 4 px under its left edge, in window
// coordinates.
Rectangle {
    id: root

    property string text: ""

    signal clicked(point at)

    implicitWidth: 220
    implicitHeight: 28
    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: ThemeColours.surface

    Text {
        objectName: "choice_field_text"
        x: 8
        width: Math.max(0, root.width - 8 - 8 - 8 - 13)
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "Inter"
        font.pixelSize: 13
        color: ThemeColours.text
    }
    Icon {
        x: root.width - 8 - 13
        y: (28 - 13) / 2
        name: "chev"
        size: 13
        color: ThemeColours.text_muted
    }
    ClickArea {
        objectName: "choice_field_area"
        anchors.fill: parent
        Accessible.role: Accessible.ComboBox
        Accessible.name: root.text
        onClicked: {
            const corner = root.mapToItem(null, 0, 0);
            root.clicked(Qt.point(corner.x, corner.y + 28 + 4));
        }
    }
}
