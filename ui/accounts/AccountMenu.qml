pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The account menu the rail's account button opens: Steam's state, the
// Steam accounts on this PC (a click on another opens the switch's
// confirmation), "Start Steam" or "Show Steam", "Add another account…" and
// the account's settings. 320 px wide, it opens upwards from its anchor
// and keeps 4 px clear of the window's edges.
Item {
    id: root

    objectName: "account_menu"

    signal open_settings

    function close_then(action) {
        AccountsBridge.account_menu_open = false;
        action();
    }

    readonly property bool steam_off: App.steam_state === SteamState.NotRunning
    readonly property bool steam_unsigned: App.steam_state === SteamState.NotSignedIn
    readonly property color state_colour: App.steam_state === SteamState.SignedIn
                                          ? ThemeColours.success
                                          : root.steam_unsigned ? ThemeColours.warning
                                                                : ThemeColours.text_muted

    // The shadow.
    Rectangle {
        x: menu.x - 2
        y: menu.y + 6
        width: menu.width + 4
        height: menu.height + 4
        radius: 10
        color: Qt.rgba(0, 0, 0, WindowTheme.light ? 64 / 255 : 115 / 255)
    }

    Rectangle {
        id: menu
        objectName: "account_menu_box"
        x: AccountsBridge.account_menu_x
        y: ShellRules.account_menu_top(AccountsBridge.account_menu_y, height, root.height)
        width: 320
        height: column.implicitHeight + 8
        radius: 8
        color: ThemeColours.surface_header
        border.width: 1
        border.color: WindowTheme.light ? "#DFE1E5" : "#43454A"

        // Presses inside the menu stay in it.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            x: 4
            y: 4
            width: 312

            Row {
                objectName: "steam_state_block"
                padding: 8
                spacing: 8
                Icon {
                    y: 9
                    name: IdentityRules.steam_icon(App.steam_state)
                    size: 16
                    color: root.state_colour
                }
                Column {
                    width: 272
                    spacing: 2
                    Text {
                        objectName: "steam_state_line"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: IdentityRules.steam_line(App.steam_state, App.signed_in_account)
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: ThemeColours.text
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: IdentityRules.steam_hint(App.steam_state, App.account_name)
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 12
                        color: ThemeColours.text_muted
                    }
                }
            }
            Rectangle {
                width: 312
                height: 1
                color: ThemeColours.hover
            }
            Text {
                width: 312
                height: 26
                leftPadding: 8
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Steam accounts on this PC")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: ThemeColours.text_secondary
            }
            Repeater {
                model: AccountsBridge.accounts
                delegate: AccountMenuRow {
                    width: 312
                }
            }
            Item {
                width: 312
                height: 9
                Rectangle {
                    y: 4
                    width: 312
                    height: 1
                    color: ThemeColours.hover
                }
            }
            BoundLoader {
                active: root.steam_off
                width: 312
                sourceComponent: MenuItem {
                    objectName: "menu_start_steam"
                    icon: "play"
                    text: qsTr("Start Steam")
                    onClicked: root.close_then(() => AccountsBridge.start_steam())
                }
            }
            BoundLoader {
                active: root.steam_unsigned
                width: 312
                sourceComponent: MenuItem {
                    objectName: "menu_show_steam"
                    icon: "steam"
                    text: qsTr("Show Steam")
                    onClicked: root.close_then(() => AccountsBridge.show_steam())
                }
            }
            MenuItem {
                objectName: "menu_add_account"
                width: 312
                icon: "plus"
                text: qsTr("Add another account…")
                hint: qsTr("restarts Steam")
                onClicked: root.close_then(() => AccountsBridge.add_account())
            }
            MenuItem {
                objectName: "menu_account_settings"
                width: 312
                icon: "settings"
                text: qsTr("Settings for this account")
                onClicked: root.close_then(() => root.open_settings())
            }
        }
    }
}
