pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tarnik

// The Discover page: the community directory of servers. Two toolbar rows
// (the title, count, search and the screen's buttons; the type chips, the
// clear-filters button, Filter, Sort and the cards/list switch), the notice
// over a saved copy of the list, the list area (the list, the cards or the
// panel saying why there is none), the selected listing's details beside
// the list (wide) or over it (narrow), and the footer. It shows what
// DiscoverBridge holds as DiscoverScreenRules decides it, and every action
// leaves through a DiscoverBridge callback. Its keys are the screen's own
// while it has the keyboard.
FocusScope {
    id: root

    objectName: "discover_screen"

    property string version_text: ""

    readonly property discoverScreenView v: DiscoverScreenRules.view(
        root.width, root.height, ServerListBridge.rail_width, DiscoverBridge.fetch_status,
        DiscoverBridge.rows.count, DiscoverBridge.has_selection, DiscoverBridge.details_open,
        DiscoverBridge.unreachable, DiscoverBridge.cards, DiscoverBridge.filters_active,
        DiscoverBridge.listing_count, DiscoverBridge.admin_mode)
    readonly property string filter_summary: DiscoverScreenRules.filter_summary(
        DiscoverBridge.language_filter, DiscoverBridge.list_filter, DiscoverBridge.group_filter,
        DiscoverBridge.map_filter, DiscoverBridge.max_ping, DiscoverBridge.hide_full,
        DiscoverBridge.hide_passworded, DiscoverBridge.hide_down, DiscoverBridge.ai_only,
        DiscoverBridge.mine_only)

    // A click in the narrow window asked for the details before the
    // service's selection came: they open when it does.
    property bool details_wanted: false

    // The column geometry the heads, rows and cards share.
    function publish_columns() {
        DiscoverColumns.list_width = root.v.list_width;
        DiscoverColumns.show_map_mods = root.v.wide;
        DiscoverColumns.show_wipe_reboot = root.v.wider;
        DiscoverColumns.row_height = 40;
    }

    // After a click that selects: the narrow window shows the details.
    function open_details() {
        if (root.v.wide)
            return;
        if (DiscoverBridge.has_selection)
            DiscoverBridge.details_open = true;
        else
            root.details_wanted = true;
    }

    function focus_key_handler() {
        key_handler.forceActiveFocus(Qt.OtherFocusReason);
    }

    // A menu button: the menu opens at (x, y), or closes when it was the
    // one open.
    function toggle_menu(menu, x, y) {
        DiscoverBridge.menu_x = x;
        DiscoverBridge.menu_y = y;
        DiscoverBridge.open_menu = DiscoverBridge.open_menu === menu ? DiscoverMenu.None : menu;
    }

    // What the search field's accessibility actions do: a value set from
    // outside is an edit like any other.
    function set_search_value(text) {
        search.set_value(text);
    }
    function set_search_selection(start, end) {
        search.set_selection(start, end);
    }

    function run_key(action) {
        switch (action) {
        case DiscoverKey.CloseMenu:
            DiscoverBridge.open_menu = DiscoverMenu.None;
            break;
        case DiscoverKey.CloseDetails:
            DiscoverBridge.details_open = false;
            break;
        case DiscoverKey.ClearSelection:
            DiscoverBridge.clear_selection();
            break;
        case DiscoverKey.CancelFetch:
            DiscoverBridge.cancel_fetch();
            break;
        case DiscoverKey.Refresh:
            DiscoverBridge.refresh_clicked();
            break;
        case DiscoverKey.FocusSearch:
            search.focus_input();
            break;
        case DiscoverKey.CopyAddress:
            DiscoverBridge.listing_action(DiscoverListingAction.CopyAddress);
            break;
        case DiscoverKey.SelectionUp:
            DiscoverBridge.move_selection(-1);
            break;
        case DiscoverKey.SelectionDown:
            DiscoverBridge.move_selection(1);
            break;
        case DiscoverKey.Activate:
            DiscoverBridge.listing_action(DiscoverListingAction.Launch);
            break;
        }
    }

    Keys.onPressed: (event) => {
        const action = DiscoverScreenRules.key_action(
            event.key, event.modifiers, DiscoverBridge.open_menu, DiscoverBridge.details_open,
            DiscoverBridge.has_selection, DiscoverBridge.fetch_status);
        root.run_key(action);
        event.accepted = action !== DiscoverKey.Unhandled;
    }

    Component.onCompleted: root.publish_columns()
    onWidthChanged: root.publish_columns()
    onHeightChanged: root.publish_columns()
    Connections {
        target: root
        function onVChanged() {
            root.publish_columns();
        }
    }
    Connections {
        target: DiscoverBridge
        function onHas_selectionChanged() {
            if (root.details_wanted && DiscoverBridge.has_selection && !root.v.wide)
                DiscoverBridge.details_open = true;
            root.details_wanted = false;
        }
    }

    Rectangle {
        objectName: "discover_background"
        anchors.fill: parent
        color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"
    }

    // The keyboard's place while no field has it.
    Item {
        id: key_handler
        objectName: "discover_key_handler"
        anchors.fill: parent
        focus: true
    }

    // The first toolbar row.
    Rectangle {
        objectName: "discover_toolbar"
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
                objectName: "discover_title"
                Layout.preferredHeight: 28
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Discover")
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 18
                font.weight: Font.Bold
                color: ThemeColours.text
            }
            Text {
                objectName: "discover_count"
                Layout.leftMargin: 4
                Layout.preferredWidth: 170
                Layout.preferredHeight: 28
                verticalAlignment: Text.AlignVCenter
                text: root.v.count_text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_secondary
            }
            SearchField {
                id: search
                objectName: "discover_search"
                Layout.fillWidth: true
                Layout.minimumWidth: 160
                Layout.preferredWidth: 380
                Layout.maximumWidth: 380
                Layout.preferredHeight: 28
                placeholder: qsTr("Search names, maps, groups, mods, countries")
                hint_text: qsTr("Ctrl+F")
                menu_words: EditWords {
                    cut: qsTr("Cut")
                    copy: qsTr("Copy")
                    paste: qsTr("Paste")
                    select_all: qsTr("Select all")
                }
                menu_separated: true
                max_length: 1024
                text: DiscoverBridge.search_text
                show_hint: root.v.widest
                onEdited: (text) => {
                    DiscoverBridge.search_text = text;
                    DiscoverBridge.search_changed(text);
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
            ToolbarButton {
                objectName: "refresh_button"
                icon: "refresh"
                label: qsTr("Refresh")
                tooltip: qsTr("Fetch the list again (F5)")
                narrow: !root.v.toolbar_labels
                onClicked: DiscoverBridge.refresh_clicked()
            }
            ToolbarButton {
                objectName: "lists_button"
                icon: "listi"
                label: qsTr("Lists")
                tooltip: qsTr("Server lists")
                narrow: !root.v.toolbar_labels
                onClicked: DiscoverBridge.lists_clicked()
            }
            ToolbarButton {
                objectName: "groups_button"
                visible: DiscoverBridge.admin_mode
                icon: "group"
                label: qsTr("Groups")
                tooltip: qsTr("Groups")
                narrow: !root.v.toolbar_labels
                onClicked: DiscoverBridge.groups_clicked()
            }
            ToolbarButton {
                objectName: "blacklist_button"
                visible: DiscoverBridge.admin_mode
                icon: "close"
                label: qsTr("Blacklist")
                tooltip: qsTr("Blacklist")
                narrow: !root.v.toolbar_labels
                onClicked: DiscoverBridge.blacklist_clicked()
            }
            Rectangle {
                id: yours_button
                objectName: "yours_button"
                readonly property bool open: DiscoverBridge.open_menu === DiscoverMenu.YourListings
                readonly property color ink: open ? WindowTheme.accent : ThemeColours.text
                Layout.preferredWidth: yours_row.implicitWidth + 24
                Layout.preferredHeight: 28
                radius: 4
                border.width: 1
                border.color: open ? WindowTheme.accent_fill : ThemeColours.border
                color: open ? WindowTheme.highlight
                     : yours_area.containsMouse ? ThemeColours.hover : ThemeColours.surface

                Row {
                    id: yours_row
                    x: 12
                    height: 28
                    spacing: 6
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "addd"
                        size: 16
                        color: yours_button.ink
                    }
                    Text {
                        objectName: "yours_label"
                        visible: root.v.toolbar_labels
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Your listings")
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 13
                        color: yours_button.ink
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chev"
                        size: 12
                        color: yours_button.ink
                    }
                }
                ClickArea {
                    id: yours_area
                    anchors.fill: parent
                    tip: qsTr("Servers you list on Discover")
                    onClicked: {
                        const at = yours_button.mapToItem(null, yours_button.width, 0);
                        root.toggle_menu(DiscoverMenu.YourListings, at.x - 300, at.y + 32);
                    }
                }
            }
            Row {
                objectName: "admin_switch"
                visible: DiscoverBridge.admin_allowed
                spacing: 2
                Layout.preferredHeight: 28
                Repeater {
                    model: [qsTr("Player"), qsTr("Admin")]
                    delegate: DiscoverSegment {
                        required property int index
                        required property string modelData
                        objectName: "admin_segment_" + index
                        label: modelData
                        selected: DiscoverBridge.admin_mode === (index === 1)
                        tip: qsTr("Admin mode: only Tarnik's admins see this")
                        onClicked: DiscoverBridge.admin_mode_chosen(index === 1)
                    }
                }
            }
        }
    }

    // The second row, while a list is there.
    Rectangle {
        objectName: "discover_shape_row"
        visible: root.v.listed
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

            Item {
                objectName: "type_chips"
                Layout.preferredWidth: chips.implicitWidth
                Layout.preferredHeight: 28
                clip: true
                Row {
                    id: chips
                    spacing: 2
                    Repeater {
                        model: 7
                        delegate: TypeChip {
                            required property int index
                            objectName: "type_chip_" + index
                            text: DW.dw_server_type_name(index)
                            padding: root.v.wide ? 20 : 12
                            folded: !root.v.wide && (index === TypeChoice.PvPZones
                                                     || index === TypeChoice.WeekendPvP)
                            keeps_gap: true
                            selected: DiscoverBridge.chip === index
                            onClicked: DiscoverBridge.chip_chosen(index)
                        }
                    }
                }
            }
            ChipButton {
                objectName: "clear_filters_button"
                visible: root.filter_summary !== ""
                label: root.filter_summary
                trailing_icon: "close"
                on: true
                tip: qsTr("Clear filters")
                onClicked: DiscoverBridge.clear_filters()
            }
            ChipButton {
                id: filter_button
                objectName: "filter_button"
                icon: "filter"
                label: root.v.wide ? qsTr("Filter") : ""
                tight: !root.v.wide
                active: DiscoverBridge.open_menu === DiscoverMenu.Filters
                tip: qsTr("Filters")
                onClicked: {
                    const at = filter_button.mapToItem(null, 0, 0);
                    root.toggle_menu(DiscoverMenu.Filters, at.x, at.y + 32);
                }
                // The chip of a filter turned on in the menu moves the
                // button: the open menu moves with it.
                onXChanged: {
                    if (filter_button.active)
                        DiscoverBridge.menu_x = filter_button.mapToItem(null, 0, 0).x;
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }
            ChipButton {
                id: sort_button
                objectName: "sort_button"
                icon: "sort"
                label: root.v.wide ? DW.dw_sort_key_name(DiscoverBridge.sort_key) : ""
                trailing_icon: DiscoverBridge.sort_descending ? "down" : "up"
                outlined: true
                active: DiscoverBridge.open_menu === DiscoverMenu.Sort
                tip: qsTr("Sort: {}, {}").replace("{}", () => DW.dw_sort_key_name(DiscoverBridge.sort_key))
                     .replace("{}", () => DW.dw_sort_order_name(DiscoverBridge.sort_key,
                                                              DiscoverBridge.sort_descending))
                onClicked: {
                    const at = sort_button.mapToItem(null, sort_button.width, 0);
                    root.toggle_menu(DiscoverMenu.Sort, at.x - 220, at.y + 32);
                }
            }
            Row {
                objectName: "view_switch"
                spacing: 2
                Layout.preferredHeight: 28
                DiscoverSegment {
                    objectName: "cards_segment"
                    icon: "cards"
                    selected: DiscoverBridge.cards
                    tip: qsTr("Cards")
                    onClicked: DiscoverBridge.cards_chosen(true)
                }
                DiscoverSegment {
                    objectName: "list_segment"
                    icon: "list"
                    selected: !DiscoverBridge.cards
                    tip: qsTr("List")
                    onClicked: DiscoverBridge.cards_chosen(false)
                }
            }
        }
    }

    // The notice over a saved copy of the list.
    BoundLoader {
        objectName: "layer_DiscoverNotice"
        active: root.v.notice
        x: 16
        y: root.v.top_height + 6
        width: Math.max(0, root.v.list_width - 32)
        height: 40
        sourceComponent: DiscoverNotice {
            list_age_s: DiscoverBridge.list_age_s
            fetching: DiscoverBridge.fetching
            host: DiscoverBridge.directory_host
            onTry_again: DiscoverBridge.refresh_clicked()
        }
    }

    // The list area: exactly one of the list, the cards and the state panel.
    Item {
        id: list_area
        objectName: "discover_list_area"
        y: root.v.list_y
        width: root.v.list_width
        height: root.v.list_height
        clip: true

        BoundLoader {
            objectName: "layer_DiscoverListView"
            active: root.v.list_view
            anchors.fill: parent
            sourceComponent: DiscoverListView {
                onSelected_by_click: root.open_details()
                onFocus_requested: root.focus_key_handler()
            }
        }
        BoundLoader {
            objectName: "layer_DiscoverCardView"
            active: root.v.card_view
            anchors.fill: parent
            sourceComponent: DiscoverCardView {
                objectName: "discover_cards"
                columns: root.v.card_columns
                card_width: root.v.card_width
                onSelected_by_click: root.open_details()
                onFocus_requested: root.focus_key_handler()
            }
        }
        BoundLoader {
            objectName: "layer_DiscoverStatesPanel"
            active: root.v.state_panel
            anchors.fill: parent
            sourceComponent: DiscoverStatesPanel {
                panel: DiscoverInspectorRules.panel(DiscoverBridge.fetch_status, root.v.no_rows,
                                                    DiscoverBridge.search_text,
                                                    DiscoverBridge.directory_host)
            }
        }
    }

    // The details beside the list. Made once and kept while nothing is
    // selected: making the details anew on each selection took longer than
    // a frame. Put away, they are neither drawn nor reached by the keyboard,
    // and they always show the current selection.
    BoundLoader {
        objectName: "layer_DiscoverSidePanel"
        keep: true
        active: root.v.side_panel
        x: root.width - root.v.side_width
        y: root.v.top_height
        width: root.v.side_width
        height: Math.max(0, root.height - root.v.top_height - 24)
        sourceComponent: DInspector {
            objectName: "docked_inspector"
            compact: root.v.compact
        }
    }

    // The footer.
    Rectangle {
        objectName: "discover_footer"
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
                Layout.preferredHeight: 24
            }
            BoundLoader {
                objectName: "layer_DiscoverStatusLine"
                Layout.preferredHeight: 24
                // Short of room, the line is cut at the slot's end, never
                // under the version.
                clip: true
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: 0
                active: true
                sourceComponent: DiscoverStatusLine {
                    parts: DiscoverInspectorRules.status_line(
                        DiscoverBridge.fetch_status, DiscoverBridge.unreachable,
                        DiscoverBridge.failed_for_s, DiscoverBridge.next_fetch_s,
                        DiscoverBridge.list_age_s, DiscoverBridge.fetching,
                        DiscoverBridge.answering_count, DiscoverBridge.listing_count, root.v.wide,
                        DiscoverBridge.directory_host)
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "discover_version"
                Layout.preferredHeight: 24
                Layout.minimumWidth: Math.ceil(implicitWidth)
                verticalAlignment: Text.AlignVCenter
                text: root.version_text
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: ThemeColours.text_muted
            }
        }
    }

    // The narrow window's details, over the page down to the footer.
    BoundLoader {
        objectName: "layer_DiscoverDrawer"
        active: root.v.drawer
        width: root.width
        height: Math.max(0, root.height - 24)
        sourceComponent: DiscoverDrawer {
            compact: root.v.compact
            onClose_requested: {
                DiscoverBridge.details_open = false;
                root.focus_key_handler();
            }
        }
    }
}
