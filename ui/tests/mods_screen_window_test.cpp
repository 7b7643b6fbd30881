// The Mods screen in the real main window: the body, subtitle and buttons
// the bridge's values choose, the breakpoints with the rail counted in, the
// keys, the menu buttons' anchors, the status line's order, the details
// beside the list and in the narrow window's drawer, and pictures of its
// states in both themes.

#include "layout_checks.hpp"
#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/mods/mods_screen_rules.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"
#include "ui/words/mc.hpp"

#include <QDir>
#include <QImage>
#include <QQmlListReference>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tarnik::ui;

namespace {

// The Mods screen's scan at work, `done` of `total` mods hashed, the last
// `name`; ended: it has stopped.
Task scan_at(int done, int total, const char* name = "", bool ended = false) {
    TaskView t;
    t.kind = TaskKind::ModScan;
    t.phase = ended ? TaskPhase::Ended : TaskPhase::Working;
    t.done = done;
    t.total = total;
    t.name = name;
    t.cancellable = !ended;
    return Task(t);
}

std::vector<ModRowView> fixture_mods(int count) {
    std::vector<ModRowView> rows;
    for (int i = 0; i < count; ++i) {
        ModRowView r;
        r.workshop_id = std::to_string(3000000101LL + i);
        r.title = "Fixture mod " + std::to_string(i + 1);
        r.size_text = std::to_string(10 + i) + " MB";
        r.state = 7;
        r.installed = true;
        rows.push_back(r);
    }
    return rows;
}

class ModsPage : public ::testing::Test {
protected:
    void open(int width, int height) {
        install_translations(QLocale(QLocale::English));
        main = open_main_window(width, height);
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        mods = main->global<ModsBridge>();
        mc = main->global<Mc>();
        mc->post_check_phase(CheckPhase::Done);
        main->go_to_page(static_cast<int>(Page::Mods));
        settle_frame(w);
        calls->take();
    }
    // The service's first view: `count` mods, all shown.
    void publish(int count) {
        mods->mod_rows().replace(fixture_mods(count));
        mods->post_state_counts({count, count, 0, 0, 0, 0, 0});
        mods->post_installed_count(count);
        mods->post_installed_total(QStringLiteral("1.2 GB"));
        mods->post_loading(false);
        settle_frame(w);
    }
    void select(int count) {
        mods->post_selected_count(count);
        settle_frame(w);
    }
    QQuickItem* screen() { return loaded_item(w, "screen_ModsScreen"); }
    QQuickItem* in_screen(const char* name) {
        QQuickItem* s = screen();
        return s ? find_quietly(s, name) : nullptr;
    }
    // The item a loader of the screen made, or null while it has none.
    QQuickItem* layer(const char* name) {
        QQuickItem* loader = in_screen(name);
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    bool shown(const char* name) {
        QQuickItem* item = in_screen(name);
        return item && item->isVisible() && item->width() > 0;
    }
    QString text_of(const char* name) {
        QQuickItem* item = in_screen(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    bool key_handler_has_focus() {
        QQuickItem* handler = in_screen("mods_key_handler");
        return handler && handler->hasActiveFocus();
    }
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        key(w, k, m);
        settle_frame(w);
    }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    ModsBridge* mods = nullptr;
    Mc* mc = nullptr;
};

} // namespace

TEST_F(ModsPage, BridgeValuesChooseTheBodySubtitleAndButtons) {
    open(1280, 800);
    struct Case {
        const char* name;
        std::function<void(ModsBridge&, Mc&)> set;
        const char* layer;
        const char* subtitle;
        bool actions;
    };
    const Case cases[] = {
        {"loading", [](ModsBridge& m, Mc&) { m.post_loading(true); }, "layer_LoadingLine",
         "Loading…", true},
        {"steam missing",
         [](ModsBridge& m, Mc& c) {
             m.post_loading(true);
             c.post_check_phase(CheckPhase::SteamMissing);
         },
         "layer_ReadingError", "", false},
        {"list never read",
         [](ModsBridge& m, Mc&) {
             m.post_read_failed(true);
             m.post_never_read(true);
         },
         "layer_ReadingError", "", false},
        {"none installed",
         [](ModsBridge& m, Mc&) {
             m.post_state_counts({0, 0, 0, 0, 0, 0, 0});
         },
         "layer_EmptyState", "none installed", false},
        {"no match",
         [](ModsBridge& m, Mc&) {
             m.post_filtering(true);
             m.mod_rows().replace({});
         },
         "layer_EmptyState", "0 of 6 shown", true},
        {"filtered",
         [](ModsBridge& m, Mc&) {
             m.post_filtering(true);
             m.mod_rows().replace(fixture_mods(2));
         },
         "layer_ModsListView", "2 of 6 shown", true},
        {"loaded", [](ModsBridge&, Mc&) {}, "layer_ModsListView", "6 installed · 1.2 GB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mc->post_check_phase(CheckPhase::Done);
        mods->post_read_failed(false);
        mods->post_never_read(false);
        mods->post_filtering(false);
        publish(6);
        c.set(*mods, *mc);
        settle_frame(w);
        for (const char* l :
             {"layer_LoadingLine", "layer_ReadingError", "layer_EmptyState", "layer_ModsListView"})
            EXPECT_EQ(layer(l) != nullptr, std::string(l) == c.layer) << l;
        EXPECT_EQ(text_of("mods_subtitle"), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(shown("check_updates_button"), c.actions);
        EXPECT_EQ(shown("delete_unused_button"), c.actions);
        EXPECT_EQ(shown("mods_filter_row"), c.actions);
        EXPECT_EQ(layer("layer_ModsStatusLine") != nullptr, c.actions);
        // Add collection stays in every state.
        EXPECT_TRUE(shown("add_collection_button"));
    }
}

TEST_F(ModsPage, SteamMissingDimsTheSearchAndAddCollection) {
    open(1280, 800);
    publish(6);
    mc->post_check_phase(CheckPhase::SteamMissing);
    settle_frame(w);
    QQuickItem* reading_error = layer("layer_ReadingError");
    ASSERT_TRUE(reading_error);
    EXPECT_TRUE(find_quietly(reading_error, "try_again_button")->isVisible());
    EXPECT_TRUE(find_quietly(reading_error, "get_steam_button")->isVisible());
    EXPECT_FALSE(find_quietly(reading_error, "retry_button")->isVisible());
    QQuickItem* search = in_screen("mods_search");
    EXPECT_FALSE(search->isEnabled());
    EXPECT_DOUBLE_EQ(search->opacity(), 0.55);
    QQuickItem* add = in_screen("add_collection_button");
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(find_quietly(add, "tool_note")->property("text").toString(),
              QStringLiteral("Steam not found"));
    click(w, add);
    click(w, find_quietly(reading_error, "try_again_button"));
    click(w, find_quietly(reading_error, "get_steam_button"));
    // The dimmed button takes no click; Mc's callbacks aren't recorded here.
    EXPECT_EQ(calls->take(), Calls{});

    // Steam found, the list unreadable: Retry alone.
    mc->post_check_phase(CheckPhase::Done);
    mods->post_read_failed(true);
    mods->post_never_read(true);
    mods->post_read_failed_time(QStringLiteral("14:05"));
    settle_frame(w);
    reading_error = layer("layer_ReadingError");
    ASSERT_TRUE(reading_error);
    EXPECT_EQ(find_quietly(reading_error, "state_title")->property("text").toString(),
              QStringLiteral("Couldn't read Steam's mod list at 14:05"));
    EXPECT_FALSE(find_quietly(reading_error, "try_again_button")->isVisible());
    QQuickItem* retry = find_quietly(reading_error, "retry_button");
    ASSERT_TRUE(retry->isVisible());
    click(w, retry);
    EXPECT_EQ(calls->take(), Calls{"retry_reading"});
}

TEST_F(ModsPage, TheRailCountsInTheBreakpoints) {
    // A content 1000 px wide is wide beside the named rail (1000 + 176) and
    // narrow beside the icons (1000 + 40).
    open(1176, 800);
    publish(6);
    auto* rail = main->global<ServerListBridge>();
    ASSERT_TRUE(rail->show_nav_labels());
    EXPECT_EQ(screen()->width(), 1000);
    EXPECT_TRUE(screen()->property("wide_1100").toBool());
    EXPECT_TRUE(find_quietly(in_screen("check_updates_button"), "tool_label")->isVisible());
    EXPECT_TRUE(layer("layer_DetailsColumn"));

    rail->set_show_nav_labels(false);
    resize_window(w, 1040, 800);
    settle_frame(w);
    EXPECT_EQ(screen()->width(), 1000);
    EXPECT_FALSE(screen()->property("wide_1100").toBool());
    EXPECT_EQ(in_screen("check_updates_button")->width(), 28);
    EXPECT_EQ(in_screen("more_button")->width(), 40);
    EXPECT_FALSE(layer("layer_DetailsColumn"));
    EXPECT_EQ(layer("layer_ModsListView")->width(), 1000);
}

TEST_F(ModsPage, DetailsColumnBesideTheList) {
    open(1280, 800);
    publish(6);
    struct Case {
        int width, height;
        double column;
        bool compact;
    };
    for (const Case c :
         {Case{1280, 800, 340, false}, Case{1501, 760, 360, true}, Case{1501, 761, 360, false}}) {
        SCOPED_TRACE(c.width);
        resize_window(w, c.width, c.height);
        settle_frame(w);
        QQuickItem* column = in_screen("layer_DetailsColumn");
        ASSERT_TRUE(column && layer("layer_DetailsColumn"));
        EXPECT_EQ(column->width(), c.column);
        EXPECT_EQ(column->mapToScene(QPointF(column->width(), 0)).x(), c.width);
        // Under both bars, down to the status line.
        EXPECT_EQ(column->mapToScene(QPointF(0, 0)).y(), 40 + 44 + 40);
        EXPECT_EQ(column->mapToScene(QPointF(0, column->height())).y(), c.height - 24);
        QQuickItem* list = layer("layer_ModsListView");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->width(), c.width - 176 - c.column);
        // The screen's own short-window flag.
        EXPECT_EQ(screen()->property("v").value<ModsScreenView>().compact, c.compact);
    }
}

TEST_F(ModsPage, KeysOfTheScreen) {
    open(1280, 800);
    publish(6);
    ASSERT_TRUE(key_handler_has_focus());

    // Five Escapes: the menu, the details, the selection, the scan, then
    // nothing (each step as the service would post it).
    mods->set_open_menu(ModsMenu::Sort);
    mods->set_details_open(true);
    select(2);
    mods->post_scan(scan_at(0, 0));
    settle_frame(w);
    press(Qt::Key_Escape);
    EXPECT_EQ(mods->open_menu(), ModsMenu::None);
    EXPECT_TRUE(mods->details_open());
    EXPECT_EQ(calls->take(), Calls{});
    press(Qt::Key_Escape);
    EXPECT_FALSE(mods->details_open());
    EXPECT_EQ(calls->take(), Calls{});
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"select_none"});
    select(0);
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"cancel_mods_work"});
    mods->post_scan(scan_at(0, 0, "", true));
    settle_frame(w);
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{});
    // With the fix bar up, Escape stops its download through the service.
    main->global<SteamBridge>()->post_fix_bar_state(FixBarState::Fixing);
    settle_frame(w);
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"cancel_mods_work"});
    main->global<SteamBridge>()->post_fix_bar_state(FixBarState::None);
    settle_frame(w);

    press(Qt::Key_F5, Qt::ShiftModifier);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Up);
    press(Qt::Key_Down, Qt::ControlModifier);
    // Return and Delete need a selection.
    press(Qt::Key_Delete);
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(),
              (Calls{"check_for_updates", "select_all", "move_selection -1", "move_selection 1"}));
    EXPECT_FALSE(mods->details_open());

    // Delete only asks the service for the uninstall panel, once, however
    // many are selected: it opens nothing itself.
    select(3);
    press(Qt::Key_Delete);
    EXPECT_EQ(calls->take(), Calls{"act_on_selection 6"});
    EXPECT_EQ(mods->open_panel(), ModsPanel::None);

    // Ctrl+F gives the search the keyboard; Escape there empties it and
    // hands the keyboard back.
    press(Qt::Key_F, Qt::ControlModifier);
    QQuickItem* input = find_quietly(in_screen("mods_search"), "search_input");
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->hasActiveFocus());
    QTest::keyClick(w, Qt::Key_A);
    QTest::keyClick(w, Qt::Key_B);
    settle_frame(w);
    EXPECT_EQ(calls->take(), (Calls{"set_search a", "set_search ab"}));
    // The placeholder goes with the first character, before the service
    // posts the search back.
    EXPECT_FALSE(
        find_quietly(in_screen("mods_search"), "search_placeholder")->property("active").toBool());
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"set_search "});
    EXPECT_TRUE(key_handler_has_focus());
}

