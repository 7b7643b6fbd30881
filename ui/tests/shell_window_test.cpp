// The main window on the off-screen platform: its frame, page switching with
// focus and menus, the window's keys and search field, the title bar, the
// rail, and the layout breakpoints of the Servers page. What the window asks
// of the program is read from a recorder of its callbacks.

#include "layout_checks.hpp"
#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/accounts_bridge.hpp"
#include "ui/bridge/cache_panel_bridge.hpp"
#include "ui/bridge/desktop_bridge.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/bridge/tour_bridge.hpp"
#include "ui/shell/shell.hpp"
#include "ui/shell/tooltip_state.hpp"
#include "ui/shell/window_control.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"
#include "ui/words/mc.hpp"

#include <QFont>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace tarnik::ui;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = open_main_window();
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        list = global<ListBridge>();
        shell = global<Shell>();
    }

    QVariant get(const char* name) const { return w->property(name); }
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
    QString tooltip() const { return global<TooltipState>()->text(); }
    // `count` servers, all shown, the list loaded.
    void publish_rows(int count) {
        list->post_loading(false);
        list->post_saved_count(count);
        std::vector<ServerRowView> rows(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            rows[static_cast<std::size_t>(i)].server_id = i + 1;
        list->server_rows().replace(std::move(rows));
        settle();
    }
    void select(int position) {
        list->post_has_selected_row(position >= 0);
        list->post_selected_position(position);
        settle();
    }
    void launch_phase(LaunchPhase phase) {
        TaskView status;
        status.kind = TaskKind::Launch;
        status.step = static_cast<std::int32_t>(phase);
        list->post_launch_status(Task(status));
        settle();
    }

    // The table's first row.
    QQuickItem* first_row() const {
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(find_item(w, "table_rows"), "itemAtIndex",
                                  Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
        if (!row)
            ADD_FAILURE() << "the table shows no first row";
        return row;
    }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    ListBridge* list = nullptr;
    Shell* shell = nullptr;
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
    EXPECT_EQ(shell->page(), Page::Servers);
    // The window's globals are its own and at their defaults.
    EXPECT_TRUE(global<ServerListBridge>()->show_nav_labels());
    EXPECT_FALSE(global<WindowTheme>()->light());
    EXPECT_EQ(global<SettingsBridge>()->section_request(), SettingsSection::None);
    EXPECT_EQ(global<DesktopBridge>()->list_width(), 1280 - 176);

    // Light look: the window follows at once.
    global<WindowTheme>()->set_light(true);
    settle();
    EXPECT_EQ(w->color(), QColor(Qt::white));
}

// On a screen smaller than the window (or its 960 px minimum) the window
// takes the screen's free area, so that its title bar's close control
// stays on the screen; where it fits, nothing changes.
TEST(WindowFit, AWindowLargerThanItsScreenTakesTheScreensFreeArea) {
    struct Case {
        QSize size;
        QRect available;
        std::optional<QRect> geometry;
        QSize minimum;
    };
    const QSize least(960, 0);
    const Case cases[] = {
        {{1366, 768}, {0, 0, 1920, 1080}, std::nullopt, {}},
        {{1366, 768}, {0, 0, 1366, 768}, std::nullopt, {}},
        {{1366, 768}, {0, 0, 0, 0}, std::nullopt, {}},
        {{1366, 768}, {0, 32, 1280, 992}, QRect(0, 32, 1280, 768), {960, 0}},
        {{1366, 768}, {0, 0, 900, 600}, QRect(0, 0, 900, 600), {900, 0}},
        {{1366, 768}, {1920, 24, 1024, 576}, QRect(1920, 24, 1024, 576), {960, 0}},
        {{960, 500}, {0, 0, 900, 600}, QRect(0, 0, 900, 500), {900, 0}},
    };
    for (const Case& c : cases) {
        const auto fit = fit_window(c.size, least, c.available);
        ASSERT_EQ(fit.has_value(), c.geometry.has_value()) << c.available.width();
        if (!fit)
            continue;
        EXPECT_EQ(fit->geometry, *c.geometry) << c.available.width();
        EXPECT_EQ(fit->minimum, c.minimum) << c.available.width();
    }
}

TEST_F(MainWindowTest, OnASmallScreenTheTitleBarsControlsStayOnIt) {
    const QRect available(0, 0, 900, 600);
    fit_window_to(*w, available);
    settle_frame(w);
    EXPECT_TRUE(available.contains(w->geometry())) << w->geometry().width();
    const QRectF close = tarnik::ui::test::scene_rect(find_item(w, "chrome_close"));
    EXPECT_LE(w->x() + close.right(), available.right() + 1);
    EXPECT_GT(close.width(), 0);
}

// The Servers page by the keyboard alone: Tab walks the rail, the toolbar
// and the filter bar, every stop showing that it has the keyboard; Space
// presses the stop, and Esc gives the keys back to the list.
TEST_F(MainWindowTest, TabReachesTheShellsButtonsAndEachShowsItHasTheKeyboard) {
    publish_rows(3);
    select(0);
    settle_frame(w);
    ASSERT_EQ(focused(), find_item(w, "window_keys"));
    auto shows_focus = [](QQuickItem* stop) {
        if (stop->inherits("QQuickTextInput"))
            return true;
        for (QQuickItem* child : stop->childItems())
            if (child->objectName().endsWith(QStringLiteral("focus_ring")) && child->isVisible())
                return true;
        return false;
    };
    std::vector<QQuickItem*> stops;
    for (int i = 0; i < 60; ++i) {
        key(w, Qt::Key_Tab);
        settle_frame(w);
        QQuickItem* stop = focused();
        ASSERT_TRUE(stop);
        if (!stops.empty() && stop == stops.front())
            break;
        stops.push_back(stop);
        EXPECT_TRUE(stop->isVisible()) << stop->objectName().toStdString();
        EXPECT_TRUE(shows_focus(stop)) << stop->objectName().toStdString();
    }
    auto has = [&](const char* name) {
        return std::find(stops.begin(), stops.end(), find_item(w, name)) != stops.end();
    };
    for (const char* name : {"rail_servers", "rail_discover", "add_button", "import_button",
                             "view_switch_cards"})
        EXPECT_TRUE(has(name)) << name;

    find_item(w, "add_button")->forceActiveFocus(Qt::TabFocusReason);
    key(w, Qt::Key_Space);
    EXPECT_EQ(global<ServerPanelsBridge>()->open_panel(), ServerPanel::AddEntry);
    global<ServerPanelsBridge>()->set_open_panel(ServerPanel::None);
    settle();
    for (const char* name : {"rail_discover", "import_button", "view_switch_list"}) {
        find_item(w, name)->forceActiveFocus(Qt::TabFocusReason);
        key(w, Qt::Key_Escape);
        EXPECT_EQ(focused(), find_item(w, "window_keys")) << name;
    }
    find_item(w, "rail_discover")->forceActiveFocus(Qt::TabFocusReason);
    key(w, Qt::Key_Space);
    EXPECT_EQ(shell->page(), Page::Discover);
}

TEST_F(MainWindowTest, PageChangesCloseMenusTellTheProgramAndMoveTheKeyboard) {
    list->set_open_menu(ListMenu::Group);
    global<ModsBridge>()->set_open_menu(ModsMenu::More);
    global<DiscoverBridge>()->set_open_menu(DiscoverMenu::Filters);
    global<AccountsBridge>()->set_account_menu_open(true);
    settle();

    // As a service's post would.
    main->go_to_page(2);
    settle();
    EXPECT_EQ(shell->page(), Page::Mods);
    EXPECT_EQ(calls->take(), Calls{"page_shown 2"});
    EXPECT_EQ(list->open_menu(), ListMenu::None);
    EXPECT_EQ(global<ModsBridge>()->open_menu(), ModsMenu::None);
    EXPECT_EQ(global<DiscoverBridge>()->open_menu(), DiscoverMenu::None);
    EXPECT_FALSE(global<AccountsBridge>()->account_menu_open());
    EXPECT_TRUE(focus_in("screen_ModsScreen"));
    EXPECT_TRUE(find_item(w, "screen_ModsScreen")->isVisible());
    EXPECT_FALSE(find_item(w, "servers_toolbar")->isVisible());

    // The rail's Servers button, then Mods again.
    click(w, find_item(w, "rail_servers"));
    EXPECT_EQ(shell->page(), Page::Servers);
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
    click(w, find_item(w, "rail_mods"));
    EXPECT_EQ(shell->page(), Page::Mods);
    EXPECT_EQ(calls->take(), (Calls{"page_shown 0", "page_shown 2"}));

    // The page already shown: menus still close and the program still hears.
    list->set_open_menu(ListMenu::Sort);
    main->go_to_page(2);
    settle();
    EXPECT_EQ(calls->take(), Calls{"page_shown 2"});
    EXPECT_EQ(list->open_menu(), ListMenu::None);

    // Out of range: stored, no screen shown, the window's key scope focused.
    for (int page : {11, -1}) {
        main->go_to_page(page);
        settle();
        EXPECT_EQ(static_cast<int>(shell->page()), page);
        for (const char* slot : {"screen_DiscoverScreen", "screen_ModsScreen",
                                 "screen_SettingsScreen", "screen_OverlayScreen"})
            EXPECT_FALSE(find_item(w, slot)->isVisible()) << slot;
        EXPECT_EQ(focused(), find_item(w, "window_keys"));
    }
}

TEST_F(MainWindowTest, ClosingAPanelGivesTheKeyboardBackToThePageShown) {
    auto* panels = global<ServerPanelsBridge>();
    panels->set_open_panel(ServerPanel::Edit);
    settle();
    main->go_to_page(2);
    settle();
    EXPECT_EQ(panels->open_panel(), ServerPanel::Edit);
    // Something else takes the keyboard; opening a panel doesn't move it back.
    find_item(w, "window_keys")->forceActiveFocus();
    panels->set_open_panel(ServerPanel::RemoveQuestion);
    settle();
    EXPECT_FALSE(focus_in("screen_ModsScreen"));
    panels->set_open_panel(ServerPanel::None);
    settle();
    EXPECT_TRUE(focus_in("screen_ModsScreen"));

    auto* mods = global<ModsBridge>();
    mods->set_open_panel(ModsPanel::LoadOrder);
    main->go_to_page(0);
    mods->set_open_panel(ModsPanel::None);
    settle();
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
}

TEST_F(MainWindowTest, TourStepsHelpFixesAndAccountSettingsChangePages) {
    auto* tour = global<TourBridge>();
    const std::pair<int, Page> steps[] = {
        {6, Page::Offline},  {1, Page::Offline},   {2, Page::Servers}, {9, Page::Help},
        {8, Page::Settings}, {10, Page::Settings}, {0, Page::Settings}};
    for (auto [step, page] : steps) {
        tour->post_tour_step(step);
        settle();
        EXPECT_EQ(shell->page(), page) << "step " << step;
    }
    calls->take();

    call(w, "help_fix_bugs");
    EXPECT_EQ(shell->page(), Page::Maintenance);
    EXPECT_EQ(global<ServerPanelsBridge>()->open_panel(), ServerPanel::ClearCaches);
    EXPECT_EQ(calls->take(), (Calls{"page_shown 7", "maintenance_shown", "count_cache_profiles"}));

    call(w, "help_repair_all");
    EXPECT_EQ(shell->page(), Page::Mods);
    EXPECT_EQ(calls->take(), (Calls{"page_shown 2", "repair_all"}));

    call(w, "open_account_settings");
    EXPECT_EQ(shell->page(), Page::Settings);
    // The Settings page has gone to its Account section and taken the request.
    EXPECT_EQ(global<SettingsBridge>()->section_request(), SettingsSection::None);
    EXPECT_EQ(find_item(w, "settings_flick")->property("contentY").toDouble(), 0);
}

TEST_F(MainWindowTest, WindowKeysReachTheProgram) {
    key(w, Qt::Key_F5);
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Up, Qt::ControlModifier);
    key(w, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(calls->take(), (Calls{"refresh_all", "move_selection -1", "move_selection 1",
                                    "move_selected on", "move_selected off"}));

    // No row selected: Return and Delete are left alone.
    EXPECT_FALSE(window_takes(Qt::Key_Return));
    EXPECT_FALSE(window_takes(Qt::Key_Delete));
    publish_rows(3);
    select(2);
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Enter, Qt::ControlModifier);
    key(w, Qt::Key_Delete);
    key(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(calls->take(),
              (Calls{"launch_server 2", "launch_server 2", "row_action 11 2", "row_action 11 2"}));

    // Ctrl+J opens the join panel empty, whatever an earlier join left.
    auto* join = global<JoinPanelBridge>();
    join->set_join_address(QStringLiteral("1.2.3.4"));
    join->set_join_password(QStringLiteral("secret"));
    join->set_join_save(true);
    key(w, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(join->join_state(), JoinState::Form);
    EXPECT_EQ(join->join_address(), QString());
    EXPECT_EQ(join->join_password(), QString());
    EXPECT_FALSE(join->join_save());
    // The panel holds the keyboard while it is open.
    join->post_join_state(JoinState::Closed);
    settle();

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
    publish_rows(1);
    select(0);

    // A menu first: the second Escape reaches the launch.
    list->set_open_menu(ListMenu::Filters);
    launch_phase(LaunchPhase::WaitingForSteam);
    key(w, Qt::Key_Escape);
    EXPECT_EQ(list->open_menu(), ListMenu::None);
    EXPECT_EQ(calls->take(), Calls{});
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"cancel_launch"});

    launch_phase(LaunchPhase::StartingDayZ);
    list->set_details_open(true);
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(list->details_open());

    // Nothing open and no fix bar: Escape is left alone.
    EXPECT_FALSE(window_takes(Qt::Key_Escape));

    auto* steam = global<SteamBridge>();
    steam->post_fix_bar_state(FixBarState::Ready);
    settle();
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_Return);
    steam->post_fix_bar_state(FixBarState::Fixing);
    settle();
    key(w, Qt::Key_Escape);
    // While fixing, Return is swallowed without any action.
    EXPECT_TRUE(window_takes(Qt::Key_Return));
    EXPECT_EQ(calls->take(),
              (Calls{"fix_bar_action " + std::to_string(int(FixBarAction::Dismiss)),
                     "fix_bar_action " + std::to_string(int(FixBarAction::Launch)),
                     "fix_bar_action " + std::to_string(int(FixBarAction::Cancel))}));
}

