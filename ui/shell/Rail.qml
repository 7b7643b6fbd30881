pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The navigation rail at the window's left, under the title bar: five page
// buttons from the top, five from the bottom, the account chip with Steam's
// state, and the toggle between page names and icons only. It keeps no
// state: the page and Steam's state come from the window, the names choice
// from ServerListBridge.
Rectangle {
    id: root

    property int current_page: 0
    property int steam_state: 0
    property string status_line: ""
    property string caption: ""
    property bool update_dot: false
    property real rail_width: 176

    // The account menu, opened beside the chip.
    function open_account_menu() {
        const corner = chip.mapToItem(null, 0, 0);
        root.account_menu_requested(corner.x + 28 + 6, corner.y + 28);
    }

    signal navigate(int page)
    signal account_menu_requested(real x, real y)
    signal names_toggled(bool names_on)

    readonly property bool names: ServerListBridge.show_nav_labels
    readonly property var top_pages: [
        { icon: "servers", label: qsTr("Servers"), page: Page.Servers },
        { icon: "discover", label: qsTr("Discover"), page: Page.Discover },
        { icon: "mods", label: qsTr("Mods"), page: Page.Mods },
        { icon: "identity", label: qsTr("Identity"), page: Page.Identity },
        { icon: "offline", label: qsTr("Offline"), page: Page.Offline }
    ]
    readonly property var bottom_pages: [
        { icon: "settings", label: qsTr("Settings"), page: Page.Settings },
        { icon: "backup", label: qsTr("Backup"), page: Page.Backup },
        { icon: "maint", label: qsTr("Maintenance"), page: Page.Maintenance },
        { icon: "help", label: qsTr("Help"), page: Page.Help },
        { icon: "about", label: qsTr("About"), page: Page.About }
    ]

    width: rail_width
    color: ThemeColours.surface_header
    clip: true

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: ThemeColours.hover
    }

    Column {
        y: 4
        width: root.rail_width
        spacing: 2

        Repeater {
            model: root.top_pages
            RailButton {
                required property var modelData
                objectName: "rail_" + modelData.icon
                icon: modelData.icon
                label: modelData.label
                rail_width: root.rail_width
                selected: ShellRules.rail_button_selected(root.current_page, modelData.page)
                onClicked: root.navigate(modelData.page)
            }
        }
    }

    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: root.rail_width
        spacing: 2

        Repeater {
            model: root.bottom_pages
            RailButton {
                required property var modelData
                objectName: "rail_" + modelData.icon
                icon: modelData.icon
                label: modelData.label
                rail_width: root.rail_width
                selected: ShellRules.rail_button_selected(root.current_page, modelData.page)
                dot: modelData.page === Page.About && root.update_dot
                onClicked: root.navigate(modelData.page)
            }
        }

        // The foot row: the account chip, and the status line with names.
        Item {
            width: root.rail_width
            height: 34

            AccountChip {
                id: chip
                objectName: "account_chip"
                x: root.names ? 9 : (root.rail_width - width) / 2
                y: 4
                caption: root.caption
                steam_state: root.steam_state
                status_line: root.status_line
                onClicked: root.open_account_menu()
            }

            BoundLoader {
                id: status_slot
                objectName: "rail_status"
                active: root.names
                x: chip.x + chip.width + 10
                height: 34
                sourceComponent: RailSteamCaption {
                    text: root.status_line
                    row_height: status_slot.height
                }
            }
            // The status line beside the chip opens the same menu ("Steam
            // not found" is where a user looks for what to do about it).
            ClickArea {
                objectName: "rail_status_click"
                visible: status_slot.active
                x: status_slot.x
                width: Math.max(0, root.rail_width - status_slot.x)
                height: 34
                onClicked: root.open_account_menu()
            }
        }

        // The names toggle, 4 px down in its 34 px slot.
        Item {
            width: root.rail_width
            height: 34

            RailButton {
                objectName: "rail_names_toggle"
                y: 4
                icon: "side"
                label: root.names ? qsTr("Icons only") : qsTr("Show names")
                rail_width: root.rail_width
                onClicked: {
                    const on = !ServerListBridge.show_nav_labels;
                    ServerListBridge.show_nav_labels = on;
                    root.names_toggled(on);
                }
            }
        }
    }
}