// The arrows move the selection past the rows in view, and from several
// selected mods to one: the list scrolls with each selection the service
// posts, so the selected mod stays on screen.
TEST_F(ModsPage, TheArrowsKeepTheSelectedModInView) {
    open(1280, 800);
    const int count = 60;
    publish(count);
    QQuickItem* list = in_screen("mods_rows");
    ASSERT_TRUE(list);
    // What the service posts: the mod at `index` alone selected, or all of
    // them while `index` is -1.
    const auto selected = [&](int index) {
        auto rows = mods->mod_rows().records();
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].selected = index < 0 || static_cast<int>(i) == index;
        mods->mod_rows().replace(std::move(rows));
        mods->post_selected_count(index < 0 ? count : 1);
        mods->post_selected_index(index);
        settle_frame(w);
    };
    // The row lies whole between the list's top and bottom (a row wider
    // than the list runs past its right edge, which the list scrolls to
    // sideways).
    const auto on_screen = [&](int index) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                  Q_ARG(int, index));
        if (!item || !item->isVisible())
            return false;
        const QRectF row = test::scene_rect(item);
        const QRectF shown = test::scene_rect(list);
        return row.top() >= shown.top() - 0.5 && row.bottom() <= shown.bottom() + 0.5;
    };
    int at = -1;
    const auto step = [&](Qt::Key arrow) {
        const int by = arrow == Qt::Key_Down ? 1 : -1;
        press(arrow);
        EXPECT_EQ(calls->take(), Calls{"move_selection " + std::to_string(by)});
        at = std::clamp(at + by, 0, count - 1);
        selected(at);
        return on_screen(at);
    };
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(step(Qt::Key_Down)) << "down to " << at;
    EXPECT_GT(list->property("contentY").toDouble(), 200);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(step(Qt::Key_Up)) << "up to " << at;

    // From all selected, Down selects the mod after the last one alone.
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(calls->take(), Calls{"select_all"});
    selected(-1);
    press(Qt::Key_Down);
    EXPECT_EQ(calls->take(), Calls{"move_selection 1"});
    selected(count - 1);
    EXPECT_TRUE(on_screen(count - 1));
}

