pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The round Steam account chip at the rail's foot: the account's initial
// and a dot for Steam's state (green signed in, amber open, hollow not
// running). Its tooltip is the Steam status line.
Item {
    id: root

    property string caption: ""
    property int steam_state: 0
    property string status_line: ""

    signal clicked

    readonly property bool hovered: area.containsMouse
    readonly property color rail_background: ThemeColours.surface_header

    width: 28
    height: 28
    implicitWidth: 28
    implicitHeight: 28

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.hovered ? ThemeColours.hover : (WindowTheme.light ? "#DFE1E5" : "#43454A")
    }

    Text {
        anchors.centerIn: parent
        text: root.caption
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: ThemeColours.text
    }

    Rectangle {
        objectName: "steam_dot"
        x: 19
        y: 19
        width: 10
        height: 10
        radius: 5
        color: root.steam_state === SteamState.SignedIn ? ThemeColours.success
             : root.steam_state === SteamState.NotSignedIn
               || root.steam_state === SteamState.NotAnswering ? ThemeColours.warning
             : root.rail_background
        border.width: root.steam_state === SteamState.NotRunning ? 1.5 : 2
        border.color: root.steam_state === SteamState.NotRunning ? ThemeColours.text_muted
                                                                 : root.rail_background
    }

    ClickArea {
        id: area
        anchors.fill: parent
        tip: root.status_line
        onClicked: root.clicked()
    }
}
