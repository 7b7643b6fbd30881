pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Offline page: offline profiles, sets of mods that start DayZ with no
// server. The header with the title and the two ways to a new profile, the
// profile list at the left, the open profile's page (or the pane that
// offers one) at the right, the choice menu over them, and the status bar.
// Its keys are the screen's own wherever its keyboard focus is: a field
// keeps what it types and passes the screen's keys (Ctrl+S) on.
FocusScope {
    id: root

    objectName: "offline_screen"

    readonly property offlineLaunchBar bar: OfflineScreenRules.launch_bar(
        OfflineBridge.launch_phase, App.steam_state !== SteamState.NotRunning,
        OfflineBridge.unsaved, OfflineBridge.saved_at)

    // Where the open menu was asked for, in the screen's coordinates; a menu
    // asked for without a place (NaN) opens under its field.
    readonly property point menu_point: {
        if (!isNaN(OfflineBridge.menu_x) && !isNaN(OfflineBridge.menu_y))
            return Qt.point(OfflineBridge.menu_x, OfflineBridge.menu_y);
        const page = page_loader.item as ProfilePage;
        if (!page)
            return Qt.point(0, 0);
        const anchor = page.menu_anchor(OfflineBridge.menu_kind);
        return Qt.point(page_area.x + anchor.x, page_area.y + anchor.y);
    }

    // Opens choice menu `kind` at a point in window coordinates.
    function show_menu(kind, at) {
        const inside = root.mapFromItem(null, at.x, at.y);
        OfflineBridge.menu_x = inside.x;
        OfflineBridge.menu_y = inside.y;
        OfflineBridge.menu_kind = kind;
    }

    function focus_key_handler() {
        key_handler.forceActiveFocus(Qt.OtherFocusReason);
    }

    function run_key(action) {
        switch (action) {
        case OfflineKey.Save:
            OfflineBridge.save_profile();
            break;
        case OfflineKey.Launch:
            OfflineBridge.launch_profile();
            break;
        case OfflineKey.CancelLaunch:
            OfflineBridge.cancel_launch();
            break;
        }
    }

    Rectangle {
        objectName: "offline_background"
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"

        // A press that nothing else takes gives the keys back to the screen.
        MouseArea {
            anchors.fill: parent
            onPressed: (mouse) => {
                root.focus_key_handler();
                mouse.accepted = false;
            }
        }
    }

    Keys.onPressed: (event) => {
        const action = OfflineScreenRules.key_action(event.key, event.modifiers,
                                                     OfflineBridge.has_profile,
                                                     OfflineBridge.launch_phase);
        root.run_key(action);
        event.accepted = action !== OfflineKey.Unhandled;
    }

    // The keyboard's place while no field has it.
    Item {
        id: key_handler
        objectName: "offline_key_handler"
        anchors.fill: parent
        focus: true
        activeFocusOnTab: true
    }

    // The header.
    Rectangle {
        objectName: "offline_header"
        width: root.width
        height: 44
        color: ThemeColours.surface_header

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: ThemeColours.hover
        }

        RowLayout {
            x: 16
            y: 8
            width: parent.width - 32
            height: 28
            spacing: 8

            Text {
                objectName: "offline_title"
                Layout.preferredHeight: 28
                verticalAlignment: Text.AlignVCenter
                text: qsTranslate("OfflineScreen", "Offline")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 18
                font.weight: Font.Bold
                color: ThemeColours.text
            }
            Text {
                objectName: "offline_subtitle"
                visible: text !== ""
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredHeight: 28
                verticalAlignment: Text.AlignVCenter
                text: qsTranslate("OfflineScreen", "Start DayZ with a set of mods and no server")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
            Button {
                objectName: "import_profile_button"
                icon: "import"
                text: qsTranslate("OfflineScreen", "Import…")
                tip: qsTranslate("OfflineScreen", "Import a .tnk offline profile")
                onClicked: OfflineBridge.import_profile()
            }
            Button {
                objectName: "new_profile_button"
                icon: "plus"
                text: qsTranslate("OfflineScreen", "New profile")
                onClicked: OfflineBridge.new_profile()
            }
        }
    }

    OfflineListPanel {
        objectName: "offline_list_panel"
        y: 44
        width: 320
        height: Math.max(0, root.height - 44 - 24)
    }

    // The page area: the open profile's page, or the pane that offers one.
    Item {
        id: page_area
        objectName: "offline_page_area"
        x: 320
        y: 44
        width: Math.max(0, root.width - 320)
        height: Math.max(0, root.height - 44 - 24)

        BoundLoader {
            id: page_loader
            objectName: "layer_ProfilePage"
            anchors.fill: parent
            active: OfflineBridge.has_profile
            sourceComponent: ProfilePage {
                onMenu_requested: (kind, at) => root.show_menu(kind, at)
            }
        }
        BoundLoader {
            objectName: "layer_NoProfilePane"
            anchors.fill: parent
            active: !OfflineBridge.has_profile
            sourceComponent: NoProfilePane {}
        }
    }

    // The choice menu over the screen, with the catcher behind it whose
    // press only closes it.
    BoundLoader {
        objectName: "layer_OfflinePopup"
        anchors.fill: parent
        active: OfflineBridge.menu_kind !== OfflineMenu.None
        sourceComponent: Item {
            MouseArea {
                objectName: "offline_menu_catcher"
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onClicked: OfflineBridge.menu_kind = OfflineMenu.None
                onWheel: (wheel) => wheel.accepted = true
            }
            OfflinePopupMenu {
                anchors.fill: parent
                // The status bar stays over the menu: the menu keeps above it.
                area_width: root.width
                area_height: Math.max(0, root.height - 24)
                want_x: root.menu_point.x
                want_y: root.menu_point.y
            }
        }
    }

    // The status bar, above the menu's catcher.
    Rectangle {
        objectName: "offline_status_bar"
        y: root.height - 24
        width: root.width
        height: 24
        color: ThemeColours.surface_header

        Rectangle {
            width: parent.width
            height: 1
            color: ThemeColours.hover
        }

        RowLayout {
            x: 16
            width: parent.width - 32
            height: 24
            spacing: 16

            StatusWords {
                objectName: "offline_status_words"
                Layout.preferredHeight: 24
            }
            ToastLine {
                objectName: "offline_notice"
                Layout.preferredHeight: 24
            }
            Text {
                objectName: "profile_count_text"
                Layout.preferredHeight: 24
                verticalAlignment: Text.AlignVCenter
                text: OfflineScreenRules.count_text(OfflineBridge.profile_count)
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            Text {
                objectName: "offline_checking_line"
                visible: root.bar.checking
                Layout.preferredHeight: 24
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: 0
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: OfflineScreenRules.checking_line(OfflineBridge.profile_name)
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "offline_version"
                Layout.preferredHeight: 24
                Layout.minimumWidth: Math.ceil(implicitWidth)
                verticalAlignment: Text.AlignVCenter
                text: App.version
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }
}