TEST_F(ModsPage, ReturnOpensTheDetailsOnlyInANarrowWindow) {
    for (const int width : {1100, 1101}) {
        SCOPED_TRACE(width);
        open(width, 800);
        publish(6);
        select(1);
        press(Qt::Key_Return);
        EXPECT_EQ(mods->details_open(), width <= 1100);
        EXPECT_EQ(layer("layer_DetailsDrawer") != nullptr, width <= 1100);
    }
}

TEST_F(ModsPage, DrawerClosesAndGivesTheKeyboardBack) {
    open(1100, 800);
    publish(6);
    select(1);
    mods->set_details_open(true);
    settle_frame(w);
    QQuickItem* drawer = layer("layer_DetailsDrawer");
    ASSERT_TRUE(drawer);
    QQuickItem* inspector = find_quietly(drawer, "drawer_inspector");
    ASSERT_TRUE(inspector);
    EXPECT_TRUE(inspector->property("drawer").toBool());
    EXPECT_EQ(inspector->width(), 340);
    EXPECT_EQ(inspector->mapToScene(QPointF(0, inspector->height())).y(), 800 - 24);
    // The fix bar in the status line's place: the drawer ends above it.
    auto* steam = main->global<SteamBridge>();
    steam->post_bar_height(56);
    steam->post_fix_bar_state(FixBarState::Fixing);
    settle_frame(w);
    EXPECT_EQ(inspector->mapToScene(QPointF(0, inspector->height())).y(), 800 - 56);
    steam->post_fix_bar_state(FixBarState::None);
    settle_frame(w);
    QMetaObject::invokeMethod(inspector, "close_requested");
    settle_frame(w);
    EXPECT_FALSE(mods->details_open());
    EXPECT_FALSE(layer("layer_DetailsDrawer"));
    EXPECT_TRUE(key_handler_has_focus());

    // Deselecting the last mod closes the details the user opened.
    mods->set_details_open(true);
    settle_frame(w);
    EXPECT_TRUE(layer("layer_DetailsDrawer"));
    select(0);
    EXPECT_FALSE(mods->details_open());
    EXPECT_FALSE(layer("layer_DetailsDrawer"));
}