TEST_F(MainWindowTest, SearchFieldReportsEditsAndHandsTheKeyboardBack) {
    key(w, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(w, 'a');
    QTest::keyClick(w, 'b');
    settle();
    EXPECT_EQ(calls->take(), (Calls{"search_servers a", "search_servers ab"}));
    EXPECT_EQ(list->search_text(), QStringLiteral("ab"));
    // Typing removes the placeholder and the chip.
    EXPECT_EQ(loaded_item(w, "search_placeholder"), nullptr);

    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"search_servers "});
    EXPECT_EQ(find_item(w, "search_input")->property("text").toString(), QString());
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
    EXPECT_NE(loaded_item(w, "search_placeholder"), nullptr);

    key(w, Qt::Key_F, Qt::ControlModifier);
    key(w, Qt::Key_Down);
    EXPECT_EQ(focused(), find_item(w, "window_keys"));
    calls->take();

    // The accessibility actions: a new value is reported as an edit.
    call(w, "set_search_value", QStringLiteral("dayz"));
    EXPECT_EQ(calls->take(), Calls{"search_servers dayz"});
    call(w, "set_search_selection", 1, 3);
    EXPECT_EQ(find_item(w, "search_input")->property("selectedText").toString(),
              QStringLiteral("ay"));

    // The program empties the search text: the field follows.
    list->set_search_text(QString());
    settle();
    EXPECT_EQ(find_item(w, "search_input")->property("text").toString(), QString());
}

