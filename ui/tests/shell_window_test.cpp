// The main window on the off-screen platform: its frame, page switching with
// focus and menus, the window's keys and search field, the title bar, the
// rail, and the layout breakpoints of the Servers page.

#include "shell_support.hpp"

#include "ui/bridge/accounts_bridge.hpp"
#include "ui/bridge/cache_panel_bridge.hpp"
#include "ui/bridge/desktop_bridge.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/bridge/tour_bridge.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"
#include "ui/words/mc.hpp"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = open_main_window();
        ASSERT_TRUE(main);
        w = main->window();
    }

    QVariant get(const char* name) const { return w->property(name); }
    void set(const char* name, const QVariant& value) {
        w->setProperty(name, value);
        settle();
    }
    QQuickItem* focused() const { return w->activeFocusItem(); }
    // Whether the keyboard is inside the screen slot `slot` (a Loader).
    bool focus_in(const char* slot) const {
        QQuickItem* screen = loaded_item(w, slot);
        for (QQuickItem* i = focused(); i; i = i->parentItem())
            if (i == screen)
                return true;
        return false;
    }
    // The window's key handler, for keys that must be left alone.
    bool window_takes(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return call(w, "handle_window_key", int(k), int(mods)).toBool();
    }
    template <class G>
    G* global() const {
        return main->global<G>();
    }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
};

} // namespace

TEST_F(MainWindowTest, OpensFramelessWithTitleBarRailAndKeyboardOnTheWindow) {
    EXPECT_EQ(w->title(), QStringLiteral("Tarnik"));
    EXPECT_TRUE(w->flags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->color(), QColor(0x1E, 0x1F, 0x22));
    EXPECT_EQ(w->minimumWidth(), 960);
    QQuickItem* chrome = find_item(w, "chrome");
    QQuickItem* rail = find_item(w, "rail");
    ASSERT_TRUE(chrome && rail);
    EXPECT_EQ(chrome->height(), 40);
    EXPECT_EQ(chrome->width(), 1280);
    EXPECT_EQ(rail->y(), 40);
    EXPECT_EQ(rail->width(), 176);
    EXPECT_EQ(rail->height(), 760);
    // The first frame has the keyboard on the window's key scope.
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
    EXPECT_EQ(get("page").toInt(), 0);
    // The window's globals are its own and at their defaults.
    EXPECT_TRUE(global<ServerListBridge>()->show_nav_labels());
    EXPECT_FALSE(global<WindowTheme>()->light());
    EXPECT_EQ(global<SettingsBridge>()->property("section_request").toInt(), -1);
    EXPECT_EQ(global<DesktopBridge>()->property("list_width").toDouble(), 1280 - 176);

    // Light look: the window follows at once.
    global<WindowTheme>()->set_light(true);
    settle();
    EXPECT_EQ(w->color(), QColor(Qt::white));
}