TEST_F(ModsPage, MenuButtonsAnchorAndToggle) {
    open(1280, 800);
    publish(6);
    QQuickItem* sort = in_screen("sort_chip");
    QQuickItem* more = in_screen("more_button");
    ASSERT_TRUE(sort && more);
    const QPointF sort_at = sort->mapToScene(QPointF(0, 0));
    const QPointF more_at = more->mapToScene(QPointF(0, 0));

    click(w, sort);
    EXPECT_EQ(mods->open_menu(), ModsMenu::Sort);
    EXPECT_DOUBLE_EQ(mods->menu_x(), sort_at.x() + sort->width() - 230);
    EXPECT_DOUBLE_EQ(mods->menu_y(), sort_at.y() + 28 + 6);
    // The screen's own anchor follows the open menu.
    EXPECT_DOUBLE_EQ(mods->menu_anchor_x(), mods->menu_x());
    EXPECT_DOUBLE_EQ(mods->menu_anchor_y(), mods->menu_y());
    // The menu's layer covers the window while it is open: the next click
    // reaches the button once it has closed.
    mods->set_open_menu(ModsMenu::Sort);
    mods->set_open_menu(ModsMenu::None);
    settle_frame(w);

    // More opens, then switches from another menu; a second click closes.
    click(w, more);
    EXPECT_EQ(mods->open_menu(), ModsMenu::More);
    EXPECT_DOUBLE_EQ(mods->menu_x(), more_at.x() + more->width() - 300);
    EXPECT_DOUBLE_EQ(mods->menu_y(), more_at.y() + 28 + 6);
    EXPECT_DOUBLE_EQ(mods->menu_anchor_x(), mods->menu_x());
    mods->set_open_menu(ModsMenu::None);
    settle_frame(w);
    QMetaObject::invokeMethod(screen(), "toggle_menu", Q_ARG(QVariant, int(ModsMenu::Sort)));
    QMetaObject::invokeMethod(screen(), "toggle_menu", Q_ARG(QVariant, int(ModsMenu::More)));
    EXPECT_EQ(mods->open_menu(), ModsMenu::More);
    QMetaObject::invokeMethod(screen(), "toggle_menu", Q_ARG(QVariant, int(ModsMenu::More)));
    EXPECT_EQ(mods->open_menu(), ModsMenu::None);

    // The collection button opens its menu at its left edge; with a
    // collection chosen it clears the filter instead.
    QQuickItem* collection = in_screen("collection_chip");
    click(w, collection);
    EXPECT_EQ(mods->open_menu(), ModsMenu::Collections);
    EXPECT_DOUBLE_EQ(mods->menu_x(), collection->mapToScene(QPointF(0, 0)).x());
    mods->set_open_menu(ModsMenu::None);
    mods->post_collection_filter(ModsCollectionFilter::Collection);
    mods->post_collection_filter_name(QStringLiteral("Essentials"));
    settle_frame(w);
    EXPECT_EQ(collection->property("label").toString(), QStringLiteral("Essentials"));
    click(w, collection);
    EXPECT_EQ(mods->open_menu(), ModsMenu::None);
    EXPECT_EQ(calls->take(), Calls{"set_collection_filter 0 "});

    // Check for updates and Delete unused only send their commands: the
    // uninstall panel is the service's to open.
    click(w, in_screen("check_updates_button"));
    click(w, in_screen("delete_unused_button"));
    click(w, in_screen("add_collection_button"));
    click(w, in_screen("state_chip_2"));
    EXPECT_EQ(calls->take(), (Calls{"check_for_updates", "delete_unused", "open_collection_panel",
                                    "set_state_filter 2"}));
    EXPECT_EQ(mods->open_panel(), ModsPanel::None);
}