TEST_F(MainWindowTest, TitleBarButtonsAndTheirTooltips) {
    // Resizing is left to the window system, which the off-screen platform
    // doesn't have.
    EXPECT_FALSE(shell->start_resize(ResizeZone::BottomRight));
    EXPECT_EQ(resize_zone_edges(ResizeZone::Top), Qt::TopEdge);
    EXPECT_EQ(resize_zone_edges(ResizeZone::BottomRight), Qt::BottomEdge | Qt::RightEdge);
    EXPECT_EQ(resize_zone_edges(ResizeZone::TopLeft), Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(resize_zone_edges(static_cast<ResizeZone>(-1)), Qt::TopEdge | Qt::LeftEdge);
    // The bottom-right corner's zone covers the corner pixels.
    QQuickItem* corner = find_item(w, "resize_zone_3");
    EXPECT_TRUE(corner->contains(corner->mapFromScene(QPointF(1277, 797))));

    QQuickItem* close_button = find_item(w, "chrome_close");
    hover(w, close_button);
    EXPECT_EQ(tooltip(), QStringLiteral("Close"));
    EXPECT_DOUBLE_EQ(global<TooltipState>()->y(), 44);
    QQuickItem* bubble = loaded_item(w, "layer_TooltipBubble");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(
        bubble->findChild<QQuickItem*>(QStringLiteral("tooltip_text"))->property("text").toString(),
        QStringLiteral("Close"));
    hover(w, find_item(w, "servers_heading"));
    EXPECT_EQ(tooltip(), QString());
    EXPECT_EQ(loaded_item(w, "layer_TooltipBubble"), nullptr);

    click(w, find_item(w, "chrome_minimise"));
    EXPECT_TRUE(w->windowStates() & Qt::WindowMinimized);
    w->showNormal();
    settle();
    click(w, close_button);
    EXPECT_EQ(calls->take(), Calls{"close_window"});
    click(w, find_item(w, "chrome_maximise"));
    EXPECT_TRUE(w->windowStates() & Qt::WindowMaximized);
    shell->toggle_maximised();
    settle();
    EXPECT_FALSE(w->windowStates() & Qt::WindowMaximized);

    // A double-click on the bar's empty part is the Maximise button; a single
    // click does nothing.
    const QPoint empty_bar(600, 20);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, empty_bar);
    settle();
    EXPECT_FALSE(w->windowStates() & Qt::WindowMaximized);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, empty_bar);
    settle();
    EXPECT_TRUE(w->windowStates() & Qt::WindowMaximized);
}

