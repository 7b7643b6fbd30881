pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// One button of the navigation rail: 30 px high, 168 px wide with names
// shown and 32 px with icons only, centred in the rail. With icons only the
// page's name is its tooltip.
Item {
    id: root

    property string icon: ""
    property string label: ""
    property bool selected: false
    property bool dot: false
    property real rail_width: 176

    signal clicked

    readonly property bool names: ServerListBridge.show_nav_labels
    readonly property bool hovered: area.containsMouse
    readonly property color rail_background: ThemeColours.surface_header

    width: names ? 168 : 32
    height: 30
    x: Math.max(rail_width - width, 0) * 0.5
    implicitWidth: width
    implicitHeight: 30

    // A Tab stop that Space presses, as a button is.
    activeFocusOnTab: true
    Keys.onSpacePressed: event => {
        root.clicked();
        event.accepted = true;
    }
    FocusRing {
        corner: 6
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root.selected ? WindowTheme.accent_fill
             : root.hovered ? ThemeColours.hover
             : "transparent"
    }

    Icon {
        visible: !root.names
        anchors.centerIn: parent
        name: root.icon
        size: 18
        color: root.selected ? WindowTheme.on_accent : ThemeColours.text_secondary
    }

    Row {
        visible: root.names
        x: 7
        height: parent.height
        spacing: 10

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 18
            color: root.selected ? WindowTheme.on_accent : ThemeColours.text_secondary
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 7 - 18 - 10 - 8
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            font.weight: root.selected ? Font.DemiBold : Font.Normal
            color: root.selected ? WindowTheme.on_accent : ThemeColours.text
        }
    }

    Rectangle {
        objectName: "rail_dot"
        visible: root.dot
        x: root.names ? 159 : 23
        y: 6
        width: 7
        height: 7
        radius: 3.5
        color: WindowTheme.accent_fill
        border.width: 1
        border.color: root.rail_background
    }

    ClickArea {
        id: area
        anchors.fill: parent
        tip: root.names ? "" : root.label
        onClicked: root.clicked()
    }
}