TEST_F(ModsPage, StatusLineOrderDuringAScanAndAfterAResult) {
    open(1600, 800);
    publish(6);
    select(2);
    mods->post_has_check(true);
    mods->post_checked_count(1);
    mods->post_check_time(QStringLiteral("14:05"));
    mods->post_out_of_date_count(0);
    mods->post_next_check_seconds(300);
    main->global<ListViewBridge>()->post_clock(180);
    main->global<App>()->post_version(QStringLiteral("4.0.4"));
    settle_frame(w);
    QQuickItem* line = layer("layer_ModsStatusLine");
    ASSERT_TRUE(line);
    // The names of the parts shown, left to right.
    auto order = [&] {
        std::vector<std::pair<double, std::string>> parts;
        for (const char* name : {"scan_line", "scan_bar", "scan_cancel", "workshop_warning",
                                 "found_mods_line", "result_line", "check_line", "next_check",
                                 "check_period", "selection_count", "sort_line", "mods_version"}) {
            QQuickItem* part = find_quietly(line, name);
            if (part && part->isVisible())
                parts.emplace_back(part->mapToScene(QPointF(0, 0)).x(), name);
        }
        std::sort(parts.begin(), parts.end());
        std::vector<std::string> names;
        for (auto& p : parts)
            names.push_back(p.second);
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(order(), (Names{"check_line", "next_check", "check_period", "selection_count",
                              "sort_line", "mods_version"}));
    EXPECT_EQ(find_quietly(line, "check_counted")->property("text").toString(),
              QStringLiteral("Checked 1 mod at"));
    EXPECT_EQ(find_quietly(line, "next_check_value")->property("text").toString(),
              QStringLiteral("2 min"));

    mods->post_scan(scan_at(7, 8, "Horizon Core"));
    settle_frame(w);
    EXPECT_EQ(order(), (Names{"scan_line", "scan_bar", "scan_cancel", "selection_count",
                              "sort_line", "mods_version"}));
    EXPECT_EQ(find_quietly(line, "scan_counts")->property("text").toString(),
              QStringLiteral("7 of 8"));
    // "7 of 8: Horizon Core": the colon follows the counts directly.
    QQuickItem* counts = find_quietly(line, "scan_counts");
    QQuickItem* item = find_quietly(line, "scan_item");
    EXPECT_EQ(item->property("text").toString(), QStringLiteral(": Horizon Core"));
    EXPECT_DOUBLE_EQ(item->mapToScene(QPointF(0, 0)).x(),
                     counts->mapToScene(QPointF(counts->width(), 0)).x());
    EXPECT_DOUBLE_EQ(find_quietly(find_quietly(line, "scan_bar"), "task_fill")->width(),
                     120 * 87 / 100.0);
    click(w, find_quietly(line, "scan_cancel"));
    EXPECT_EQ(calls->take(), Calls{"cancel_mods_work"});

    // After the scan, a result in place of the check line; the next check stays.
    mods->post_scan(scan_at(7, 0, "Horizon Core", true));
    mods->post_result_count(4);
    mods->post_result_kind(ModsNotice::Uninstalled);
    settle_frame(w);
    EXPECT_EQ(order(), (Names{"result_line", "next_check", "check_period", "selection_count",
                              "sort_line", "mods_version"}));
    EXPECT_EQ(find_quietly(line, "result_line")->property("text").toString(),
              QStringLiteral("Uninstalled 4 mods"));
    // The Workshop not answering takes the left side alone.
    mods->post_unchecked_since(QStringLiteral("13:00"));
    mods->post_retry_time(QStringLiteral("14:10"));
    settle_frame(w);
    EXPECT_EQ(order(), (Names{"workshop_warning", "selection_count", "sort_line", "mods_version"}));
    // A view without a check round leaves the older round's words behind:
    // they no longer speak for the Workshop.
    mods->post_has_check(false);
    settle_frame(w);
    EXPECT_EQ(order(), (Names{"result_line", "check_period", "selection_count", "sort_line",
                              "mods_version"}));
}

TEST_F(ModsPage, StaleBandOverTheOlderList) {
    open(1280, 800);
    publish(6);
    mods->post_read_failed(true);
    mods->post_read_failed_time(QStringLiteral("14:05"));
    mods->post_list_read_time(QStringLiteral("14:02"));
    settle_frame(w);
    QQuickItem* band = layer("layer_StaleListBand");
    ASSERT_TRUE(band);
    EXPECT_EQ(find_quietly(band, "band_title")->property("text").toString(),
              QStringLiteral("Couldn't read Steam's mod list at 14:05"));
    EXPECT_TRUE(find_quietly(band, "band_message")
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("from 14:02;")));
    // The list moves down by the band; the details column doesn't.
    EXPECT_EQ(layer("layer_ModsListView")->mapToScene(QPointF(0, 0)).y(), 40 + 84 + 64);
    EXPECT_EQ(in_screen("layer_DetailsColumn")->mapToScene(QPointF(0, 0)).y(), 40 + 84);
    click(w, find_quietly(band, "band_retry"));
    click(w, find_quietly(band, "band_retry"));
    EXPECT_EQ(calls->take(), (Calls{"retry_reading", "retry_reading"}));
}