TEST_F(MainWindowTest, RailPagesSelectionAndNamesToggle) {
    const std::pair<const char*, Page> buttons[] = {
        {"rail_servers", Page::Servers}, {"rail_discover", Page::Discover},
        {"rail_mods", Page::Mods},       {"rail_identity", Page::Identity},
        {"rail_offline", Page::Offline}, {"rail_settings", Page::Settings},
        {"rail_backup", Page::Backup},   {"rail_maint", Page::Maintenance},
        {"rail_help", Page::Help},       {"rail_about", Page::About}};
    for (auto [name, page] : buttons) {
        click(w, find_item(w, name));
        EXPECT_EQ(shell->page(), page) << name;
        for (auto [other, other_page] : buttons)
            EXPECT_EQ(find_item(w, other)->property("selected").toBool(), other == name)
                << name << " / " << other;
    }
    main->go_to_page(10);
    settle();
    for (auto [name, page] : buttons)
        EXPECT_EQ(find_item(w, name)->property("selected").toBool(), page == Page::Settings)
            << name;

    // Only the About button shows a dot, while an update is ready.
    auto dot_of = [&](const char* name) {
        return find_item(w, name)->findChild<QQuickItem*>(QStringLiteral("rail_dot"))->isVisible();
    };
    EXPECT_FALSE(dot_of("rail_about"));
    global<App>()->post_ready_version(QStringLiteral("4.1.0"));
    settle();
    for (auto [name, page] : buttons)
        EXPECT_EQ(dot_of(name), page == Page::About) << name;
    calls->take();

    // Icons only: the rail narrows at once, the screens follow, the choice is
    // stored, and the names become tooltips.
    QQuickItem* toggle = find_item(w, "rail_names_toggle");
    EXPECT_EQ(toggle->property("label").toString(), QStringLiteral("Icons only"));
    click(w, toggle);
    EXPECT_FALSE(global<ServerListBridge>()->show_nav_labels());
    EXPECT_EQ(find_item(w, "rail")->width(), 40);
    EXPECT_EQ(find_item(w, "screen_DiscoverScreen")->x(), 40);
    EXPECT_EQ(find_item(w, "servers_toolbar")->x(), 40);
    EXPECT_EQ(calls->take(), Calls{"set_flag NavLabels off"});
    EXPECT_EQ(toggle->property("label").toString(), QStringLiteral("Show names"));
    QQuickItem* mods = find_item(w, "rail_mods");
    EXPECT_EQ(mods->x(), 4);
    EXPECT_EQ(mods->width(), 32);
    hover(w, mods);
    EXPECT_EQ(tooltip(), QStringLiteral("Mods"));
    EXPECT_DOUBLE_EQ(global<TooltipState>()->y(), mods->mapToScene({0, 0}).y() + 30 + 4);
    click(w, toggle);
    EXPECT_EQ(find_item(w, "rail")->width(), 176);
    hover(w, find_item(w, "rail_mods"));
    EXPECT_EQ(tooltip(), QString());
}

