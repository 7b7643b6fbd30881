pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The title bar of the frameless main window: the logo and the program's
// name at the left, Minimise, Maximise and Close at the right. It keeps no
// state; the window turns its three callbacks into its own.
Rectangle {
    id: root

    signal minimise_pressed
    signal maximise_pressed
    signal close_pressed

    implicitHeight: 40
    color: ThemeColours.surface_header

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: ThemeColours.hover
    }

    // A double-click maximises or restores, as the Maximise button does.
    // Dragging the bar moves the window, since the window system draws no
    // frame to drag.
    MouseArea {
        id: bar_area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton

        property point pressed_at
        property bool moving: false

        onPressed: (mouse) => {
            pressed_at = Qt.point(mouse.x, mouse.y);
            moving = false;
        }
        onPositionChanged: (mouse) => {
            if (!pressed || moving)
                return;
            if (Math.abs(mouse.x - pressed_at.x) + Math.abs(mouse.y - pressed_at.y) < 6)
                return;
            moving = true;
            WindowControl.start_move(root.Window.window);
        }
        onDoubleClicked: root.maximise_pressed()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        spacing: 8

        AppLogo {
            objectName: "chrome_logo"
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            Layout.alignment: Qt.AlignVCenter
        }

        Text {
            Layout.fillHeight: true
            text: "Tarnik"
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: ThemeColours.text
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }

        ChromeButton {
            objectName: "chrome_minimise"
            Layout.alignment: Qt.AlignVCenter
            icon: "min"
            tooltip: qsTr("Minimise")
            bar_height: root.height
            onClicked: root.minimise_pressed()
        }

        ChromeButton {
            objectName: "chrome_maximise"
            Layout.alignment: Qt.AlignVCenter
            icon: "max"
            tooltip: qsTr("Maximise")
            bar_height: root.height
            onClicked: root.maximise_pressed()
        }

        ChromeButton {
            objectName: "chrome_close"
            Layout.alignment: Qt.AlignVCenter
            icon: "close"
            tooltip: qsTr("Close")
            danger: true
            bar_height: root.height
            onClicked: root.close_pressed()
        }
    }
}