TEST_F(ModsPage, EmptyStateButtons) {
    open(1280, 800);
    publish(6);
    mods->post_state_counts({0, 0, 0, 0, 0, 0, 0});
    mods->mod_rows().replace({});
    settle_frame(w);
    QQuickItem* empty = layer("layer_EmptyState");
    ASSERT_TRUE(empty);
    EXPECT_EQ(find_quietly(empty, "state_title")->property("text").toString(),
              QStringLiteral("No mods yet"));
    EXPECT_FALSE(find_quietly(empty, "clear_filters_button")->isVisible());
    click(w, find_quietly(empty, "empty_add_collection"));
    click(w, find_quietly(empty, "open_workshop_button"));
    EXPECT_EQ(calls->take(), (Calls{"open_collection_panel", "open_workshop"}));

    mods->post_state_counts({6, 6, 0, 0, 0, 0, 0});
    mods->post_search_text(QStringLiteral("abc"));
    mods->post_state_filter(ModsChip::OutOfDate);
    settle_frame(w);
    empty = layer("layer_EmptyState");
    ASSERT_TRUE(empty);
    EXPECT_EQ(find_quietly(empty, "state_explanation")->property("text").toString(),
              QStringLiteral("Nothing matches “abc” among the out of date mods."));
    EXPECT_FALSE(find_quietly(empty, "open_workshop_button")->isVisible());
    click(w, find_quietly(empty, "clear_filters_button"));
    EXPECT_EQ(calls->take(), Calls{"clear_filters"});
}