TEST_F(MainWindowTest, PageChangesCloseMenusTellTheProgramAndMoveTheKeyboard) {
    QSignalSpy changed(w, SIGNAL(page_changed(int)));
    set("open_menu", 3);
    global<ModsBridge>()->setProperty("open_menu", 2);
    global<DiscoverBridge>()->setProperty("open_menu", 1);
    global<AccountsBridge>()->setProperty("account_menu_open", true);
    settle();

    // As a service's post would.
    main->go_to_page(2);
    settle();
    EXPECT_EQ(get("page").toInt(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(get("open_menu").toInt(), 0);
    EXPECT_EQ(global<ModsBridge>()->property("open_menu").toInt(), 0);
    EXPECT_EQ(global<DiscoverBridge>()->property("open_menu").toInt(), 0);
    EXPECT_FALSE(global<AccountsBridge>()->property("account_menu_open").toBool());
    EXPECT_TRUE(focus_in("screen_ModsScreen"));
    EXPECT_TRUE(find_item(w, "screen_ModsScreen")->isVisible());
    EXPECT_FALSE(find_item(w, "servers_toolbar")->isVisible());

    // The rail's Servers button, then Mods again.
    click(w, find_item(w, "rail_servers"));
    EXPECT_EQ(get("page").toInt(), 0);
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
    click(w, find_item(w, "rail_mods"));
    EXPECT_EQ(get("page").toInt(), 2);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(2).at(0).toInt(), 2);

    // The page already shown: menus still close and the program still hears.
    set("open_menu", 1);
    main->go_to_page(2);
    settle();
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(get("open_menu").toInt(), 0);

    // Out of range: stored, no screen shown, the window's key scope focused.
    main->go_to_page(11);
    settle();
    EXPECT_EQ(get("page").toInt(), 11);
    for (const char* slot : {"screen_DiscoverScreen", "screen_ModsScreen", "screen_SettingsScreen",
                             "screen_OverlayScreen"})
        EXPECT_FALSE(find_item(w, slot)->isVisible()) << slot;
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
    main->go_to_page(-1);
    settle();
    EXPECT_EQ(get("page").toInt(), -1);
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
}

TEST_F(MainWindowTest, ClosingAPanelGivesTheKeyboardBackToThePageShown) {
    auto* panels = global<ServerPanelsBridge>();
    panels->setProperty("open_panel", 10);
    settle();
    main->go_to_page(2);
    settle();
    EXPECT_EQ(panels->property("open_panel").toInt(), 10);
    // Something else takes the keyboard; opening a panel doesn't move it back.
    find_item(w, "window_keys")->forceActiveFocus();
    panels->setProperty("open_panel", 9);
    settle();
    EXPECT_FALSE(focus_in("screen_ModsScreen"));
    panels->setProperty("open_panel", 0);
    settle();
    EXPECT_TRUE(focus_in("screen_ModsScreen"));

    auto* mods = global<ModsBridge>();
    mods->setProperty("open_panel", 9);
    main->go_to_page(0);
    mods->setProperty("open_panel", 0);
    settle();
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
}

TEST_F(MainWindowTest, TourStepsHelpFixesAndAccountSettingsChangePages) {
    auto* tour = global<TourBridge>();
    const std::pair<int, int> steps[] = {{6, 5}, {1, 5}, {2, 0}, {9, 8}, {8, 3}, {10, 3}, {0, 3}};
    for (auto [step, page] : steps) {
        tour->setProperty("tour_step", step);
        settle();
        EXPECT_EQ(get("page").toInt(), page) << "step " << step;
    }

    QSignalSpy counted(global<CachePanelBridge>(), &CachePanelBridge::count_cache_profiles);
    QSignalSpy shown(global<MaintenanceBridge>(), &MaintenanceBridge::maintenance_shown);
    call(w, "help_fix_bugs");
    EXPECT_EQ(get("page").toInt(), 7);
    EXPECT_EQ(global<ServerPanelsBridge>()->property("open_panel").toInt(), 13);
    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(shown.count(), 1);

    QSignalSpy repair(global<ModsBridge>(), &ModsBridge::repair_all);
    call(w, "help_repair_all");
    EXPECT_EQ(get("page").toInt(), 2);
    EXPECT_EQ(repair.count(), 1);

    call(w, "open_account_settings");
    EXPECT_EQ(get("page").toInt(), 3);
    EXPECT_EQ(global<SettingsBridge>()->property("section_request").toInt(), 0);
}

TEST_F(MainWindowTest, WindowKeysReachTheProgram) {
    QSignalSpy refresh(w, SIGNAL(refresh_all()));
    QSignalSpy step(w, SIGNAL(move_selection(int)));
    QSignalSpy move(w, SIGNAL(move_selected(bool)));
    QSignalSpy activate(w, SIGNAL(activate_selected(int)));
    QSignalSpy action(w, SIGNAL(row_action(int, int)));

    key(w, Qt::Key_F5);
    EXPECT_EQ(refresh.count(), 1);
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down);
    ASSERT_EQ(step.count(), 2);
    EXPECT_EQ(step.at(0).at(0).toInt(), -1);
    EXPECT_EQ(step.at(1).at(0).toInt(), 1);
    key(w, Qt::Key_Up, Qt::ControlModifier);
    key(w, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(move.count(), 2);
    EXPECT_TRUE(move.at(0).at(0).toBool());
    EXPECT_FALSE(move.at(1).at(0).toBool());

    // No row selected: Return and Delete are left alone.
    EXPECT_FALSE(window_takes(Qt::Key_Return));
    EXPECT_FALSE(window_takes(Qt::Key_Delete));
    set("selected_row", 2);
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Enter, Qt::ControlModifier);
    key(w, Qt::Key_Delete);
    key(w, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(activate.count(), 2);
    EXPECT_EQ(activate.at(1).at(0).toInt(), 2);
    ASSERT_EQ(action.count(), 2);
    EXPECT_EQ(action.at(0).at(0).toInt(), 11);
    EXPECT_EQ(action.at(0).at(1).toInt(), 2);

    // Ctrl+J opens the join panel empty, even when it's open half filled.
    auto* join = global<JoinPanelBridge>();
    join->setProperty("join_state", 1);
    join->setProperty("join_address", QStringLiteral("1.2.3.4"));
    join->setProperty("join_password", QStringLiteral("secret"));
    join->setProperty("join_save", true);
    key(w, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(join->property("join_state").toInt(), 1);
    EXPECT_EQ(join->property("join_address").toString(), QString());
    EXPECT_EQ(join->property("join_password").toString(), QString());
    EXPECT_FALSE(join->property("join_save").toBool());

    // Ctrl+F moves to the search field on the Servers page only.
    key(w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(focused(), find_item(w, "search_input"));
    main->go_to_page(2);
    settle();
    EXPECT_FALSE(window_takes(Qt::Key_F, Qt::ControlModifier));
    EXPECT_FALSE(window_takes(Qt::Key_J, Qt::ControlModifier));
    key(w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(focus_in("screen_ModsScreen"));
}

TEST_F(MainWindowTest, EscapeAndReturnFollowTheirOrder) {
    QSignalSpy escape(w, SIGNAL(launch_escape()));
    QSignalSpy activate(w, SIGNAL(activate_selected(int)));
    QSignalSpy bar(global<SteamBridge>(), &SteamBridge::fix_bar_action);
    set("selected_row", 0);

    // A menu first: the second Escape reaches the launch.
    set("open_menu", 2);
    set("launch_status", QVariantMap{{QStringLiteral("phase"), 7}});
    key(w, Qt::Key_Escape);
    EXPECT_EQ(get("open_menu").toInt(), 0);
    EXPECT_EQ(escape.count(), 0);
    key(w, Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1);

    set("launch_status", QVariantMap{{QStringLiteral("phase"), 3}});
    set("inspector_drawer_open", true);
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(get("inspector_drawer_open").toBool());

    // Nothing open and no fix bar: Escape is left alone.
    EXPECT_FALSE(window_takes(Qt::Key_Escape));

    auto* steam = global<SteamBridge>();
    steam->setProperty("fix_bar_state", 2);
    settle();
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_Return);
    steam->setProperty("fix_bar_state", 1);
    settle();
    key(w, Qt::Key_Escape);
    // State 1 swallows Return without any action.
    EXPECT_TRUE(window_takes(Qt::Key_Return));
    ASSERT_EQ(bar.count(), 3);
    EXPECT_EQ(bar.at(0).at(0).toInt(), 4);
    EXPECT_EQ(bar.at(1).at(0).toInt(), 3);
    EXPECT_EQ(bar.at(2).at(0).toInt(), 0);
    EXPECT_EQ(activate.count(), 0);
}

TEST_F(MainWindowTest, SearchFieldReportsEditsAndHandsTheKeyboardBack) {
    QSignalSpy searched(w, SIGNAL(search_changed(QString)));
    key(w, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(w, 'a');
    QTest::keyClick(w, 'b');
    settle();
    ASSERT_EQ(searched.count(), 2);
    EXPECT_EQ(searched.at(1).at(0).toString(), QStringLiteral("ab"));
    EXPECT_EQ(get("search_text").toString(), QStringLiteral("ab"));
    // Typing removes the placeholder and the chip.
    EXPECT_EQ(loaded_item(w, "search_placeholder"), nullptr);

    key(w, Qt::Key_Escape);
    ASSERT_EQ(searched.count(), 3);
    EXPECT_EQ(searched.at(2).at(0).toString(), QString());
    EXPECT_EQ(find_item(w, "search_input")->property("text").toString(), QString());
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
    EXPECT_NE(loaded_item(w, "search_placeholder"), nullptr);

    key(w, Qt::Key_F, Qt::ControlModifier);
    key(w, Qt::Key_Down);
    EXPECT_EQ(focused(), find_item(w, "window_keys"));

    // The accessibility actions: a new value is reported as an edit.
    call(w, "set_search_value", QStringLiteral("dayz"));
    EXPECT_EQ(searched.last().at(0).toString(), QStringLiteral("dayz"));
    call(w, "set_search_selection", 1, 3);
    EXPECT_EQ(find_item(w, "search_input")->property("selectedText").toString(),
              QStringLiteral("ay"));

    // The program empties the search text: the field follows.
    set("search_text", QString());
    EXPECT_EQ(find_item(w, "search_input")->property("text").toString(), QString());
}

TEST_F(MainWindowTest, TitleBarButtonsAndTheirTooltips) {
    QSignalSpy minimise(w, SIGNAL(minimise_requested()));
    QSignalSpy maximise(w, SIGNAL(toggle_maximised()));
    QSignalSpy close(w, SIGNAL(close_requested()));
    // The program's handlers, as main installs them.
    QObject::connect(w, SIGNAL(toggle_maximised()), w, SLOT(showMaximized()));

    // Resizing is left to the window system, which the off-screen platform
    // doesn't have.
    EXPECT_FALSE(main->start_resize_from_zone(3));
    EXPECT_EQ(resize_zone_edges(0), Qt::TopEdge);
    EXPECT_EQ(resize_zone_edges(3), Qt::BottomEdge | Qt::RightEdge);
    EXPECT_EQ(resize_zone_edges(8), Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(resize_zone_edges(-1), Qt::TopEdge | Qt::LeftEdge);
    QSignalSpy resize(w, SIGNAL(start_resize(int)));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(1277, 797));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(1277, 797));
    ASSERT_EQ(resize.count(), 1);
    EXPECT_EQ(resize.at(0).at(0).toInt(), 3);

    QQuickItem* close_button = find_item(w, "chrome_close");
    hover(w, close_button);
    EXPECT_EQ(get("tooltip_text").toString(), QStringLiteral("Close"));
    EXPECT_DOUBLE_EQ(get("tooltip_y").toDouble(), 44);
    QQuickItem* bubble = loaded_item(w, "layer_TooltipBubble");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(
        bubble->findChild<QQuickItem*>(QStringLiteral("tooltip_text"))->property("text").toString(),
        QStringLiteral("Close"));
    hover(w, find_item(w, "servers_heading"));
    EXPECT_EQ(get("tooltip_text").toString(), QString());
    EXPECT_EQ(loaded_item(w, "layer_TooltipBubble"), nullptr);

    click(w, find_item(w, "chrome_minimise"));
    click(w, close_button);
    EXPECT_EQ(minimise.count(), 1);
    EXPECT_EQ(close.count(), 1);
    click(w, find_item(w, "chrome_maximise"));
    EXPECT_EQ(maximise.count(), 1);
    EXPECT_TRUE(w->windowStates() & Qt::WindowMaximized);
    main->toggle_maximised();
    settle();
    EXPECT_FALSE(w->windowStates() & Qt::WindowMaximized);

    // A double-click on the bar's empty part is the Maximise button; a single
    // click does nothing.
    const QPoint empty_bar(600, 20);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, empty_bar);
    settle();
    EXPECT_EQ(maximise.count(), 1);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, empty_bar);
    settle();
    EXPECT_EQ(maximise.count(), 2);
}

TEST_F(MainWindowTest, RailPagesSelectionAndNamesToggle) {
    const std::pair<const char*, int> buttons[] = {
        {"rail_servers", 0}, {"rail_discover", 1}, {"rail_mods", 2},   {"rail_identity", 4},
        {"rail_offline", 5}, {"rail_settings", 3}, {"rail_backup", 6}, {"rail_maint", 7},
        {"rail_help", 8},    {"rail_about", 9}};
    for (auto [name, page] : buttons) {
        click(w, find_item(w, name));
        EXPECT_EQ(get("page").toInt(), page) << name;
        for (auto [other, other_page] : buttons)
            EXPECT_EQ(find_item(w, other)->property("selected").toBool(), other == name)
                << name << " / " << other;
    }
    main->go_to_page(10);
    settle();
    for (auto [name, page] : buttons)
        EXPECT_EQ(find_item(w, name)->property("selected").toBool(), page == 3) << name;

    // Only the About button shows a dot, while an update is ready.
    auto dot_of = [&](const char* name) {
        return find_item(w, name)->findChild<QQuickItem*>(QStringLiteral("rail_dot"))->isVisible();
    };
    EXPECT_FALSE(dot_of("rail_about"));
    global<App>()->setProperty("ready_version", QStringLiteral("4.1.0"));
    settle();
    for (auto [name, page] : buttons)
        EXPECT_EQ(dot_of(name), page == 9) << name;

    // Icons only: the rail narrows at once, the screens follow, the choice is
    // stored, and the names become tooltips.
    QSignalSpy stored(global<SettingsBridge>(), &SettingsBridge::set_setting_flag);
    QQuickItem* toggle = find_item(w, "rail_names_toggle");
    EXPECT_EQ(toggle->property("label").toString(), QStringLiteral("Icons only"));
    click(w, toggle);
    EXPECT_FALSE(global<ServerListBridge>()->show_nav_labels());
    EXPECT_EQ(find_item(w, "rail")->width(), 40);
    EXPECT_EQ(find_item(w, "screen_DiscoverScreen")->x(), 40);
    EXPECT_EQ(find_item(w, "servers_toolbar")->x(), 40);
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.at(0).at(0).toString(), QStringLiteral("nav-labels"));
    EXPECT_FALSE(stored.at(0).at(1).toBool());
    EXPECT_EQ(toggle->property("label").toString(), QStringLiteral("Show names"));
    QQuickItem* mods = find_item(w, "rail_mods");
    EXPECT_EQ(mods->x(), 4);
    EXPECT_EQ(mods->width(), 32);
    hover(w, mods);
    EXPECT_EQ(get("tooltip_text").toString(), QStringLiteral("Mods"));
    EXPECT_DOUBLE_EQ(get("tooltip_y").toDouble(), mods->mapToScene({0, 0}).y() + 30 + 4);
    click(w, toggle);
    EXPECT_EQ(find_item(w, "rail")->width(), 176);
    hover(w, find_item(w, "rail_mods"));
    EXPECT_EQ(get("tooltip_text").toString(), QString());
}