TEST_F(MainWindowTest, RailSteamLineCaptionAndAccountChip) {
    QQuickItem* rail = find_item(w, "rail");
    auto* app = global<App>();
    app->post_steam_state(SteamState::SignedIn);
    app->post_signed_in_account(QStringLiteral("Ranger"));
    app->post_account_initial(QStringLiteral("R"));
    settle();
    EXPECT_EQ(rail->property("status_line").toString(), QStringLiteral("Ranger · Steam signed in"));
    EXPECT_EQ(find_item(w, "account_chip")->property("caption").toString(), QStringLiteral("R"));
    global<Mc>()->post_check_phase(CheckPhase::SteamMissing);
    settle();
    EXPECT_EQ(rail->property("status_line").toString(), QStringLiteral("Steam not found"));
    app->post_steam_state(SteamState::NotSignedIn);
    global<Mc>()->post_check_phase(CheckPhase::Done);
    settle();
    QQuickItem* caption = loaded_item(w, "rail_status");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->property("text").toString(), QStringLiteral("Steam is open, not signed in"));
    // The caption's type is 12 px.
    EXPECT_EQ(caption->property("font").value<QFont>().pixelSize(), 12);

    QQuickItem* chip = find_item(w, "account_chip");
    const QPointF corner = chip->mapToScene({0, 0});
    click(w, chip);
    auto* accounts = global<AccountsBridge>();
    EXPECT_TRUE(accounts->account_menu_open());
    EXPECT_DOUBLE_EQ(accounts->account_menu_x(), corner.x() + 34);
    EXPECT_DOUBLE_EQ(accounts->account_menu_y(), corner.y() + 28);
    // The menu's backdrop lies over the chip: a click there only closes it.
    click(w, chip);
    EXPECT_FALSE(accounts->account_menu_open());
    EXPECT_EQ(shell->page(), Page::Servers);

    // "Steam not found" beside the chip opens the same menu at the same place.
    global<Mc>()->post_check_phase(CheckPhase::SteamMissing);
    settle_frame(w);
    EXPECT_EQ(caption->property("text").toString(), QStringLiteral("Steam not found"));
    click(w, caption);
    EXPECT_TRUE(accounts->account_menu_open());
    EXPECT_DOUBLE_EQ(accounts->account_menu_x(), corner.x() + 34);
    EXPECT_DOUBLE_EQ(accounts->account_menu_y(), corner.y() + 28);
}