TEST_F(ModsPage, PicturesInBothThemes) {
    const QString folder = QStringLiteral(TARNIK_MODS_SNAPSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Shot {
        const char* name;
        int width, height;
        std::function<void(ModsBridge&, Mc&)> set;
    };
    const Shot shots[] = {
        {"selected", 1280, 800, [](ModsBridge&, Mc&) {}},
        {"selected", 1920, 1080, [](ModsBridge&, Mc&) {}},
        {"steam-missing", 1280, 800,
         [](ModsBridge&, Mc& c) { c.post_check_phase(CheckPhase::SteamMissing); }},
        // The narrow window's details over the list.
        {"drawer", 1100, 800, [](ModsBridge& m, Mc&) { m.set_details_open(true); }},
    };
    for (bool light : {false, true}) {
        for (const Shot& s : shots) {
            const QString name =
                QStringLiteral("%1/%2-%3-%4x%5.png")
                    .arg(folder, QString::fromUtf8(s.name), light ? "light" : "dark")
                    .arg(s.width)
                    .arg(s.height);
            SCOPED_TRACE(name.toStdString());
            open(s.width, s.height);
            main->global<WindowTheme>()->set_light(light);
            main->global<App>()->post_version(QStringLiteral("4.0.4"));
            publish(22);
            select(1);
            s.set(*mods, *mc);
            settle_frame(w);
            const QImage image = w->grabWindow();
            ASSERT_FALSE(image.isNull());
            const QColor bar = light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
            const QColor page = light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x1E, 0x1F, 0x22);
            const double dpr = image.devicePixelRatio();
            auto pixel = [&](double x, double y) {
                return image.pixelColor(int(x * dpr), int(y * dpr)).rgb();
            };
            const bool drawer = std::string(s.name) == "drawer";
            // The toolbar's colour near its top, which the drawer's backdrop
            // darkens.
            EXPECT_EQ(pixel(176 + 300, 40 + 2) == bar.rgb(), !drawer);
            if (drawer) {
                // The panel at the right, in the bars' colour.
                EXPECT_EQ(pixel(s.width - 8, 40 + 300), bar.rgb());
            } else if (std::string(s.name) == "steam-missing") {
                // No filter row: the page shows right under the toolbar.
                EXPECT_EQ(pixel(176 + 8, 40 + 44 + 20), page.rgb());
            } else {
                EXPECT_EQ(pixel(176 + 8, 40 + 44 + 20), bar.rgb());
            }
            EXPECT_TRUE(image.save(name)) << name.toStdString();
        }
    }
}