TEST_F(MainWindowTest, RailSteamLineAndAccountChip) {
    QQuickItem* rail = find_item(w, "rail");
    auto* app = global<App>();
    app->setProperty("steam_state", 2);
    app->setProperty("signed_in_account", QStringLiteral("Ranger"));
    settle();
    EXPECT_EQ(rail->property("status_line").toString(), QStringLiteral("Ranger · Steam signed in"));
    global<Mc>()->setProperty("check_phase", 3);
    settle();
    EXPECT_EQ(rail->property("status_line").toString(), QStringLiteral("Steam not found"));
    app->setProperty("steam_state", 1);
    global<Mc>()->setProperty("check_phase", 2);
    settle();
    EXPECT_EQ(loaded_item(w, "rail_status")->property("text").toString(),
              QStringLiteral("Steam is open, not signed in"));

    QQuickItem* chip = find_item(w, "account_chip");
    const QPointF corner = chip->mapToScene({0, 0});
    click(w, chip);
    auto* accounts = global<AccountsBridge>();
    EXPECT_TRUE(accounts->property("account_menu_open").toBool());
    EXPECT_DOUBLE_EQ(accounts->property("account_menu_x").toDouble(), corner.x() + 34);
    EXPECT_DOUBLE_EQ(accounts->property("account_menu_y").toDouble(), corner.y() + 28);
    // The menu's backdrop lies over the chip: a click there only closes it.
    click(w, chip);
    EXPECT_FALSE(accounts->property("account_menu_open").toBool());
    EXPECT_EQ(get("page").toInt(), 0);
}