TEST_F(MainWindowTest, LayoutBreakpoints) {
    publish_rows(3);
    select(1);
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
        EXPECT_EQ(desktop->wide_1500(), c.w1500) << c.width;
        EXPECT_EQ(desktop->wide_1300(), c.w1300) << c.width;
        EXPECT_EQ(desktop->wide_1100(), c.w1100) << c.width;
        EXPECT_EQ(get("inspector_docked").toBool(), c.docked) << c.width;
        EXPECT_DOUBLE_EQ(desktop->list_width(), c.width - 176 - c.inspector) << c.width;
        // The list ends where the docked inspector begins.
        QQuickItem* list_layer = find_item(w, "layer_ServerListView");
        EXPECT_DOUBLE_EQ(list_layer->x() + list_layer->width(), c.width - c.inspector) << c.width;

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
        EXPECT_EQ(tooltip(), narrow ? QStringLiteral("Import") : QString()) << c.width;
        hover(w, refresh);
        EXPECT_EQ(tooltip(), QStringLiteral("Refresh all (F5)")) << c.width;
        hover(w, join);
        EXPECT_EQ(tooltip(),
                  QStringLiteral("Join a server by its address without saving it (Ctrl+J)"));
        hover(w, find_item(w, "add_button"));
        EXPECT_EQ(tooltip(), QString()) << c.width;
        EXPECT_EQ(loaded_item(w, "shortcut_hint") != nullptr, c.w1500) << c.width;
    }

    // Every row filtered out: no docking, whatever the width.
    list->server_rows().replace({});
    settle();
    EXPECT_TRUE(list->nothing_shown());
    EXPECT_FALSE(get("inspector_docked").toBool());
}

TEST_F(MainWindowTest, ServersPageHeightsAndCountLine) {
    QQuickItem* count = find_item(w, "servers_count_line");
    // Still loading, whatever the count.
    list->post_saved_count(5);
    settle();
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("Loading…"));
    EXPECT_NE(loaded_item(w, "refresh_all_slot"), nullptr);

    list->post_loading(false);
    list->post_saved_count(0);
    settle();
    EXPECT_TRUE(get("list_empty").toBool());
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("0 saved"));
    EXPECT_EQ(loaded_item(w, "refresh_all_slot"), nullptr);
    EXPECT_DOUBLE_EQ(get("list_top").toDouble(), 84);
    EXPECT_DOUBLE_EQ(get("list_height").toDouble(), 800 - 84);

    publish_rows(2);
    list->post_saved_count(5);
    list->post_filter_active(true);
    settle();
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("2 of 5 shown"));
    EXPECT_DOUBLE_EQ(get("list_top").toDouble(), 124);
    EXPECT_DOUBLE_EQ(get("list_height").toDouble(), 800 - 124 - 24);
    global<SteamBridge>()->post_bar_height(64);
    global<SteamBridge>()->post_fix_bar_state(FixBarState::Fixing);
    settle();
    EXPECT_DOUBLE_EQ(get("list_height").toDouble(), 800 - 124 - 64);
    EXPECT_DOUBLE_EQ(find_item(w, "screen_OfflineScreen")->height(), 760 - 64);
    EXPECT_DOUBLE_EQ(find_item(w, "screen_HelpScreen")->height(), 760);
}

