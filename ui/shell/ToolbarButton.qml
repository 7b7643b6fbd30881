pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// A button of the Servers toolbar: its icon always, its label beside it
// unless the window is narrow and the button `collapses` into a 28 px icon.
// A button without a tooltip of its own shows its label as the tooltip while
// the label is hidden.
Rectangle {
    id: root

    property string label: ""
    property string icon: ""
    property string tooltip: ""
    // The window is 1100 px wide or less.
    property bool narrow: false
    property bool collapses: true

    signal clicked

    readonly property bool icon_only: narrow && collapses
    readonly property bool label_shown: !icon_only && label !== ""
    readonly property bool hovered: area.containsMouse

    implicitHeight: 28
    implicitWidth: icon_only ? 28 : Math.max(72, content.implicitWidth + 24)
    Layout.preferredWidth: implicitWidth
    Layout.minimumWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Layout.preferredHeight: 28
    Layout.alignment: Qt.AlignVCenter

    radius: 4
    border.width: 1
    border.color: ThemeColours.border
    color: hovered ? ThemeColours.hover : ThemeColours.surface

    // A Tab stop that Space presses, as a button is.
    activeFocusOnTab: true
    Keys.onSpacePressed: event => {
        root.clicked();
        event.accepted = true;
    }
    FocusRing {}

    Row {
        id: content
        anchors.centerIn: parent
        height: parent.height
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 16
            color: ThemeColours.text
        }

        Text {
            visible: root.label_shown
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 13
            color: ThemeColours.text
        }
    }

    ClickArea {
        id: area
        anchors.fill: parent
        tip: root.tooltip !== "" ? root.tooltip : (root.label_shown ? "" : root.label)
        onClicked: root.clicked()
    }
}