TEST_F(MainWindowTest, LayoutBreakpoints) {
    set("list_loading", false);
    set("saved_count", 3);
    set("server_rows", QVariantList{QVariantMap{}, QVariantMap{}, QVariantMap{}});
    set("server_selected", true);
    set("selected_row", 1);
    auto* desktop = global<DesktopBridge>();
    struct Case {
        int width;
        bool w1500, w1300, w1100, docked;
        double inspector;
    };
    const Case cases[] = {
        {1000, false, false, false, false, 0}, {1100, false, false, false, false, 0},
        {1101, false, false, true, true, 340}, {1300, false, false, true, true, 340},
        {1301, false, true, true, true, 340},  {1500, false, true, true, true, 340},
        {1501, true, true, true, true, 360},
    };
    for (const Case& c : cases) {
        resize_window(w, c.width, 800);
        EXPECT_EQ(desktop->property("wide_1500").toBool(), c.w1500) << c.width;
        EXPECT_EQ(desktop->property("wide_1300").toBool(), c.w1300) << c.width;
        EXPECT_EQ(desktop->property("wide_1100").toBool(), c.w1100) << c.width;
        EXPECT_EQ(get("inspector_docked").toBool(), c.docked) << c.width;
        EXPECT_DOUBLE_EQ(desktop->property("list_width").toDouble(), c.width - 176 - c.inspector)
            << c.width;
        EXPECT_GE(get("card_columns").toInt(), 1);

        const bool narrow = c.width <= 1100;
        QQuickItem* join = find_item(w, "join_button");
        QQuickItem* import = find_item(w, "import_button");
        if (narrow) {
            EXPECT_EQ(join->width(), 28) << c.width;
            EXPECT_EQ(import->width(), 28) << c.width;
        } else {
            EXPECT_GE(join->width(), 72) << c.width;
            EXPECT_GE(import->width(), 72) << c.width;
        }
        EXPECT_GE(find_item(w, "add_button")->width(), 72) << c.width;
        QQuickItem* refresh = loaded_item(w, "refresh_all_slot");
        ASSERT_NE(refresh, nullptr);
        if (narrow)
            EXPECT_EQ(refresh->width(), 28) << c.width;
        else
            EXPECT_GE(refresh->width(), 72) << c.width;
        // Import's label is its tooltip only while the label gives way.
        hover(w, import);
        EXPECT_EQ(get("tooltip_text").toString(), narrow ? QStringLiteral("Import") : QString())
            << c.width;
        hover(w, refresh);
        EXPECT_EQ(get("tooltip_text").toString(), QStringLiteral("Refresh all (F5)")) << c.width;
        hover(w, join);
        EXPECT_EQ(get("tooltip_text").toString(),
                  QStringLiteral("Join a server by its address without saving it (Ctrl+J)"));
        hover(w, find_item(w, "add_button"));
        EXPECT_EQ(get("tooltip_text").toString(), QString()) << c.width;
        EXPECT_EQ(loaded_item(w, "shortcut_hint") != nullptr, c.w1500) << c.width;
    }

    // Every row filtered out: no docking, whatever the width.
    set("server_rows", QVariantList{});
    EXPECT_TRUE(get("no_matches").toBool());
    EXPECT_FALSE(get("inspector_docked").toBool());
}