TEST_F(MainWindowTest, NarrowWindowsOpenTheInspectorDrawer) {
    publish_rows(2);
    select(0);

    // A click on a row opens the drawer only in a narrow window.
    resize_window(w, 1101, 800);
    QQuickItem* row = first_row();
    ASSERT_NE(row, nullptr);
    click(w, row);
    EXPECT_FALSE(list->details_open());
    launch_phase(LaunchPhase::CheckingMods);
    EXPECT_FALSE(list->details_open());
    EXPECT_EQ(calls->take(), Calls{"select_server 0"});

    resize_window(w, 1100, 800);
    row = first_row();
    ASSERT_NE(row, nullptr);
    click(w, row);
    EXPECT_TRUE(list->details_open());
    QQuickItem* drawer = loaded_item(w, "layer_InspectorDrawer");
    ASSERT_NE(drawer, nullptr);
    EXPECT_FALSE(drawer->property("compact").toBool());
    // An open drawer stays open when the window widens, and shows again when
    // it narrows.
    resize_window(w, 1200, 800);
    EXPECT_TRUE(list->details_open());
    EXPECT_EQ(loaded_item(w, "layer_InspectorDrawer"), nullptr);

    // A launch that starts in a narrow window opens it.
    list->set_details_open(false);
    launch_phase(LaunchPhase::None);
    resize_window(w, 1000, 700);
    launch_phase(LaunchPhase::DownloadingMods);
    EXPECT_TRUE(list->details_open());
    drawer = loaded_item(w, "layer_InspectorDrawer");
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(drawer->property("compact").toBool());
    resize_window(w, 1000, 761);
    EXPECT_FALSE(loaded_item(w, "layer_InspectorDrawer")->property("compact").toBool());
    // A click beside the panel closes it.
    click_at(w, QPointF(300, 400));
    EXPECT_FALSE(list->details_open());
}

namespace {

// Every shown text of the band along the window's foot, right of the rail
// (a page's scrolled content below its view is not the foot).
std::vector<QQuickItem*> foot_texts(QQuickWindow* w, double rail) {
    std::vector<QQuickItem*> out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible() || item->opacity() == 0 || item->inherits("QQuickFlickable"))
            return;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
            const QRectF r = tarnik::ui::test::scene_rect(item);
            if (r.top() >= w->height() - 24 - 0.5 && r.left() >= rail - 0.5 && r.width() > 0)
                out.push_back(item);
        }
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(w->contentItem());
    return out;
}

std::string foot_words(const std::vector<QQuickItem*>& texts) {
    std::string out;
    for (QQuickItem* t : texts)
        out += "[" + t->property("text").toString().toStdString() + " @" +
               std::to_string(static_cast<int>(tarnik::ui::test::scene_rect(t).left())) + "+" +
               std::to_string(static_cast<int>(t->width())) + "] ";
    return out;
}

} // namespace

// With room to spare (a wide window, nothing but Steam's state to say),
// no word of any page's foot is shortened.
TEST(StatusBars, AFootWithRoomCutsNoWord) {
    install_translations(QLocale(QLocale::English));
    auto main = open_main_window(1366, 768);
    ASSERT_TRUE(main);
    QQuickWindow* w = main->window();
    main->global<App>()->post_version(QStringLiteral("4.0.4"));
    main->global<SettingsBridge>()->post_account_name(QStringLiteral("Survivor"));
    auto* list = main->global<ListBridge>();
    list->post_loading(false);
    list->post_saved_count(2);
    std::vector<ServerRowView> rows(2);
    rows[0].server_id = 1;
    rows[1].server_id = 2;
    list->server_rows().replace(std::move(rows));
    for (int page = 0; page <= 10; ++page) {
        SCOPED_TRACE(page);
        main->go_to_page(page);
        settle_frame(w);
        const auto texts = foot_texts(w, 176);
        for (QQuickItem* t : texts)
            EXPECT_FALSE(tarnik::ui::test::text_cut(t)) << foot_words(texts);
    }
}