TEST_F(ModsPage, AClickThatSelectsOpensTheDetailsInANarrowWindow) {
    for (const int width : {1100, 1101}) {
        SCOPED_TRACE(width);
        open(width, 800);
        publish(6);
        QQuickItem* list = layer("layer_ModsListView");
        ASSERT_TRUE(list);
        // The list reports the click before the service's selection comes
        // back; the details follow the selection once it does.
        QMetaObject::invokeMethod(list, "selected_by_click");
        settle_frame(w);
        EXPECT_FALSE(mods->details_open());
        select(1);
        EXPECT_EQ(mods->details_open(), width <= 1100);
        EXPECT_EQ(layer("layer_DetailsDrawer") != nullptr, width <= 1100);
        // A press gives the screen the keyboard back.
        in_screen("mods_search")->forceActiveFocus();
        QMetaObject::invokeMethod(list, "focus_requested");
        settle_frame(w);
        EXPECT_TRUE(key_handler_has_focus());
        // With a mod already selected, the click opens them at once.
        mods->set_details_open(false);
        QMetaObject::invokeMethod(list, "selected_by_click");
        settle_frame(w);
        EXPECT_EQ(mods->details_open(), width <= 1100);
    }
}

TEST_F(ModsPage, SearchMenuSetsSelectAllApart) {
    open(1280, 800);
    publish(6);
    QQuickItem* field = in_screen("mods_search");
    ASSERT_TRUE(field);
    click(w, field, Qt::RightButton);
    auto* menu = field->findChild<QObject*>(QStringLiteral("search_menu"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("opened").toBool() || menu->property("visible").toBool());
    QQmlListReference items(menu, "contentData");
    QStringList shown;
    for (qsizetype i = 0; i < items.count(); ++i) {
        QObject* item = items.at(i);
        if (!item)
            continue;
        if (item->objectName() == QStringLiteral("search_menu_separator"))
            shown << (item->property("visible").toBool() ? QStringLiteral("-") : QString());
        else if (item->property("text").isValid())
            shown << item->property("text").toString();
    }
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                           QStringLiteral("-"), QStringLiteral("Select all")}));
    QMetaObject::invokeMethod(menu, "close");
}

TEST_F(ModsPage, SearchValueSetFromOutsideIsAnEdit) {
    open(1280, 800);
    publish(6);
    call(screen(), "set_search_value", QStringLiteral("core"));
    settle_frame(w);
    EXPECT_EQ(calls->take(), Calls{"set_search core"});
    QQuickItem* input = find_quietly(in_screen("mods_search"), "search_input");
    ASSERT_TRUE(input);
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("core"));
    call(screen(), "set_search_selection", 1, 3);
    EXPECT_EQ(input->property("selectedText").toString(), QStringLiteral("or"));
}
