import QtQuick
import QtQuick.Window
import Tarnik

// The main window: a frameless window with its own title bar (Chrome), the
// navigation rail (Rail), the Servers page's top row and list layers, the
// ten other screens, every panel and popup menu as a conditional layer, the
// tooltip bubble and eight resize zones along the border.
//
// Reads: WindowTheme (light), ServerListBridge (rail width, toolbar top,
// card gap), App (Steam state, signed-in account, ready update), Mc (Steam
// not found), SteamBridge (fix bar), TourBridge, and the open-state numbers
// of ServerPanelsBridge, DiscoverPanelsBridge, ModsBridge, DiscoverBridge,
// AccountsBridge, SettingsBridge, OfflineBridge, BackupBridge,
// JoinPanelBridge, MaintenanceBridge, UpdatesBridge, FundingBridge,
// SetupBridge and TrayBridge.
// Writes: DesktopBridge (layout metrics), the open-state numbers it closes
// or opens, and the window's own tooltip.
Window {
    id: root

    objectName: "MainWindow"
    title: "Tarnik"
    flags: Qt.Window | Qt.FramelessWindowHint
    width: 1366
    height: 768
    minimumWidth: 960
    color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"

    // Navigation and menus.
    property int page: 0
    // 1 sort, 2 filters, 3 group, 4 types, 5 the saved-server row menu.
    property int open_menu: 0
    property real menu_x: 0
    property real menu_y: 0
    // The saved server the row menu was opened for.
    property int menu_row: -1

    // The saved-server list, as the list service publishes it.
    property bool list_loading: true
    property int saved_count: 0
    property var server_rows: []
    property bool list_filtered: false
    property bool server_selected: false
    property int selected_row: -1
    property var type_chips: [true, false, false, false, false, false, false]
    property var launch_status: ({})
    // The rest of the list's state, as the list service publishes it
    // through the bridge (server_rows is then a model with a `count`).
    property var selected_server: ({})
    property int last_answer_weekday: 0
    property string last_answer_time: ""
    property int last_answer_days: -1
    property int sort_key: 1
    property bool sort_descending: false
    property bool cards_view: false
    property bool hide_full: false
    property bool hide_passworded: false
    property string map_filter: ""
    property var filter_maps: []
    property int perspective: 0
    property int max_ping: 0
    property int group_filter_id: -1
    property string group_filter_name: ""
    property var server_groups: null
    property int checking_count: 0
    property int next_refresh_at: 0
    property string load_error: ""
    property var selected_mod_names: []
    property int mods_to_download: -1
    property bool selected_has_website: false
    property bool selected_has_discord: false
    property bool selected_own_listing: false
    property var load_order: ({})
    // The selected server's action menu, shared by the row menu and the
    // inspector; rebuilt when the selected server's listing flags change.
    property var row_menu_model: saved_server_row_menu.entries
    property bool inspector_drawer_open: false

    // Texts set by the program.
    property string app_version: ""
    property string rail_caption: ""

    // The search field's text.
    property string search_text: ""
    // The open search context menu, 0 when none is open.
    property int search_menu_id: 0
    property int search_menu_serial: 0

    // The window's single tooltip, written by every hoverable widget.
    property string tooltip_text: ""
    property real tooltip_x: 0
    property real tooltip_y: 0

    // Set by the start-up pass; the change watchers act only after it.
    property bool started: false

    readonly property int shown_count: server_rows && server_rows.count !== undefined
                                       ? server_rows.count
                                       : ShellRules.model_row_count(server_rows)
    readonly property bool list_empty: !list_loading && saved_count === 0
    readonly property bool no_matches: !list_loading && saved_count >= 1 && shown_count === 0
    readonly property int launch_phase: launch_status && launch_status.phase !== undefined
                                        ? launch_status.phase : 0
    readonly property bool narrow: width <= 1100
    readonly property bool inspector_docked: width > 1100 && server_selected && !list_empty
                                             && !no_matches

    // Geometry.
    readonly property real rail_width: ServerListBridge.rail_width
    readonly property real page_width: width - rail_width
    readonly property real page_height: height - 40
    readonly property real inspector_width: width > 1500 ? 360 : 340
    readonly property real content_width: width - rail_width
                                          - (inspector_docked ? inspector_width : 0)
    readonly property int card_columns: ShellRules.card_columns(content_width,
                                                                ServerListBridge.card_gap)
    readonly property real card_width: ShellRules.card_width(content_width,
                                                             ServerListBridge.card_gap,
                                                             card_columns)
    readonly property real toolbar_bottom: ServerListBridge.toolbar_top + 44
    readonly property real list_top: list_empty ? toolbar_bottom : toolbar_bottom + 40
    readonly property real bar_allowance: SteamBridge.fix_bar_state <= 0 ? 24
                                                                         : SteamBridge.bar_height
    readonly property real list_height: height - list_top - (list_empty ? 0 : bar_allowance)
    readonly property real list_inner_height: list_height - 28
    readonly property real offline_body_height: page_height - (SteamBridge.fix_bar_state > 0
                                                               ? SteamBridge.bar_height : 0)

    // The rail's Steam line and update dot.
    readonly property string steam_status_line: ShellRules.steam_status_line(
        Mc.check_phase, App.steam_state, App.signed_in_account)
    readonly property bool update_ready: App.ready_version !== ""

    signal page_changed(int page)
    signal activate_selected(int row)
    signal row_activated(int row)
    signal inspector_request(int row)
    signal row_action(int action, int row)
    signal move_selection(int delta)
    signal move_selected(bool up)
    signal refresh_all
    signal launch_escape
    signal search_changed(string text)
    signal start_resize(int zone)
    signal close_requested
    signal toggle_maximised
    signal minimise_requested
    signal join_clicked
    signal import_clicked
    signal add_clicked
    // The list's callbacks, each sent to the list service by the bridge.
    signal select_server(int row)
    signal server_double_clicked(int row)
    signal server_middle_clicked(int row)
    signal move_server(int from_row, int to_row)
    signal toggle_type(int chip)
    signal set_hide_full(bool on)
    signal set_hide_password(bool on)
    signal set_map_filter(string map)
    signal set_perspective(int perspective)
    signal set_max_ping(int ms)
    signal group_filter(int group_id)
    signal clear_filters
    signal set_cards_view(bool on)
    signal sort_by_column(int column)
    signal launch_server(int row)
    signal cancel_launch
    signal show_mod_list(int row)

    onJoin_clicked: open_join_panel()
    onImport_clicked: {
        ServerPanelsBridge.import_text = "";
        ServerPanelsBridge.open_panel = 6;
    }
    onAdd_clicked: open_add_panel()

    // Every change of page goes through here: the popup menus of the page
    // being left close, the page changes, the program hears of it and the
    // keyboard moves onto the new page. Panels, selections and texts stay.
    function go_to_page(n) {
        root.open_menu = 0;
        ModsBridge.open_menu = 0;
        DiscoverBridge.open_menu = 0;
        AccountsBridge.account_menu_open = false;
        root.page = n;
        root.page_changed(n);
        root.focus_page();
    }

    function screen_slot(k) {
        switch (k) {
        case 1: return discover_screen;
        case 2: return mods_screen;
        case 3: return settings_screen;
        case 4: return identity_screen;
        case 5: return offline_screen;
        case 6: return backup_screen;
        case 7: return maintenance_screen;
        case 8: return help_screen;
        case 9: return about_screen;
        case 10: return overlay_screen;
        }
        return null;
    }

    function focus_page() {
        const slot = root.screen_slot(ShellRules.focus_screen_for_page(root.page));
        if (slot && slot.item)
            slot.item.forceActiveFocus(Qt.OtherFocusReason);
        else
            key_scope.forceActiveFocus(Qt.OtherFocusReason);
    }

    function open_add_panel() {
        ServerPanelsBridge.add_address = "";
        ServerPanelsBridge.open_panel = 1;
    }

    function open_join_panel() {
        JoinPanelBridge.join_address = "";
        JoinPanelBridge.join_password = "";
        JoinPanelBridge.join_save = false;
        JoinPanelBridge.join_state = 1;
    }

    function run_row_action(action, row) {
        if (action === 0)
            root.row_activated(row);
        else if (action === 3)
            root.copy_to_clipboard(ShellRules.model_row_text(root.server_rows, row, "address"));
        else
            root.row_action(action, row);
    }

    function open_drawer_if_narrow() {
        if (root.width <= 1100)
            root.inspector_drawer_open = true;
    }

    function update_layout_metrics() {
        DesktopBridge.list_width = root.content_width;
        DesktopBridge.wide_1500 = root.width > 1500;
        DesktopBridge.wide_1300 = root.width > 1300;
        DesktopBridge.wide_1100 = root.width > 1100;
        DesktopBridge.row_height = 40;
    }

    // Puts a text on the clipboard through the hidden copy field; an empty
    // text leaves the clipboard as it was.
    function copy_to_clipboard(text) {
        if (text === "")
            return;
        copy_field.text = text;
        copy_field.selectAll();
        copy_field.copy();
        copy_field.text = "";
    }

    function focus_search() {
        servers_toolbar.search_field.focus_input();
    }

    // What the search field's accessibility actions do.
    function set_search_value(text) {
        servers_toolbar.search_field.set_value(text);
    }
    function set_search_selection(start, end) {
        servers_toolbar.search_field.set_selection(start, end);
    }

    function open_search_menu(x, y) {
        root.close_search_menu();
        root.search_menu_serial += 1;
        root.search_menu_id = root.search_menu_serial;
        servers_toolbar.search_field.open_menu_at(x, y);
    }

    function close_search_menu() {
        const id = root.search_menu_id;
        root.search_menu_id = 0;
        if (id !== 0)
            servers_toolbar.search_field.close_menu();
    }

    // The account menu's link to the account settings.
    function open_account_settings() {
        root.go_to_page(3);
        SettingsBridge.section_request = 0;
    }

    // The Help page's quick fixes.
    function help_fix_bugs() {
        root.go_to_page(7);
        ServerPanelsBridge.open_panel = 13;
        CachePanelBridge.count_cache_profiles();
    }
    function help_repair_all() {
        root.go_to_page(2);
        ModsBridge.repair_all();
    }
    function help_open_chat() {
        UpdatesBridge.open_link(1);
    }

    // The window's shortcuts, on its key scope. Returns whether the key was
    // taken; a key that isn't goes on to the window.
    function handle_window_key(key, modifiers) {
        const bar = SteamBridge.fix_bar_state;
        const is_return = key === Qt.Key_Return || key === Qt.Key_Enter;
        if (key === Qt.Key_Escape) {
            if (root.open_menu !== 0) {
                root.open_menu = 0;
                return true;
            }
            if (root.launch_phase === 7 || root.launch_phase === 8) {
                root.launch_escape();
                return true;
            }
            if (root.inspector_drawer_open) {
                root.inspector_drawer_open = false;
                return true;
            }
            if (bar < 1)
                return false;
            SteamBridge.fix_bar_action(bar === 2 ? 4 : 0);
            return true;
        }
        if (is_return && bar >= 1) {
            if (bar === 2)
                SteamBridge.fix_bar_action(3);
            return true;
        }
        if (key === Qt.Key_F5) {
            root.refresh_all();
            return true;
        }
        if (modifiers & Qt.ControlModifier) {
            if (key === Qt.Key_F && root.page === 0) {
                root.focus_search();
                return true;
            }
            if (key === Qt.Key_J && root.page === 0) {
                root.open_join_panel();
                return true;
            }
            if (key === Qt.Key_Up) {
                root.move_selected(true);
                return true;
            }
            if (key === Qt.Key_Down) {
                root.move_selected(false);
                return true;
            }
        }
        if (key === Qt.Key_Up) {
            root.move_selection(-1);
            return true;
        }
        if (key === Qt.Key_Down) {
            root.move_selection(1);
            return true;
        }
        if (is_return && root.selected_row >= 0) {
            root.activate_selected(root.selected_row);
            return true;
        }
        if (key === Qt.Key_Delete && root.selected_row >= 0) {
            root.row_action(11, root.selected_row);
            return true;
        }
        return false;
    }

    // The start-up pass, run once the window exists: the layout metrics, the
    // keyboard on the window's key scope, then the change watchers.
    function start() {
        if (root.started)
            return;
        root.update_layout_metrics();
        key_scope.forceActiveFocus(Qt.OtherFocusReason);
        root.started = true;
        root.publish_discover_layout();
    }

    function publish_discover_layout() {
        const screen = discover_screen.item;
        if (screen && typeof screen.publish_discover_layout === "function")
            screen.publish_discover_layout();
    }

    // The metrics are published once the change has settled, so that every
    // length they read already follows the new size.
    onWidthChanged: if (started) Qt.callLater(update_layout_metrics)
    onHeightChanged: if (started) Qt.callLater(update_layout_metrics)
    onInspector_dockedChanged: if (started) Qt.callLater(update_layout_metrics)
    onLaunch_phaseChanged: {
        if (started && launch_phase > 0 && width <= 1100 && server_selected)
            inspector_drawer_open = true;
    }
    onPageChanged: {
        if (started && page === 7)
            MaintenanceBridge.maintenance_shown();
    }

    Connections {
        target: ServerPanelsBridge
        enabled: root.started
        function onOpen_panel_changed() {
            if (ServerPanelsBridge.open_panel === 0)
                root.focus_page();
        }
    }
    Connections {
        target: DiscoverPanelsBridge
        enabled: root.started
        function onOpen_panel_changed() {
            if (DiscoverPanelsBridge.open_panel === 0)
                root.focus_page();
        }
    }
    Connections {
        target: ModsBridge
        enabled: root.started
        function onOpen_panel_changed() {
            if (ModsBridge.open_panel === 0)
                root.focus_page();
        }
    }
    Connections {
        target: TourBridge
        enabled: root.started
        function onTour_step_changed() {
            const shown = ShellRules.tour_step_page(TourBridge.tour_step);
            if (shown >= 0)
                root.go_to_page(shown);
        }
    }

    // 1. The window's key scope: the shortcuts work wherever no text field
    // holds the keyboard.
    FocusScope {
        id: key_scope
        objectName: "window_keys"
        anchors.fill: parent
        Keys.onPressed: (event) => {
            event.accepted = root.handle_window_key(event.key, event.modifiers);
        }
    }

    // 2. The title bar.
    Chrome {
        id: chrome
        objectName: "chrome"
        x: 0
        y: 0
        width: root.width
        height: 40
        onMinimise_pressed: root.minimise_requested()
        onMaximise_pressed: root.toggle_maximised()
        onClose_pressed: root.close_requested()
    }

    // 3. The navigation rail.
    Rail {
        id: rail
        objectName: "rail"
        x: 0
        y: 40
        height: root.height - 40
        rail_width: root.rail_width
        current_page: root.page
        steam_state: App.steam_state
        status_line: root.steam_status_line
        caption: root.rail_caption
        update_dot: root.update_ready
        onNavigate: (page) => root.go_to_page(page)
        onAccount_menu_requested: (x, y) => {
            AccountsBridge.account_menu_x = x;
            AccountsBridge.account_menu_y = y;
            AccountsBridge.account_menu_open = !AccountsBridge.account_menu_open;
        }
        onNames_toggled: (on) => SettingsBridge.set_setting_flag("nav-labels", on)
    }

    // The Servers page's background, with the rule under its top row.
    Rectangle {
        objectName: "servers_page"
        visible: root.page === 0
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
        color: ThemeColours.surface_header
    }

    // 4. The Servers page's top row.
    ServersToolbarRow {
        id: servers_toolbar
        objectName: "servers_toolbar"
        visible: root.page === 0
        x: root.rail_width
        y: ServerListBridge.toolbar_top
        width: root.page_width
        height: 44
        narrow: root.narrow
        wide_1500: root.width > 1500
        list_loading: root.list_loading
        list_empty: root.list_empty
        list_filtered: root.list_filtered
        shown_count: root.shown_count
        saved_count: root.saved_count
        search_text: root.search_text
        onSearch_edited: (text) => {
            root.search_text = text;
            root.search_changed(text);
        }
        onSearch_escaped: key_scope.forceActiveFocus(Qt.OtherFocusReason)
        onSearch_left: key_scope.forceActiveFocus(Qt.OtherFocusReason)
        onSearch_menu_requested: (x, y) => root.open_search_menu(x, y)
        onSearch_menu_closed: root.close_search_menu()
        onRefresh_clicked: root.refresh_all()
        onJoin_clicked: root.join_clicked()
        onImport_clicked: root.import_clicked()
        onAdd_clicked: root.add_clicked()
    }

    // 5. The Servers page's layers: filter bar, list and docked inspector.
    ShellLayer {
        type_name: "ServersFilterBar"
        when: root.page === 0 && !root.list_empty
        x: root.rail_width
        y: root.toolbar_bottom
        width: root.page_width
        height: 40
    }
    ShellLayer {
        type_name: "ServerListView"
        when: root.page === 0
        x: root.rail_width
        y: root.list_top
        width: root.content_width
        height: root.list_height
    }
    ShellLayer {
        type_name: "InspectorHost"
        when: root.page === 0 && root.inspector_docked
        x: root.rail_width + root.content_width
        y: root.list_top
        width: root.inspector_width
        height: root.list_height
    }
    ShellLayer {
        type_name: "ServersStatusLine"
        when: root.page === 0 && !root.list_empty && SteamBridge.fix_bar_state <= 0
        x: root.rail_width
        y: root.height - 24
        width: root.page_width
        height: 24
    }
    ShellLayer {
        type_name: "FixBar"
        when: SteamBridge.fix_bar_state > 0
        x: root.rail_width
        y: root.height - SteamBridge.bar_height
        width: root.page_width
        height: SteamBridge.bar_height
    }

    // 6. The screens, one per page.
    ScreenSlot {
        id: discover_screen
        type_name: "DiscoverScreen"
        page_number: 1
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
        onLoaded: if ("app_version" in item) item.app_version = Qt.binding(() => root.app_version)
    }
    ScreenSlot {
        id: mods_screen
        type_name: "ModsScreen"
        page_number: 2
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
        onLoaded: {
            if ("app_version" in item)
                item.app_version = Qt.binding(() => root.app_version);
            if ("bar_allowance" in item)
                item.bar_allowance = Qt.binding(() => root.bar_allowance);
        }
    }
    ScreenSlot {
        id: backup_screen
        type_name: "BackupScreen"
        page_number: 6
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
    }
    ScreenSlot {
        id: help_screen
        type_name: "HelpScreen"
        page_number: 8
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
    }
    Connections {
        target: help_screen.item
        ignoreUnknownSignals: true
        function onFix_bugs() {
            root.help_fix_bugs();
        }
        function onRepair_all() {
            root.help_repair_all();
        }
        function onOpen_chat() {
            root.help_open_chat();
        }
    }
    ScreenSlot {
        id: about_screen
        type_name: "AboutScreen"
        page_number: 9
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
    }
    ScreenSlot {
        id: overlay_screen
        type_name: "OverlayScreen"
        page_number: 10
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
    }
    ScreenSlot {
        id: offline_screen
        type_name: "OfflineScreen"
        page_number: 5
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.offline_body_height
    }
    ScreenSlot {
        id: maintenance_screen
        type_name: "MaintenanceScreen"
        page_number: 7
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
        onLoaded: if ("shown" in item) item.shown = Qt.binding(() => root.page === 7)
    }
    ScreenSlot {
        id: identity_screen
        type_name: "IdentityScreen"
        page_number: 4
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
    }
    ScreenSlot {
        id: settings_screen
        type_name: "SettingsScreen"
        page_number: 3
        current_page: root.page
        x: root.rail_width
        y: 40
        width: root.page_width
        height: root.page_height
        onLoaded: if ("caption" in item) item.caption = Qt.binding(() => root.rail_caption)
    }

    // 7. Panels, menus and the other layers over the pages.
    ShellLayer {
        type_name: "AddPanel"
        when: ServerPanelsBridge.open_panel >= 1 && ServerPanelsBridge.open_panel <= 5
    }
    ShellLayer {
        type_name: "ImportPanel"
        when: ServerPanelsBridge.open_panel === 6 || ServerPanelsBridge.open_panel === 7
    }
    ShellLayer {
        type_name: "SharePanel"
        when: ServerPanelsBridge.open_panel === 8
    }
    ShellLayer {
        type_name: "RemovePanel"
        when: ServerPanelsBridge.open_panel === 9
    }
    ShellLayer {
        type_name: "EditPanel"
        when: ServerPanelsBridge.open_panel === 10
    }
    ShellLayer {
        type_name: "SummaryPanel"
        when: ServerPanelsBridge.open_panel === 11
    }
    ShellLayer {
        type_name: "SkipPanel"
        when: ServerPanelsBridge.open_panel === 12
    }
    ShellLayer {
        type_name: "MaintPanel"
        when: ServerPanelsBridge.open_panel === 13
    }
    ShellLayer {
        type_name: "JoinPanel"
        when: JoinPanelBridge.join_state !== 0
    }
    ShellLayer {
        type_name: "DListsPanel"
        when: DiscoverPanelsBridge.open_panel === 1
    }
    ShellLayer {
        type_name: "DSignInPanel"
        when: DiscoverPanelsBridge.open_panel === 2 || DiscoverPanelsBridge.open_panel === 3
    }
    ShellLayer {
        type_name: "DListingPanel"
        when: DiscoverPanelsBridge.open_panel === 4
    }
    ShellLayer {
        type_name: "DReportPanel"
        when: DiscoverPanelsBridge.open_panel === 5
    }
    ShellLayer {
        type_name: "DMovedPanel"
        when: DiscoverPanelsBridge.open_panel === 6
    }
    ShellLayer {
        type_name: "DGroupsPanel"
        when: DiscoverPanelsBridge.open_panel === 7
    }
    ShellLayer {
        type_name: "DBlacklistPanel"
        when: DiscoverPanelsBridge.open_panel === 8
    }
    ShellLayer {
        type_name: "DAdminPanel"
        when: DiscoverPanelsBridge.open_panel >= 9 && DiscoverPanelsBridge.open_panel <= 12
    }
    ShellLayer {
        type_name: "MUninstallPanel"
        when: ModsBridge.open_panel >= 1 && ModsBridge.open_panel <= 5
    }
    ShellLayer {
        type_name: "MCollectionPanel"
        when: ModsBridge.open_panel >= 6 && ModsBridge.open_panel <= 8
    }
    ShellLayer {
        type_name: "MLoadOrderPanel"
        when: ModsBridge.open_panel === 9
    }
    ShellLayer {
        type_name: "PickPanel"
        when: OfflineBridge.offline_panel === 1
    }
    ShellLayer {
        type_name: "SharePanelOff"
        when: OfflineBridge.offline_panel === 2
    }
    ShellLayer {
        type_name: "DeletePanelOff"
        when: OfflineBridge.offline_panel === 3
    }
    ShellLayer {
        type_name: "ExportPanel"
        when: BackupBridge.backup_state === 1
    }
    ShellLayer {
        type_name: "ImportPanel2"
        when: BackupBridge.backup_state === 2
    }
    ShellLayer {
        type_name: "ImportFailPanel"
        when: BackupBridge.backup_state === 3
    }
    ShellLayer {
        type_name: "CleanPanel"
        when: MaintenanceBridge.clean_panel_open
    }
    ShellLayer {
        type_name: "MovePanel"
        when: MaintenanceBridge.move_state !== 0
    }

    // The window's own menus.
    MenuBackdrop {
        objectName: "backdrop_window"
        anchors.fill: parent
        visible: root.open_menu !== 0
        onDismissed: root.open_menu = 0
    }
    ShellLayer {
        type_name: "SortMenu"
        when: root.open_menu === 1
    }
    ShellLayer {
        type_name: "FiltersMenu"
        when: root.open_menu === 2
    }
    ShellLayer {
        type_name: "GroupMenu"
        when: root.open_menu === 3
    }
    ShellLayer {
        type_name: "TypesMenu"
        when: root.open_menu === 4
    }
    Loader {
        objectName: "layer_ServerRowMenu"
        anchors.fill: parent
        active: root.open_menu === 5
        sourceComponent: ServerRowMenu {}
    }

    // The Mods screen's menus.
    MenuBackdrop {
        objectName: "backdrop_mods"
        anchors.fill: parent
        visible: ModsBridge.open_menu !== 0
        onDismissed: ModsBridge.open_menu = 0
    }
    ShellLayer {
        type_name: "MSortMenu"
        when: ModsBridge.open_menu === 1
    }
    ShellLayer {
        type_name: "MMoreMenu"
        when: ModsBridge.open_menu === 2
    }
    ShellLayer {
        type_name: "MCollMenu"
        when: ModsBridge.open_menu === 3
    }
    ShellLayer {
        type_name: "MRowMenu"
        when: ModsBridge.open_menu === 4
    }

    // The Discover screen's menus.
    MenuBackdrop {
        objectName: "backdrop_discover"
        anchors.fill: parent
        visible: DiscoverBridge.open_menu !== 0
        onDismissed: DiscoverBridge.open_menu = 0
    }
    ShellLayer {
        type_name: "DFilters"
        when: DiscoverBridge.open_menu === 1
    }
    ShellLayer {
        type_name: "DSort"
        when: DiscoverBridge.open_menu === 2
    }
    Loader {
        objectName: "layer_DiscoverRowMenu"
        anchors.fill: parent
        active: DiscoverBridge.open_menu === 3
        sourceComponent: Item {
            ModelMenu {
                model: DiscoverBridge.row_menu
                anchor_x: DiscoverBridge.menu_x
                anchor_y: DiscoverBridge.menu_y
                onChosen: (action) => {
                    DiscoverBridge.open_menu = 0;
                    DiscoverBridge.listing_action(action);
                }
            }
        }
    }
    ShellLayer {
        type_name: "DAddList"
        when: DiscoverBridge.open_menu === 4
    }
    ShellLayer {
        type_name: "DYours"
        when: DiscoverBridge.open_menu === 5
    }
    ShellLayer {
        type_name: "DSetGroup"
        when: DiscoverBridge.open_menu === 6
    }

    // The Settings screen's choice menu closes on a left click only.
    MenuBackdrop {
        objectName: "backdrop_settings"
        anchors.fill: parent
        visible: SettingsBridge.choice_menu !== 0
        left_only: true
        onDismissed: SettingsBridge.choice_menu = 0
    }
    ShellLayer {
        type_name: "SettingsMenu"
        when: SettingsBridge.choice_menu !== 0
    }

    // The inspector of a narrow window.
    Loader {
        objectName: "layer_InspectorDrawer"
        anchors.fill: parent
        active: root.page === 0 && root.width <= 1100 && root.inspector_drawer_open
                && root.server_selected && !root.list_empty
        sourceComponent: InspectorDrawer {
            main_window: root
        }
    }

    // The tooltip.
    Loader {
        objectName: "layer_TooltipBubble"
        anchors.fill: parent
        active: root.tooltip_text !== ""
        sourceComponent: TooltipBubble {
            text: root.tooltip_text
            tip_x: root.tooltip_x
            tip_y: root.tooltip_y
            window_width: root.width
            window_height: root.height
        }
    }

    // The account menu and the account switch.
    MenuBackdrop {
        objectName: "backdrop_account"
        anchors.fill: parent
        visible: AccountsBridge.account_menu_open
        onDismissed: AccountsBridge.account_menu_open = false
    }
    ShellLayer {
        id: account_menu
        type_name: "AccountMenu"
        when: AccountsBridge.account_menu_open
    }
    Connections {
        target: account_menu.item
        ignoreUnknownSignals: true
        function onOpen_account_settings() {
            root.open_account_settings();
        }
    }
    ShellLayer {
        type_name: "SwitchPanel"
        when: AccountsBridge.switch_state === 1
    }
    ShellLayer {
        type_name: "SwitchFailPanel"
        when: AccountsBridge.switch_state === 2
    }

    ShellLayer {
        type_name: "FirstRun"
        when: SetupBridge.first_run_open
    }
    ShellLayer {
        type_name: "LicencesPanel"
        when: UpdatesBridge.about_panel === 2
    }
    ShellLayer {
        type_name: "FundingPanel"
        when: FundingBridge.funding_notice_shown
    }
    ShellLayer {
        type_name: "TourLayer"
        when: TourBridge.tour_step > 0
    }
    ShellLayer {
        type_name: "QuitPanel"
        when: TrayBridge.downloading_count > 0
    }

    SavedServerRowMenu {
        id: saved_server_row_menu
        has_website: root.selected_has_website
        has_discord: root.selected_has_discord
        own_listing: root.selected_own_listing
    }

    // 8. The hidden copy field: its only use is the clipboard.
    TextInput {
        id: copy_field
        objectName: "copy_field"
        x: root.width / 2
        y: root.height / 2
        width: 0
        height: 0
        opacity: 0
        readOnly: true
        activeFocusOnTab: false
        Accessible.role: Accessible.EditableText
        Accessible.ignored: true
    }

    // 9. The resize zones, topmost: a left press hands the edge or corner to
    // the program, which lets the window system resize from there.
    Repeater {
        model: [
            { zone: 0, shape: Qt.SizeVerCursor },
            { zone: 1, shape: Qt.SizeBDiagCursor },
            { zone: 2, shape: Qt.SizeHorCursor },
            { zone: 3, shape: Qt.SizeFDiagCursor },
            { zone: 4, shape: Qt.SizeVerCursor },
            { zone: 5, shape: Qt.SizeBDiagCursor },
            { zone: 6, shape: Qt.SizeHorCursor },
            { zone: 7, shape: Qt.SizeFDiagCursor }
        ]
        MouseArea {
            objectName: "resize_zone_" + modelData.zone
            readonly property int zone: modelData.zone
            x: zone === 0 || zone === 4 ? 10
             : zone === 1 || zone === 3 ? root.width - 10
             : zone === 2 ? root.width - 5
             : 0
            y: zone === 0 || zone === 1 || zone === 7 ? 0
             : zone === 2 || zone === 6 ? 10
             : zone === 4 ? root.height - 5
             : root.height - 10
            width: zone === 0 || zone === 4 ? root.width - 20 : zone === 2 || zone === 6 ? 5 : 10
            height: zone === 2 || zone === 6 ? root.height - 20 : zone === 0 || zone === 4 ? 5 : 10
            acceptedButtons: Qt.LeftButton
            cursorShape: modelData.shape
            onPressed: root.start_resize(zone)
        }
    }
}