// Each page's foot with everything it can say at once (a crash, Steam not
// running, a ready update, a notice, the Install ID): its words stay inside
// the window, none is drawn over another, and the version stands whole at
// the right. What doesn't fit is shortened, not pushed out of the window.
TEST(StatusBars, EveryFootKeepsItsWordsInsideTheWindowWithANotice) {
    install_translations(QLocale(QLocale::English));
    for (QSize size : tarnik::ui::test::layout_sizes) {
        SCOPED_TRACE(tarnik::ui::test::size_name(size));
        auto main = open_main_window(size.width(), size.height());
        ASSERT_TRUE(main);
        QQuickWindow* w = main->window();
        auto* app = main->global<App>();
        app->post_version(QStringLiteral("4.0.4"));
        app->post_account_name(QStringLiteral("Survivor"));
        app->post_crash_notice_mod(QStringLiteral("@CF"));
        app->post_crash_notice_shown(true);
        app->post_ready_version(QStringLiteral("4.1.0"));
        app->post_toast_text(QStringLiteral("night-owl-setup-2026-12-19.tnk"));
        app->post_toast_kind(ToastKind::Exported);
        main->global<MaintenanceBridge>()->post_install_id(QStringLiteral("3F2A-9C41-7B0D"));
        main->global<MaintenanceBridge>()->post_files_size_text(QStringLiteral("2.2 GB"));
        main->global<MaintenanceBridge>()->post_files_disk_text(QStringLiteral("/home"));
        main->global<SettingsBridge>()->post_account_name(QStringLiteral("Survivor"));
        auto* list = main->global<ListBridge>();
        list->post_loading(false);
        list->post_saved_count(2);
        std::vector<ServerRowView> rows(2);
        rows[0].server_id = 1;
        rows[1].server_id = 2;
        list->server_rows().replace(std::move(rows));
        for (int page = 0; page <= 10; ++page) {
            SCOPED_TRACE(page);
            main->go_to_page(page);
            settle_frame(w);
            const auto texts = foot_texts(w, 176);
            const std::string words = foot_words(texts);
            bool version = false;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const QString text = texts[i]->property("text").toString();
                const QRectF drawn = tarnik::ui::test::drawn_rect(texts[i]);
                EXPECT_TRUE(drawn.isEmpty() || tarnik::ui::test::rect_within(
                                                   drawn, QRectF(0, 0, w->width(), w->height())))
                    << text.toStdString() << " leaves the window: " << words;
                // The version and the Install ID stand whole; other words
                // may be shortened where the foot is short of room.
                if (text == QStringLiteral("4.0.4") || text == QStringLiteral("3F2A-9C41-7B0D")) {
                    version = version || text == QStringLiteral("4.0.4");
                    EXPECT_TRUE(tarnik::ui::test::inside_clips(w, texts[i])) << words;
                    EXPECT_FALSE(tarnik::ui::test::text_cut(texts[i])) << words;
                }
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    const QRectF both = drawn.intersected(tarnik::ui::test::drawn_rect(texts[j]));
                    EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                        << text.toStdString() << " and "
                        << texts[j]->property("text").toString().toStdString()
                        << " are drawn over each other: " << words;
                }
            }
            if (page == static_cast<int>(Page::Settings)) {
                // The status words end well before whose settings these are.
                double words_end = -1, scope_start = -1;
                for (QQuickItem* t : texts) {
                    const QString text = t->property("text").toString();
                    if (text == QStringLiteral("Restart and update"))
                        words_end = tarnik::ui::test::scene_rect(t).right();
                    if (text == QStringLiteral("Settings for"))
                        scope_start = tarnik::ui::test::scene_rect(t).left();
                }
                EXPECT_GE(scope_start - words_end, 12) << words;
            }
            // The Settings footer ends with when the last change was saved;
            // About's names the version only while no update is ready.
            if (page != static_cast<int>(Page::Settings) && page != static_cast<int>(Page::About)) {
                EXPECT_TRUE(version) << "no version: " << words;
            }
        }
    }
}

// The glyph warm-up waits for the window's first frame, then ends rather
// than spinning the event loop.
TEST(GlyphWarmUp, StartsAfterTheFirstFrameAndEnds) {
    auto main = open_main_window();
    ASSERT_TRUE(main);
    auto* timer = main->window()->findChild<QTimer*>(QStringLiteral("glyph_warm_timer"));
    ASSERT_NE(timer, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 60000);
}

// The Backup and Maintenance headers say their note right after the title,
// as the other pages' headers do, not at the far end of the bar.
TEST(PageHeaders, TheNoteFollowsTheTitle) {
    install_translations(QLocale(QLocale::English));
    const struct {
        Page page;
        const char* header;
        const char* title;
        const char* note;
    } pages[] = {
        {Page::Backup, "backup_header", "Backup",
         "Move your setup to a new PC, or keep a safe copy"},
        {Page::Maintenance, "maintenance_header", "Maintenance", "Space, fixes and logs"},
    };
    for (QSize size : tarnik::ui::test::layout_sizes) {
        SCOPED_TRACE(tarnik::ui::test::size_name(size));
        auto main = open_main_window(size.width(), size.height());
        ASSERT_TRUE(main);
        QQuickWindow* w = main->window();
        for (const auto& p : pages) {
            SCOPED_TRACE(p.title);
            main->go_to_page(static_cast<int>(p.page));
            settle_frame(w);
            QQuickItem* header = find_item(w, p.header);
            ASSERT_TRUE(header);
            QQuickItem* title = nullptr;
            QQuickItem* note = nullptr;
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (item->inherits("QQuickText") && item->isVisible()) {
                    const QString text = item->property("text").toString();
                    if (text == QLatin1String(p.title))
                        title = item;
                    if (text == QLatin1String(p.note))
                        note = item;
                }
                for (QQuickItem* child : item->childItems())
                    walk(child);
            };
            walk(header);
            ASSERT_TRUE(title && note);
            const double gap = tarnik::ui::test::scene_rect(note).left() -
                               tarnik::ui::test::scene_rect(title).right();
            EXPECT_GE(gap, 8);
            EXPECT_LE(gap, 16);
            EXPECT_FALSE(tarnik::ui::test::text_cut(note));
        }
    }
}