TEST_F(MainWindowTest, ServersPageHeightsAndCountLine) {
    QQuickItem* count = find_item(w, "servers_count_line");
    // Still loading, whatever the count.
    set("saved_count", 5);
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("Loading…"));
    EXPECT_NE(loaded_item(w, "refresh_all_slot"), nullptr);

    set("list_loading", false);
    set("saved_count", 0);
    EXPECT_TRUE(get("list_empty").toBool());
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("0 saved"));
    EXPECT_EQ(loaded_item(w, "refresh_all_slot"), nullptr);
    EXPECT_DOUBLE_EQ(get("list_top").toDouble(), 84);
    EXPECT_DOUBLE_EQ(get("list_height").toDouble(), 800 - 84);

    set("saved_count", 5);
    set("server_rows", QVariantList{QVariantMap{}, QVariantMap{}});
    set("list_filtered", true);
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("2 of 5 shown"));
    EXPECT_DOUBLE_EQ(get("list_top").toDouble(), 124);
    EXPECT_DOUBLE_EQ(get("list_height").toDouble(), 800 - 124 - 24);
    global<SteamBridge>()->setProperty("bar_height", 64);
    global<SteamBridge>()->setProperty("fix_bar_state", 1);
    settle();
    EXPECT_DOUBLE_EQ(get("list_height").toDouble(), 800 - 124 - 64);
    EXPECT_DOUBLE_EQ(find_item(w, "screen_OfflineScreen")->height(), 760 - 64);
    EXPECT_DOUBLE_EQ(find_item(w, "screen_HelpScreen")->height(), 760);
}

