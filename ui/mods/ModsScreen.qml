pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Mods page: every Workshop mod on this PC. Two bars at the top (the
// title, subtitle, search and actions; the state chips, the collection and
// the sort), the body (the reading error, the loading line, the empty state
// or the list, with the selected mods' details beside it in a wide window
// or over it in a drawer in a narrow one), the warning over an older list
// and the status line at the foot. It shows what ModsBridge holds, as
// ModsScreenRules decides it, and every action leaves through a ModsBridge
// callback. Its keys are the screen's own while it has the keyboard.
FocusScope {
    id: root

    objectName: "mods_screen"

    readonly property bool fix_bar_shown: SteamBridge.fix_bar_state !== FixBarState.None
    readonly property modsScreenView v: ModsScreenRules.view(
        root.width, root.height, ServerListBridge.rail_width,
        root.fix_bar_shown ? SteamBridge.bar_height : 0, ModsBridge.loading,
        ModsBridge.state_counts, ModsBridge.mod_rows.count, ModsBridge.filtering,
        ModsBridge.installed_count, ModsBridge.installed_total, Mc.check_phase,
        ModsBridge.read_failed, ModsBridge.never_read, ModsBridge.details_open,
        ModsBridge.selected_count, ModsBridge.search_text, ModsBridge.state_filter)
    readonly property modsStatusLine strip: ModsScreenRules.status_line(
        ModsBridge.scanning, ModsBridge.unchecked_since, ModsBridge.workshop_down,
        ModsBridge.result_kind, ModsBridge.has_check, root.v.wide_1100, root.v.wide_1300,
        ModsBridge.selected_count)

    readonly property bool wide_1100: v.wide_1100
    readonly property bool wide_1300: v.wide_1300
    readonly property bool wide_1500: v.wide_1500
    readonly property string subtitle: v.subtitle

    // A click asked for the details before the service's selection came.
    property bool details_wanted: false
    // The search as typed: the service's copy comes back a moment later, and
    // the placeholder and key hint go with the first character.
    property string search_shown: ModsBridge.search_text

    // Where the sort, more and collection menus stand, in window
    // coordinates, when they are opened without a place of their own.
    // mapToItem() tells the binding nothing it depends on, so the binding
    // names the geometry it follows first.
    readonly property point menu_anchor: {
        const geometry = [root.width, root.height, ServerListBridge.rail_width, sort_chip.x,
                          sort_chip.width, more_button.x, more_button.width, collection_chip.x];
        return geometry.length > 0 ? root.anchor_for(ModsBridge.open_menu) : Qt.point(0, 0);
    }

    function anchor_for(menu) {
        const sort = sort_chip.mapToItem(null, 0, 0);
        if (menu === ModsMenu.Sort)
            return Qt.point(sort.x + sort_chip.width - 230, sort.y + 28 + 6);
        if (menu === ModsMenu.More) {
            const more = more_button.mapToItem(null, 0, 0);
            return Qt.point(more.x + more_button.width - 300, more.y + more_button.height + 6);
        }
        const collection = collection_chip.mapToItem(null, 0, 0);
        return Qt.point(collection.x, sort.y + 28 + 6);
    }

    // A menu button: the menu opens at the button, or closes when it was
    // the one open.
    function toggle_menu(menu) {
        const at = root.anchor_for(menu);
        ModsBridge.menu_x = at.x;
        ModsBridge.menu_y = at.y;
        ModsBridge.open_menu = ModsBridge.open_menu === menu ? ModsMenu.None : menu;
    }

    function publish_menu_anchor() {
        ModsBridge.menu_anchor_x = root.menu_anchor.x;
        ModsBridge.menu_anchor_y = root.menu_anchor.y;
    }

    // After a click that selects: the narrow window shows the details.
    function open_details_if_narrow() {
        if (root.v.wide_1100)
            return;
        if (ModsBridge.selected_count > 0)
            ModsBridge.details_open = true;
        else
            root.details_wanted = true;
    }

    // What the search field's accessibility actions do: a value set from
    // outside is an edit like any other.
    function set_search_value(text) {
        search.set_value(text);
    }
    function set_search_selection(start, end) {
        search.set_selection(start, end);
    }

    function focus_key_handler() {
        key_handler.forceActiveFocus(Qt.OtherFocusReason);
    }

    function run_key(action) {
        switch (action) {
        case ModsKey.CloseMenu:
            ModsBridge.open_menu = ModsMenu.None;
            break;
        case ModsKey.CloseDetails:
        case ModsKey.HideDetails:
            ModsBridge.details_open = false;
            break;
        case ModsKey.ShowDetails:
            ModsBridge.details_open = true;
            break;
        case ModsKey.ClearSelection:
            ModsBridge.select_none();
            break;
        case ModsKey.CancelWork:
            ModsBridge.cancel_mods_work();
            break;
        case ModsKey.CheckForUpdates:
            ModsBridge.check_for_updates();
            break;
        case ModsKey.FocusSearch:
            search.focus_input();
            break;
        case ModsKey.SelectAll:
            ModsBridge.select_all();
            break;
        case ModsKey.SelectionUp:
            ModsBridge.move_selection(-1);
            break;
        case ModsKey.SelectionDown:
            ModsBridge.move_selection(1);
            break;
        case ModsKey.Uninstall:
            ModsBridge.act_on_selection(ModAction.Uninstall);
            break;
        }
    }

    onMenu_anchorChanged: root.publish_menu_anchor()
    Component.onCompleted: root.publish_menu_anchor()

    Keys.onPressed: (event) => {
        const action = ModsScreenRules.key_action(
            event.key, event.modifiers, ModsBridge.open_menu, ModsBridge.details_open,
            ModsBridge.selected_count, ModsBridge.scanning, root.fix_bar_shown,
            root.v.wide_1100);
        root.run_key(action);
        event.accepted = action !== ModsKey.Unhandled;
    }

    Connections {
        target: ModsBridge
        // The service's search, also when it changes it itself.
        function onSearch_textChanged() {
            root.search_shown = ModsBridge.search_text;
        }
        // Closing the details when the last mod is deselected.
        function onSelected_countChanged() {
            if (ModsBridge.selected_count === 0) {
                ModsBridge.details_open = false;
            } else if (root.details_wanted && !root.v.wide_1100) {
                ModsBridge.details_open = true;
            }
            root.details_wanted = false;
        }
    }

    Rectangle {
        objectName: "mods_background"
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }

    // The keyboard's place while no field has it.
    Item {
        id: key_handler
        objectName: "mods_key_handler"
        anchors.fill: parent
        focus: true
    }

    // The toolbar row.
    Rectangle {
        objectName: "mods_toolbar"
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

            Row {
                spacing: 4
                Layout.preferredHeight: 28
                Text {
                    objectName: "mods_title"
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: qsTr("Mods")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: ThemeColours.text
                    Accessible.name: text
                }
                Text {
                    objectName: "mods_subtitle"
                    width: 150
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: root.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Inter"
                    font.pixelSize: 12
                    color: ThemeColours.text_secondary
                    Accessible.name: text
                }
            }

            SearchField {
                id: search
                objectName: "mods_search"
                Layout.fillWidth: true
                Layout.minimumWidth: 160
                Layout.preferredWidth: 380
                Layout.maximumWidth: 380
                Layout.preferredHeight: 28
                placeholder: qsTr("Search mods by name or Workshop ID")
                hint_text: qsTr("Ctrl+F")
                menu_words: EditWords {
                    cut: qsTr("Cut")
                    copy: qsTr("Copy")
                    paste: qsTr("Paste")
                    select_all: qsTr("Select all")
                }
                menu_separated: true
                text: root.search_shown
                show_hint: root.v.wide_1500
                enabled: !root.v.steam_missing
                opacity: root.v.steam_missing ? 0.55 : 1
                onEdited: (text) => {
                    root.search_shown = text;
                    ModsBridge.set_search(text);
                }
                onEscaped: root.focus_key_handler()
                onLeave: root.focus_key_handler()
                onMenu_requested: (x, y) => search.open_menu_at(x, y)
            }

            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
            }

            ModsToolButton {
                objectName: "check_updates_button"
                visible: !root.v.actions_hidden
                icon: "refresh"
                label: qsTr("Check for updates")
                hint: qsTr("Check for updates (F5): asks the Workshop for every mod's latest version now")
                wide: root.v.wide_1100
                onClicked: ModsBridge.check_for_updates()
            }
            ModsToolButton {
                objectName: "delete_unused_button"
                visible: !root.v.actions_hidden
                icon: "trash"
                label: qsTr("Delete unused")
                hint: qsTr("Delete unused: uninstalls every mod no saved server or offline profile needs")
                wide: root.v.wide_1100
                onClicked: ModsBridge.delete_unused()
            }
            ModsToolButton {
                objectName: "add_collection_button"
                icon: "plus"
                label: qsTr("Add collection")
                note: root.v.steam_missing ? qsTr("Steam not found") : ""
                hint: qsTr("Add a Workshop collection")
                wide: root.v.wide_1100
                collapses: false
                enabled: !root.v.steam_missing
                opacity: root.v.steam_missing ? 0.55 : 1
                onClicked: ModsBridge.open_collection_panel()
            }
            Rectangle {
                id: more_button
                objectName: "more_button"
                readonly property bool open: ModsBridge.open_menu === ModsMenu.More
                visible: !root.v.actions_hidden
                Layout.preferredWidth: root.v.wide_1100 ? more_row.implicitWidth + 24 : 40
                Layout.preferredHeight: 28
                radius: 4
                border.width: 1
                border.color: open ? WindowTheme.accent_fill : ThemeColours.border
                color: open ? WindowTheme.highlight
                            : more_area.containsMouse ? ThemeColours.hover : ThemeColours.surface

                Row {
                    id: more_row
                    anchors.centerIn: parent
                    height: 28
                    spacing: 6
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "more"
                        size: 16
                        color: more_button.open ? WindowTheme.accent : ThemeColours.text
                    }
                    Text {
                        objectName: "more_label"
                        visible: root.v.wide_1100
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("More")
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 13
                        color: more_button.open ? WindowTheme.accent : ThemeColours.text
                    }
                }
                ClickArea {
                    id: more_area
                    anchors.fill: parent
                    tip: qsTr("More")
                    onClicked: root.toggle_menu(ModsMenu.More)
                }
            }
        }
    }

    // The filter row: the state chips, the collection and the sort.
    Rectangle {
        id: filter_row
        objectName: "mods_filter_row"
        visible: !root.v.actions_hidden
        y: 44
        width: root.width
        height: 40
        color: ThemeColours.surface_header

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: ThemeColours.hover
        }

        RowLayout {
            x: 16
            y: 6
            width: parent.width - 32
            height: 28
            spacing: 8

            Rectangle {
                objectName: "state_chips"
                Layout.preferredWidth: chips.implicitWidth
                Layout.preferredHeight: 28
                radius: 4
                clip: true
                color: "transparent"
                Row {
                    id: chips
                    spacing: 2
                    Repeater {
                        model: [qsTr("All"), qsTr("Up to date"), qsTr("Out of date"),
                                qsTr("Missing"), qsTr("Mismatch"), qsTr("Not checked"),
                                qsTr("Unused")]
                        delegate: StateChip {
                            required property int index
                            required property string modelData
                            objectName: "state_chip_" + index
                            label: modelData
                            chip_index: index
                            count: index < ModsBridge.state_counts.length
                                   ? ModsBridge.state_counts[index] : 0
                            wide: root.v.wide_1100
                            onChosen: ModsBridge.set_state_filter(index)
                        }
                    }
                }
            }

            ChipButton {
                id: collection_chip
                objectName: "collection_chip"
                readonly property string chosen_name:
                    ModsBridge.collection_filter === ModsCollectionFilter.Collection
                    ? ModsBridge.collection_filter_name : qsTr("Not in a collection")
                icon: "coll"
                label: ModsBridge.collection_filter === ModsCollectionFilter.All
                       ? (root.v.wide_1100 ? qsTr("Collection: all") : "") : chosen_name
                tight: !root.v.wide_1100
                       && ModsBridge.collection_filter === ModsCollectionFilter.All
                active: ModsBridge.open_menu === ModsMenu.Collections
                on: ModsBridge.collection_filter !== ModsCollectionFilter.All
                trailing_icon: ModsBridge.collection_filter !== ModsCollectionFilter.All ? "close" : ""
                tip: ModsBridge.collection_filter === ModsCollectionFilter.All
                     ? qsTr("Collection: all")
                     : qsTr("Collection: {}").replace("{}", () => chosen_name)
                onClicked: {
                    if (ModsBridge.collection_filter !== ModsCollectionFilter.All)
                        ModsBridge.set_collection_filter(ModsCollectionFilter.All, "");
                    else
                        root.toggle_menu(ModsMenu.Collections);
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }

            ChipButton {
                id: sort_chip
                objectName: "sort_chip"
                icon: "sort"
                label: root.v.wide_1100 ? MW.mw_column_name(ModsBridge.sort_column) : ""
                active: ModsBridge.open_menu === ModsMenu.Sort
                outlined: true
                trailing_icon: ModsBridge.sort_descending ? "down" : "up"
                tip: qsTr("Sort: {}").replace("{}", () => MW.mw_sort_description(
                                                  ModsBridge.sort_column, ModsBridge.sort_descending))
                onClicked: root.toggle_menu(ModsMenu.Sort)
            }
        }
    }

    // The warning over an older list.
    BoundLoader {
        objectName: "layer_StaleListBand"
        active: root.v.stale_band
        x: 16
        y: root.v.toolbar_height + 8
        width: Math.max(0, root.v.list_width - 32)
        height: 48
        sourceComponent: StaleListBand {
            failed_time: ModsBridge.read_failed_time
            list_time: ModsBridge.list_read_time
            onRetry: ModsBridge.retry_reading()
        }
    }

    // The body: exactly one of its states, below the band.
    Item {
        id: body
        objectName: "mods_body"
        y: root.v.toolbar_height + root.v.band_height
        width: root.v.list_width
        height: Math.max(0, root.v.body_height - root.v.band_height)
        clip: true

        BoundLoader {
            objectName: "layer_ReadingError"
            active: root.v.body === ModsBody.ReadingError
            anchors.fill: parent
            sourceComponent: ModsStateColumn {
                objectName: "reading_error"
                icon: root.v.steam_missing ? "steam" : "warn"
                icon_colour: root.v.steam_missing ? ThemeColours.text_muted : ThemeColours.warning
                title: root.v.steam_missing
                       ? qsTr("Tarnik couldn't find Steam on this PC")
                       : qsTr("Couldn't read Steam's mod list at {}")
                         .replace("{}", () => ModsBridge.read_failed_time)
                explanation: root.v.steam_missing
                             ? qsTr("Tarnik reads your mods from Steam's libraries. Install Steam, or start it once so it can be found, then try again.")
                             : qsTr("Tarnik couldn't read the Workshop list in your Steam library. It tries again every 15 s.")
                Button {
                    objectName: "try_again_button"
                    visible: root.v.steam_missing
                    primary: true
                    icon: "refresh"
                    text: qsTr("Try again")
                    onClicked: Mc.look_for_steam()
                }
                Button {
                    objectName: "get_steam_button"
                    visible: root.v.steam_missing
                    icon: "ext"
                    text: qsTr("Get Steam (store.steampowered.com)")
                    onClicked: Mc.get_steam()
                }
                Button {
                    objectName: "retry_button"
                    visible: root.v.unreadable_shown
                    primary: true
                    icon: "refresh"
                    text: qsTr("Retry")
                    onClicked: ModsBridge.retry_reading()
                }
            }
        }

        BoundLoader {
            objectName: "layer_LoadingLine"
            active: root.v.body === ModsBody.Loading
            anchors.fill: parent
            sourceComponent: Item {
                Text {
                    objectName: "mods_loading_line"
                    anchors.centerIn: parent
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Reading your mods…")
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: ThemeColours.text_secondary
                }
            }
        }

        BoundLoader {
            objectName: "layer_EmptyState"
            active: root.v.body === ModsBody.Empty
            anchors.fill: parent
            sourceComponent: ModsStateColumn {
                objectName: "empty_state"
                icon: root.v.no_mods ? "mods" : "search"
                title: root.v.no_mods ? qsTr("No mods yet") : qsTr("No mod matches")
                explanation: root.v.empty_explanation
                Button {
                    objectName: "empty_add_collection"
                    visible: root.v.no_mods
                    primary: true
                    icon: "plus"
                    text: qsTr("Add collection")
                    onClicked: ModsBridge.open_collection_panel()
                }
                Button {
                    objectName: "open_workshop_button"
                    visible: root.v.no_mods
                    icon: "ext"
                    text: qsTr("Open the Workshop")
                    onClicked: ModsBridge.open_workshop()
                }
                Button {
                    objectName: "clear_filters_button"
                    visible: root.v.no_match
                    text: qsTr("Clear filters")
                    onClicked: ModsBridge.clear_filters()
                }
            }
        }

        BoundLoader {
            id: list_layer
            objectName: "layer_ModsListView"
            active: root.v.body === ModsBody.List
            anchors.fill: parent
            sourceComponent: ModsListView {
                wide_1100: root.v.wide_1100
                wide_1500: root.v.wide_1500
                onSelected_by_click: root.open_details_if_narrow()
                onFocus_requested: root.focus_key_handler()
            }
        }
    }

    // The details beside the list.
    BoundLoader {
        objectName: "layer_DetailsColumn"
        active: root.v.show_inspector
        x: root.width - root.v.inspector_width
        y: root.v.toolbar_height
        width: root.v.inspector_width
        height: root.v.body_height
        sourceComponent: MInspector {
            objectName: "docked_inspector"
            drawer: false
            compact: root.v.compact
        }
    }

    // The foot.
    BoundLoader {
        objectName: "layer_ModsStatusLine"
        active: root.v.status_line
        y: root.height - 24
        width: root.width
        height: 24
        sourceComponent: ModsStatusLine {
            parts: root.strip
            clock: ListViewBridge.clock
        }
    }

    // The narrow window's details, over the list down to the status line
    // (or the fix bar in its place).
    BoundLoader {
        objectName: "layer_DetailsDrawer"
        active: root.v.drawer
        width: root.width
        height: root.v.toolbar_height + root.v.body_height
        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                color: WindowTheme.light ? Qt.rgba(0, 0, 0, 0x40 / 255) : Qt.rgba(0, 0, 0, 0x73 / 255)
                // A click beside the panel closes the drawer.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.AllButtons
                    onClicked: {
                        ModsBridge.details_open = false;
                        root.focus_key_handler();
                    }
                }
            }
            Rectangle {
                objectName: "drawer_panel"
                anchors.right: parent.right
                width: 340
                height: parent.height
                color: ThemeColours.surface_header
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.AllButtons
                }
                BoundLoader {
                    anchors.fill: parent
                    active: true
                    sourceComponent: MInspector {
                        objectName: "drawer_inspector"
                        drawer: true
                        compact: root.v.compact
                        onClose_requested: {
                            ModsBridge.details_open = false;
                            root.focus_key_handler();
                        }
                    }
                }
            }
        }
    }
}
