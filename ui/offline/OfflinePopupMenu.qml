pragma ComponentBehavior: Bound
import QtQuick
import Tarnik

// The Offline screen's one choice menu, by OfflineBridge.menu_kind: the
// modpacks a variant can follow, the account's player names (its default
// first) or the DayZ profile folder. It stands where its field asked for
// it, kept inside the screen, and scrolls when it is taller than the
// screen. A row's index is what its choice sends; every choice closes it.
Item {
    id: root

    // The screen's size, which the menu stays inside, and where the menu
    // was asked for.
    property real area_width: 0
    property real area_height: 0
    property real want_x: 0
    property real want_y: 0

    readonly property int kind: OfflineBridge.menu_kind
    readonly property var rows: OfflineScreenRules.menu_rows(
        root.kind, OfflineBridge.modpack_names, OfflineBridge.player_names,
        OfflineBridge.default_player_name, OfflineBridge.account_profile_folder)
    readonly property offlineMenuPlace place: OfflineScreenRules.menu_place(
        root.want_x, root.want_y, root.area_width, root.area_height, root.rows.length)

    function choose(row) {
        switch (root.kind) {
        case OfflineMenu.Modpack:
            OfflineBridge.set_parent_modpack(row);
            break;
        case OfflineMenu.PlayerName:
            OfflineBridge.set_player_name(row);
            break;
        case OfflineMenu.ProfileFolder:
            OfflineBridge.choose_profile_folder(row === 0 ? ProfileFolderChoice.AccountFolder
                                                          : ProfileFolderChoice.ChooseFolder);
            break;
        }
        OfflineBridge.menu_kind = OfflineMenu.None;
    }

    readonly property color shade: Qt.rgba(0, 0, 0, WindowTheme.light ? 0x40 / 255 : 0x73 / 255)

    // The shadow, 4 px lower, standing in for a blur.
    Repeater {
        model: 3
        delegate: Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 2
            x: root.place.x - spread
            y: root.place.y + 4 - spread
            width: menu.width + 2 * spread
            height: menu.height + 2 * spread
            radius: 8 + spread
            color: Qt.rgba(0, 0, 0, root.shade.a / 3)
            opacity: 1 - index / 3
        }
    }

    Rectangle {
        id: menu
        objectName: "offline_menu"
        x: root.place.x
        y: root.place.y
        width: 280
        height: root.place.height
        radius: 8
        border.width: 1
        border.color: WindowTheme.light ? "#DFE1E5" : "#43454A"
        color: ThemeColours.surface_header
        clip: true

        // The whole menu takes the pointer: a press between rows closes nothing.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }

        Flickable {
            id: view
            objectName: "offline_menu_view"
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            boundsBehavior: Flickable.StopAtBounds
            interactive: root.place.scrolls
            contentHeight: column.implicitHeight

            Column {
                id: column
                x: 4
                width: 272

                Repeater {
                    model: root.rows
                    delegate: Rectangle {
                        id: row
                        required property int index
                        required property string modelData
                        objectName: "offline_menu_row_" + index
                        width: 272
                        height: 28
                        radius: 4
                        color: row_area.containsMouse ? ThemeColours.hover : "transparent"

                        Text {
                            x: 8
                            // The default name row shows whole; the others are cut at 256 px.
                            width: root.kind === OfflineMenu.PlayerName && row.index === 0
                                   ? implicitWidth : Math.min(implicitWidth, 256)
                            height: 28
                            verticalAlignment: Text.AlignVCenter
                            text: row.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: "Inter"
                            font.pixelSize: 13
                            color: ThemeColours.text
                        }
                        ClickArea {
                            id: row_area
                            anchors.fill: parent
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: row.modelData
                            onClicked: root.choose(row.index)
                        }
                    }
                }
            }
        }
        PanelScrollBar {
            view: view
            vertical: true
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
        }
    }
}