TEST_F(MainWindowTest, NarrowWindowsOpenTheInspectorDrawer) {
    set("list_loading", false);
    set("saved_count", 2);
    set("server_rows", QVariantList{QVariantMap{}, QVariantMap{}});
    set("server_selected", true);

    resize_window(w, 1101, 800);
    call(w, "open_drawer_if_narrow");
    EXPECT_FALSE(get("inspector_drawer_open").toBool());
    set("launch_status", QVariantMap{{QStringLiteral("phase"), 1}});
    EXPECT_FALSE(get("inspector_drawer_open").toBool());

    resize_window(w, 1100, 800);
    call(w, "open_drawer_if_narrow");
    EXPECT_TRUE(get("inspector_drawer_open").toBool());
    QQuickItem* drawer = loaded_item(w, "layer_InspectorDrawer");
    ASSERT_NE(drawer, nullptr);
    EXPECT_FALSE(drawer->property("compact").toBool());
    // An open drawer stays open when the window widens and a row is clicked.
    resize_window(w, 1200, 800);
    call(w, "open_drawer_if_narrow");
    EXPECT_TRUE(get("inspector_drawer_open").toBool());
    EXPECT_EQ(loaded_item(w, "layer_InspectorDrawer"), nullptr);

    // A launch that starts in a narrow window opens it.
    set("inspector_drawer_open", false);
    set("launch_status", QVariantMap{{QStringLiteral("phase"), 0}});
    resize_window(w, 1000, 700);
    set("launch_status", QVariantMap{{QStringLiteral("phase"), 2}});
    EXPECT_TRUE(get("inspector_drawer_open").toBool());
    drawer = loaded_item(w, "layer_InspectorDrawer");
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(drawer->property("compact").toBool());
    resize_window(w, 1000, 761);
    EXPECT_FALSE(loaded_item(w, "layer_InspectorDrawer")->property("compact").toBool());
    // A click beside the panel closes it.
    click_at(w, QPointF(300, 400));
    EXPECT_FALSE(get("inspector_drawer_open").toBool());
}
