pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Tarnik

// The main window: a frameless window with its own title bar (Chrome), the
// navigation rail (Rail), the Servers page's top row and list layers, the
// ten other screens (one typed slot each), each screen's layers file with
// its panels and menus, the tooltip bubble and eight resize zones along the
// border. It lays the shell out; what it shows and what its parts ask for live in the window's
// globals: Shell (the page, the title bar's requests), ListBridge (the
// saved-server list), the panels' and screens' bridges, App and Mc, the
// theme globals and TooltipState.
Window {
    id: root

    objectName: "MainWindow"
    title: "Tarnik"
    flags: Qt.Window | Qt.FramelessWindowHint
    width: 1366
    height: 768
    minimumWidth: 960
    color: WindowTheme.light ? "#FFFFFF" : "#1E1F22"

    // The search field's open context menu, 0 when none is open.
    property int search_menu_id: 0
    property int search_menu_serial: 0

    // Set by the start-up pass; the change watchers act only after it.
    property bool started: false

    readonly property int page: Shell.page
    readonly property bool list_empty: ListBridge.no_saved_servers
    readonly property bool no_matches: ListBridge.nothing_shown
    readonly property bool narrow: width <= 1100
    readonly property bool inspector_docked: width > 1100 && ListBridge.has_selected_row
                                             && !list_empty && !no_matches

    // Geometry.
    readonly property real rail_width: ServerListBridge.rail_width
    readonly property real page_width: width - rail_width
    readonly property real page_height: height - 40
    readonly property real inspector_width: width > 1500 ? 360 : 340
    readonly property real content_width: width - rail_width
                                          - (inspector_docked ? inspector_width : 0)
    readonly property real toolbar_bottom: ServerListBridge.toolbar_top + 44
    readonly property real list_top: list_empty ? toolbar_bottom : toolbar_bottom + 40
    readonly property bool fix_bar_shown: SteamBridge.fix_bar_state !== FixBarState.None
    readonly property real bar_allowance: fix_bar_shown ? SteamBridge.bar_height : 24
    readonly property real list_height: height - list_top - (list_empty ? 0 : bar_allowance)
    readonly property real offline_body_height: page_height - (fix_bar_shown
                                                               ? SteamBridge.bar_height : 0)

    // The rail's Steam line and update dot.
    readonly property string steam_status_line: ShellRules.steam_status_line(
        Mc.check_phase, App.steam_state, App.signed_in_account)
    readonly property bool update_ready: App.ready_version !== ""

    // The keyboard onto the page shown: its screen, or the window's key
    // scope on the Servers page and on a page without a screen.
    function focus_page() {
        const slot = ShellRules.page_has_screen(Shell.page) ? pages.slot(Shell.page) : null;
        if (slot && slot.item)
            slot.item.forceActiveFocus(Qt.OtherFocusReason);
        else
            key_scope.forceActiveFocus(Qt.OtherFocusReason);
    }

    function close_page_menus() {
        ListBridge.open_menu = ListMenu.None;
        ModsBridge.open_menu = ModsMenu.None;
        DiscoverBridge.open_menu = DiscoverMenu.None;
        SettingsBridge.choice_menu = SettingsChoice.None;
        OfflineBridge.menu_kind = OfflineMenu.None;
        AccountsBridge.account_menu_open = false;
    }

    function update_layout_metrics() {
        DesktopBridge.list_width = root.content_width;
        DesktopBridge.wide_1500 = root.width > 1500;
        DesktopBridge.wide_1300 = root.width > 1300;
        DesktopBridge.wide_1100 = root.width > 1100;
        DesktopBridge.row_height = 40;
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
        Shell.go_to_page(Page.Settings);
        SettingsBridge.section_request = SettingsSection.Account;
    }

    // The Help page's quick fixes.
    function help_fix_bugs() {
        Shell.go_to_page(Page.Maintenance);
        ServerPanelsBridge.open_panel = ServerPanel.ClearCaches;
        CachePanelBridge.count_cache_profiles();
    }
    function help_repair_all() {
        Shell.go_to_page(Page.Mods);
        ModsBridge.repair_all();
    }
    function help_open_chat() {
        UpdatesBridge.open_link(MakerLink.CommunityChat);
    }

    // The window's shortcuts, on its key scope (ShellRules decides what each
    // key does). Returns whether the key was taken; a key that isn't goes
    // on to the window.
    function handle_window_key(key, modifiers) {
        const action = ShellRules.window_key_action(
            key, modifiers, ListBridge.open_menu, ListBridge.launch_status.step,
            ListBridge.details_open, SteamBridge.fix_bar_state, Shell.page,
            ListBridge.selected_position);
        switch (action) {
        case WindowKey.Unhandled:
            return false;
        case WindowKey.CloseMenu:
            ListBridge.open_menu = ListMenu.None;
            break;
        case WindowKey.CancelLaunch:
            ListBridge.cancel_launch();
            break;
        case WindowKey.CloseDrawer:
            ListBridge.details_open = false;
            break;
        case WindowKey.FixBarCancel:
            SteamBridge.fix_bar_action(FixBarAction.Cancel);
            break;
        case WindowKey.FixBarDismiss:
            SteamBridge.fix_bar_action(FixBarAction.Dismiss);
            break;
        case WindowKey.FixBarLaunch:
            SteamBridge.fix_bar_action(FixBarAction.Launch);
            break;
        case WindowKey.RefreshAll:
            ListBridge.refresh_all();
            break;
        case WindowKey.FocusSearch:
            root.focus_search();
            break;
        case WindowKey.OpenJoin:
            JoinPanelBridge.open_join_panel();
            break;
        case WindowKey.MoveSelectedUp:
            ListBridge.move_selected(true);
            break;
        case WindowKey.MoveSelectedDown:
            ListBridge.move_selected(false);
            break;
        case WindowKey.SelectionUp:
            ListBridge.move_selection(-1);
            break;
        case WindowKey.SelectionDown:
            ListBridge.move_selection(1);
            break;
        case WindowKey.ActivateSelected:
            ListBridge.launch_server(ListBridge.selected_position);
            break;
        case WindowKey.RemoveSelected:
            ListBridge.row_action(RowAction.Remove, ListBridge.selected_position);
            break;
        }
        return true;
    }

    // The start-up pass, run once the window exists: the layout metrics, the
    // keyboard on the window's key scope, then the change watchers.
    Component.onCompleted: {
        root.update_layout_metrics();
        key_scope.forceActiveFocus(Qt.OtherFocusReason);
        root.started = true;
    }

    // The metrics are published once the change has settled, so that every
    // length they read already follows the new size.
    Timer {
        id: relayout
        interval: 0
        onTriggered: root.update_layout_metrics()
    }
    onWidthChanged: if (started) relayout.restart()
    onHeightChanged: if (started) relayout.restart()
    onInspector_dockedChanged: if (started) relayout.restart()

    Connections {
        target: Shell
        function onLeaving_page() {
            root.close_page_menus();
        }
        function onPage_entered() {
            root.focus_page();
        }
        function onPage_changed() {
            if (root.started && Shell.page === Page.Maintenance)
                MaintenanceBridge.maintenance_shown();
        }
    }
    Connections {
        target: ListBridge
        enabled: root.started
        // A launch that starts in a narrow window opens the details.
        function onLaunch_status_changed() {
            if (ListBridge.launch_status.step !== LaunchPhase.None && root.narrow && ListBridge.has_selected_row)
                ListBridge.details_open = true;
        }
        function onDetails_open_changed() {
            if (!ListBridge.details_open)
                root.focus_page();
        }
    }
    Connections {
        target: ServerPanelsBridge
        enabled: root.started
        function onOpen_panel_changed() {
            if (ServerPanelsBridge.open_panel === ServerPanel.None)
                root.focus_page();
        }
    }
    Connections {
        target: DiscoverPanelsBridge
        enabled: root.started
        function onOpen_panel_changed() {
            if (DiscoverPanelsBridge.open_panel === DiscoverPanel.None)
                root.focus_page();
        }
    }
    Connections {
        target: ModsBridge
        enabled: root.started
        function onOpen_panel_changed() {
            if (ModsBridge.open_panel === ModsPanel.None)
                root.focus_page();
        }
    }
    Connections {
        target: OfflineBridge
        enabled: root.started
        function onOpen_panel_changed() {
            if (OfflineBridge.open_panel === OfflinePanel.None)
                root.focus_page();
        }
    }
    Connections {
        target: BackupBridge
        enabled: root.started
        function onPanel_state_changed() {
            if (BackupBridge.panel_state === BackupState.Idle)
                root.focus_page();
        }
    }
    Connections {
        target: JoinPanelBridge
        enabled: root.started
        function onJoin_state_changed() {
            if (JoinPanelBridge.join_state === JoinState.Closed)
                root.focus_page();
        }
    }
    Connections {
        target: TourBridge
        enabled: root.started
        function onTour_step_changed() {
            const step = TourBridge.tour_step;
            if (ShellRules.tour_step_changes_page(step))
                Shell.go_to_page(ShellRules.tour_step_page(step));
            // The tour's card held the keyboard; once it has gone the page
            // it ended on has it, so that page's own keys (Ctrl+F) work.
            if (step === 0)
                root.focus_page();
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
        onMinimise_pressed: Shell.minimise_window()
        onMaximise_pressed: Shell.toggle_maximised()
        onClose_pressed: Shell.close_window()
    }

    // 3. The navigation rail.
    Rail {
        id: rail
        objectName: "rail"
        x: 0
        y: 40
        height: root.height - 40
        rail_width: root.rail_width
        current_page: Shell.page
        steam_state: App.steam_state
        status_line: root.steam_status_line
        caption: App.account_initial
        update_dot: root.update_ready
        onNavigate: (page) => Shell.go_to_page(page)
        onAccount_menu_requested: (x, y) => {
            AccountsBridge.account_menu_x = x;
            AccountsBridge.account_menu_y = y;
            AccountsBridge.account_menu_open = !AccountsBridge.account_menu_open;
        }
        onNames_toggled: (on) => SettingsBridge.set_flag(FlagSetting.NavLabels, on)
        // A rail button that Tab reached gives the keys back to the page.
        Keys.onEscapePressed: root.focus_page()
    }

    // The Servers page's background, with the rule under its top row.
    Rectangle {
        objectName: "servers_page"
        visible: Shell.page === Page.Servers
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
        visible: Shell.page === Page.Servers
        x: root.rail_width
        y: ServerListBridge.toolbar_top
        width: root.page_width
        height: 44
        narrow: root.narrow
        wide_1500: root.width > 1500
        onSearch_escaped: key_scope.forceActiveFocus(Qt.OtherFocusReason)
        onSearch_left: key_scope.forceActiveFocus(Qt.OtherFocusReason)
        onSearch_menu_requested: (x, y) => root.open_search_menu(x, y)
        onSearch_menu_closed: root.close_search_menu()
        Keys.onEscapePressed: root.focus_page()
    }

    // 5. The Servers page's layers: filter bar, list and docked inspector.
    BoundLoader {
        objectName: "layer_ServersFilterBar"
        active: Shell.page === Page.Servers && !root.list_empty
        x: root.rail_width
        y: root.toolbar_bottom
        width: root.page_width
        height: 40
        sourceComponent: ServersFilterBar {
            wide: !root.narrow
        }
        Keys.onEscapePressed: root.focus_page()
    }
    BoundLoader {
        objectName: "layer_ServerListView"
        active: Shell.page === Page.Servers
        x: root.rail_width
        y: root.list_top
        width: root.content_width
        height: root.list_height
        sourceComponent: ServerListView {
            wide: !root.narrow
            key_target: key_scope
        }
    }
    // Made while a docked selection may come (also before the first one)
    // and only hidden otherwise: made when the selection arrives, it would
    // build itself inside the publish that brings the rows.
    BoundLoader {
        objectName: "layer_InspectorHost"
        active: Shell.page === Page.Servers && !root.narrow && !root.list_empty
        visible: root.inspector_docked
        x: root.rail_width + root.content_width
        y: root.list_top
        width: root.inspector_width
        height: root.list_height
        sourceComponent: InspectorHost {
            compact: root.height <= 760
        }
    }
    BoundLoader {
        objectName: "layer_ServersStatusLine"
        active: Shell.page === Page.Servers && !root.list_empty && !root.fix_bar_shown
        x: root.rail_width
        y: root.height - 24
        width: root.page_width
        height: 24
        sourceComponent: ServersStatusLine {
            wide: !root.narrow
            wide_1300: root.width > 1300
        }
    }
    ShellLayer {
        objectName: "layer_FixBar"
        when: root.fix_bar_shown
        x: root.rail_width
        y: root.height - SteamBridge.bar_height
        width: root.page_width
        height: SteamBridge.bar_height
        sourceComponent: FixBar {}
    }

    // 6. The screens, one per page: each slot names its screen's component.
    Item {
        id: pages
        anchors.fill: parent

        readonly property rect area: Qt.rect(root.rail_width, 40, root.page_width, root.page_height)

        // The slot of `page` (every child here is a ScreenSlot), or null for
        // the Servers page, which the window lays out itself.
        function slot(page) {
            for (let i = 0; i < pages.children.length; ++i) {
                const child = pages.children[i];
                if (child.page_number === page)
                    return child;
            }
            return null;
        }

        ScreenSlot {
            objectName: "screen_DiscoverScreen"
            page_number: Page.Discover
            area: pages.area
            sourceComponent: DiscoverScreen {
                version_text: App.version
            }
        }
        ScreenSlot {
            objectName: "screen_ModsScreen"
            page_number: Page.Mods
            area: pages.area
            sourceComponent: ModsScreen {}
        }
        ScreenSlot {
            objectName: "screen_BackupScreen"
            page_number: Page.Backup
            area: pages.area
            sourceComponent: BackupScreen {}
        }
        ScreenSlot {
            objectName: "screen_HelpScreen"
            page_number: Page.Help
            area: pages.area
            sourceComponent: HelpScreen {
                onFix_bugs: root.help_fix_bugs()
                onRepair_all: root.help_repair_all()
                onOpen_discord: root.help_open_chat()
            }
        }
        ScreenSlot {
            objectName: "screen_AboutScreen"
            page_number: Page.About
            area: pages.area
            sourceComponent: AboutScreen {}
        }
        ScreenSlot {
            objectName: "screen_OverlayScreen"
            page_number: Page.OverlayEditor
            area: pages.area
            sourceComponent: OverlayScreen {}
        }
        // Above the mod-fix bar while it shows.
        ScreenSlot {
            objectName: "screen_OfflineScreen"
            page_number: Page.Offline
            area: Qt.rect(root.rail_width, 40, root.page_width, root.offline_body_height)
            sourceComponent: OfflineScreen {}
        }
        ScreenSlot {
            objectName: "screen_MaintenanceScreen"
            page_number: Page.Maintenance
            area: pages.area
            sourceComponent: MaintenanceScreen {}
        }
        ScreenSlot {
            objectName: "screen_IdentityScreen"
            page_number: Page.Identity
            area: pages.area
            sourceComponent: IdentityScreen {}
        }
        ScreenSlot {
            objectName: "screen_SettingsScreen"
            page_number: Page.Settings
            area: pages.area
            sourceComponent: SettingsScreen {
                account_initial: App.account_initial
            }
        }
    }

    // 7. Each screen's panels and menus, over every page; a screen's layers
    // file keys its panels by its own panel enum.
    ServersLayers {
        anchors.fill: parent
    }
    ModsLayers {
        anchors.fill: parent
    }
    DiscoverLayers {
        anchors.fill: parent
    }
    OfflineLayers {
        anchors.fill: parent
    }
    BackupLayers {
        anchors.fill: parent
    }
    MaintenanceLayers {
        anchors.fill: parent
    }
    SettingsLayers {
        anchors.fill: parent
    }

    // The inspector of a narrow window.
    BoundLoader {
        objectName: "layer_InspectorDrawer"
        anchors.fill: parent
        active: Shell.page === Page.Servers && root.narrow && ListBridge.details_open
                && ListBridge.has_selected_row && !root.list_empty
        sourceComponent: InspectorDrawer {
            compact: root.height <= 760
        }
    }

    // The tooltip.
    BoundLoader {
        objectName: "layer_TooltipBubble"
        anchors.fill: parent
        active: TooltipState.text !== ""
        sourceComponent: TooltipBubble {
            text: TooltipState.text
            tip_x: TooltipState.x
            tip_y: TooltipState.y
            window_width: root.width
            window_height: root.height
        }
    }

    AccountsLayers {
        anchors.fill: parent
        onOpen_account_settings: root.open_account_settings()
    }
    SetupLayers {
        anchors.fill: parent
    }
    AboutLayers {
        anchors.fill: parent
    }
    TrayLayers {
        anchors.fill: parent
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
            { zone: ResizeZone.Top, shape: Qt.SizeVerCursor },
            { zone: ResizeZone.TopRight, shape: Qt.SizeBDiagCursor },
            { zone: ResizeZone.Right, shape: Qt.SizeHorCursor },
            { zone: ResizeZone.BottomRight, shape: Qt.SizeFDiagCursor },
            { zone: ResizeZone.Bottom, shape: Qt.SizeVerCursor },
            { zone: ResizeZone.BottomLeft, shape: Qt.SizeBDiagCursor },
            { zone: ResizeZone.Left, shape: Qt.SizeHorCursor },
            { zone: ResizeZone.TopLeft, shape: Qt.SizeFDiagCursor }
        ]
        MouseArea {
            required property var modelData
            readonly property int zone: modelData.zone
            readonly property bool top_edge: zone === ResizeZone.Top || zone === ResizeZone.Bottom
            readonly property bool side_edge: zone === ResizeZone.Right || zone === ResizeZone.Left
            objectName: "resize_zone_" + zone
            x: top_edge ? 10
             : zone === ResizeZone.TopRight || zone === ResizeZone.BottomRight ? root.width - 10
             : zone === ResizeZone.Right ? root.width - 5
             : 0
            y: zone === ResizeZone.Top || zone === ResizeZone.TopRight
               || zone === ResizeZone.TopLeft ? 0
             : side_edge ? 10
             : zone === ResizeZone.Bottom ? root.height - 5
             : root.height - 10
            width: top_edge ? root.width - 20 : side_edge ? 5 : 10
            height: side_edge ? root.height - 20 : top_edge ? 5 : 10
            acceptedButtons: Qt.LeftButton
            cursorShape: modelData.shape
            onPressed: Shell.start_resize(zone)
        }
    }
}
