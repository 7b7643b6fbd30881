// The mod-fix bar, the task list, the outcome notice, the sort menu and the
// join panel in the real main window: what each shows for the records the
// services post, and what its presses and keys ask of the program.

#include "recorded_actions.hpp"
#include "shell_support.hpp"
#include "task_fixtures.hpp"

#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/shell/shell.hpp"

#include <QTest>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

// Each test gets its own main window with a recorder in place of the program's actions. Tests play
// the services' part by posting records to the bridges, then compare what is drawn and which calls
// the recorder took. Nothing answers those calls, so the state changes only when a test posts it
// or the interface sets it itself.
class FixBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = open_main_window();
        // A failure here ends the set-up and keeps the test body from running, so no test goes on
        // with a null window.
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        status = main->global<StatusBarBridge>();
        steam = main->global<SteamBridge>();
    }

    // Posts the task list and then the bar's task, and returns once both are laid out. The number
    // of rows is also the task's total, so three rows give a bar that speaks of several mods.
    void post_bar(int phase, int rows, int steam_wait = 0, bool short_of_space = false,
                  int failed = 0) {
        TaskView v = fix_task_in(phase);
        v.step = steam_wait;
        v.total = rows;
        v.failed = failed;
        // 1.2 GB to download, with 800 MB free when it is short of space.
        v.bytes_total = 1'200'000'000;
        v.bytes_done = 0;
        // Without the shortage the free space is left at -1, and the strip must then stay hidden.
        v.free_bytes = short_of_space ? 800'000'000 : -1;
        v.free_place = "/home";
        // The tags are there on purpose: the title has to show them as plain text.
        v.subject = "Namalsk <b>PvE</b>";
        std::vector<TaskView> r(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            auto& mod = r[static_cast<std::size_t>(i)];
            mod.id = i + 1;
            mod.kind = TaskKind::ModDownload;
            mod.name = "@Mod " + std::to_string(i);
        }
        status->fix_mods().replace(std::move(r));
        status->post_fix_task(Task(v));
        laid_out();
    }
    // Layouts and positioners place their items when the window polishes:
    // a click aims at where things are drawn.
    void laid_out() {
        settle();
        (void)w->grabWindow();
    }
    // Looked up on every call, because the layer is unloaded when there is no bar and a kept
    // pointer would outlive it.
    QQuickItem* bar() { return loaded_item(w, "layer_FixBar"); }
    // False covers three cases alike: no bar, no such part in it, or a part that is there but
    // hidden.
    bool shown(const char* part) {
        QQuickItem* item = bar() ? find_quietly(bar(), part) : nullptr;
        return item && item->isVisible();
    }
    // The line the recorder is expected to hold for a press, with the action as its number.
    std::string action(FixBarAction a) { return "fix_bar_action " + std::to_string(int(a)); }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    StatusBarBridge* status = nullptr;
    SteamBridge* steam = nullptr;
};

} // namespace

TEST_F(FixBarWindowTest, BarShowsEachKindsPartsAndSendsTheirCodes) {
    struct Case {
        int phase;
        int steam_wait;
        bool short_of_space;
        std::vector<const char*> present;
        std::vector<const char*> absent;
        double height;
    };
    // Details stay closed throughout, so the height is 41 for the plain row and 64 with the space
    // strip. The phase 2 row is short of space and must still stay at 41.
    const Case cases[] = {
        {1,
         0,
         false,
         {"fix_bar_progress", "fix_bar_total", "fix_bar_details", "fix_bar_cancel"},
         {"fix_bar_launch", "fix_bar_skip", "space_strip"},
         41},
        {1, 0, true, {"space_strip", "fix_bar_cancel"}, {"fix_bar_close"}, 64},
        {2,
         0,
         true,
         {"fix_bar_launch", "fix_bar_details", "fix_bar_close"},
         {"fix_bar_cancel", "fix_bar_skip", "space_strip"},
         41},
        {3,
         0,
         false,
         {"fix_bar_retry", "fix_bar_skip", "fix_bar_details", "fix_bar_cancel"},
         {"fix_bar_progress", "fix_bar_launch"},
         41},
        {4, 1, false, {"fix_bar_cancel"}, {"fix_bar_details", "fix_bar_skip", "fix_bar_retry"}, 41},
        {4, 2, false, {"fix_bar_cancel"}, {"fix_bar_start_steam", "fix_bar_retry"}, 41},
        {4, 3, false, {"fix_bar_start_steam", "fix_bar_cancel"}, {"fix_bar_retry"}, 41},
        {4, 4, false, {"fix_bar_retry", "fix_bar_cancel"}, {"fix_bar_start_steam"}, 41},
    };
    for (const Case& c : cases) {
        post_bar(c.phase, 2, c.steam_wait, c.short_of_space);
        ASSERT_TRUE(bar()) << c.phase;
        // The height is checked where the bridge reports it, on the item itself, and by the bar's
        // top edge, which must leave the bar flush with the bottom of the window.
        EXPECT_EQ(steam->bar_height(), c.height) << c.phase << " " << c.steam_wait;
        EXPECT_EQ(bar()->height(), c.height);
        EXPECT_EQ(bar()->mapToScene(QPointF(0, 0)).y(), w->height() - c.height);
        for (const char* p : c.present)
            EXPECT_TRUE(shown(p)) << p << " in " << c.phase << "/" << c.steam_wait;
        for (const char* p : c.absent)
            EXPECT_FALSE(shown(p)) << p << " in " << c.phase << "/" << c.steam_wait;
    }

    // The part is searched for at each press, since the bar posted in between may have replaced
    // its items.
    auto press = [&](const char* part) { click(w, find_quietly(bar(), part)); };
    post_bar(2, 2);
    // Empties the recorder, so the list compared below holds these presses alone.
    calls->take();
    press("fix_bar_launch");
    press("fix_bar_close");
    post_bar(3, 2);
    press("fix_bar_retry");
    press("fix_bar_skip");
    press("fix_bar_cancel");
    post_bar(4, 2, 3);
    press("fix_bar_start_steam");
    // Calls are compared in the order of the presses. Close sends Dismiss, and the button that
    // starts Steam sends the same code as Retry, which is why Retry comes twice.
    EXPECT_EQ(calls->take(), (Calls{action(FixBarAction::Launch), action(FixBarAction::Dismiss),
                                    action(FixBarAction::Retry), action(FixBarAction::Skip),
                                    action(FixBarAction::Cancel), action(FixBarAction::Retry)}));

    // Several mods: the same code under "Cancel all".
    post_bar(1, 3);
    EXPECT_EQ(find_quietly(bar(), "fix_bar_cancel")->property("text").toString(), "Cancel all");
    press("fix_bar_cancel");
    EXPECT_EQ(calls->take(), Calls{action(FixBarAction::Cancel)});
    EXPECT_EQ(find_quietly(bar(), "fix_bar_title")->property("textFormat").toInt(),
              int(Qt::PlainText));

    post_bar(0, 0);
    EXPECT_FALSE(bar());
    EXPECT_EQ(steam->fix_bar_state(), FixBarState::None);
}

TEST_F(FixBarWindowTest, DetailsOpenTheTaskListWhileThereIsOne) {
    // A failure bar with no rows: its Details button works, but there is nothing to open.
    post_bar(3, 0);
    click(w, find_quietly(bar(), "fix_bar_details"));
    EXPECT_TRUE(status->bar_details_open()) << "Details flips the wish even with nothing to list";
    EXPECT_FALSE(status->details_shown());
    EXPECT_EQ(find_quietly(bar(), "fix_bar_details")->property("trailing_icon").toString(), "chev");

    // The wish set by the earlier click is still on, so posting rows opens the list without
    // another press. The bar grows to 41 + 117 = 158.
    post_bar(3, 5, 0, false, 1);
    EXPECT_TRUE(status->details_shown());
    EXPECT_EQ(steam->bar_height(), 158);
    EXPECT_EQ(find_quietly(bar(), "fix_bar_details")->property("trailing_icon").toString(), "up");
    QQuickItem* tray = loaded_item(w, "task_tray_slot");
    ASSERT_TRUE(tray);
    QQuickItem* box = find_quietly(tray, "tray_box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->height(), 108) << "the header and three lines in view";
    // The same rule as for every task line: the bar's width less 48, at most 960. A bar 1280 wide
    // gives 960 and a box of 976, which leaves 16 px around the line.
    const double line = std::min(bar()->width() - 48, 960.0);
    EXPECT_EQ(box->width(), line + 16);
    EXPECT_EQ(find_quietly(tray, "task_header")->width(), line);
    EXPECT_EQ(find_quietly(tray, "task_header")->property("status_width").toDouble(), 300)
        << "a failed mod widens the status column";

    // Waiting for Steam hides the list; it comes back with the wish kept.
    post_bar(4, 5);
    EXPECT_FALSE(loaded_item(w, "task_tray_slot"));
    EXPECT_EQ(steam->bar_height(), 41);
    post_bar(1, 5);
    EXPECT_TRUE(loaded_item(w, "task_tray_slot"));

    // With the list showing, the same button takes the wish back, and the bar returns to its plain
    // 41 px.
    click(w, find_quietly(bar(), "fix_bar_details"));
    EXPECT_FALSE(status->bar_details_open());
    EXPECT_EQ(steam->bar_height(), 41);
}

TEST_F(FixBarWindowTest, ProgressIsDrawnClamped) {
    // The track is 160 px wide, so 50 percent fills 80; -5 draws nothing and 130 stops at the full
    // 160.
    for (auto [percent, fill] : {std::pair{-5, 0.0}, {50, 80.0}, {130, 160.0}}) {
        TaskView v = fix_task_in(1);
        v.percent = percent;
        status->post_fix_task(Task(v));
        settle();
        QQuickItem* thin = find_quietly(bar(), "fix_bar_thin");
        ASSERT_TRUE(thin);
        EXPECT_EQ(find_quietly(thin, "task_fill")->width(), fill) << percent;
    }
}

TEST_F(FixBarWindowTest, SortMenuOpensInsideTheWindowAndChoosesOnce) {
    auto* list = main->global<ListBridge>();
    list->post_sort_order(SortOrder::Ping);
    list->post_sort_descending(true);
    // An opening point 10 px from the right edge leaves no room for the menu, so it has to move
    // left to 1036. Its height in the window needs no change and stays at 60.
    list->set_menu_x(1270);
    list->set_menu_y(60);
    list->set_open_menu(ListMenu::Sort);
    settle();
    QQuickItem* layer = loaded_item(w, "layer_SortMenu");
    ASSERT_TRUE(layer);
    QQuickItem* menu = find_quietly(layer, "menu_panel");
    EXPECT_EQ(menu->x(), 1280 - 244);
    EXPECT_EQ(menu->y(), 60);
    for (int i = 0; i < 8; ++i) {
        QQuickItem* entry = find_quietly(layer, ("sort_entry_" + std::to_string(i)).c_str());
        ASSERT_TRUE(entry);
        // Entry 3 is the Ping column posted above. It alone is highlighted and carries the
        // direction, which for a descending order is the down icon and "highest first".
        const bool current = i == 3;
        EXPECT_EQ(entry->property("highlighted").toBool(), current) << i;
        EXPECT_EQ(entry->property("icon").toString(), current ? "down" : "") << i;
        EXPECT_EQ(entry->property("badge").toString(), current ? "highest first" : "") << i;
    }
    calls->take();
    // The menu must be placed before the click, or the click would aim at a position not yet
    // final.
    laid_out();
    click(w, find_quietly(layer, "sort_entry_3"));
    // One click gives exactly one call, and the menu closes itself.
    EXPECT_EQ(calls->take(), Calls{"sort_by_column 3"});
    EXPECT_EQ(list->open_menu(), ListMenu::None);
    EXPECT_FALSE(loaded_item(w, "layer_SortMenu"));

    // The left edge has a limit too: asked to open at 2, the menu is drawn at 4.
    list->set_menu_x(2);
    list->set_open_menu(ListMenu::Sort);
    settle();
    EXPECT_EQ(find_quietly(loaded_item(w, "layer_SortMenu"), "menu_panel")->x(), 4);
}

TEST_F(FixBarWindowTest, OutcomeShowsItsKindAndOnlyAFilesPath) {
    auto* list = main->global<ListBridge>();
    // Gives the Servers page a finished list with one server in it before the notice is posted.
    list->post_loading(false);
    list->post_saved_count(1);
    list->server_rows().replace(std::vector<ServerRowView>(1));
    auto* panels = main->global<ServerPanelsBridge>();
    // The path stays posted for the rest of the test, so its disappearance later is due to the
    // kind alone. Its tags check that it is drawn as plain text.
    panels->post_outcome_text(QStringLiteral("/home/a/<b>x</b>.tnk"));
    panels->post_outcome_kind(OutcomeKind::Imported);
    settle();
    QQuickItem* notice = loaded_item(w, "outcome_slot");
    ASSERT_TRUE(notice);
    EXPECT_EQ(find_quietly(notice, "outcome_text")->property("text").toString(), "Imported");
    QQuickItem* path = find_quietly(notice, "outcome_path");
    EXPECT_TRUE(path->isVisible());
    EXPECT_EQ(path->property("textFormat").toInt(), int(Qt::PlainText));

    panels->post_outcome_kind(OutcomeKind::Copied);
    settle();
    // Fetched again after each change of kind, as the slot may have loaded a new notice.
    notice = loaded_item(w, "outcome_slot");
    EXPECT_EQ(find_quietly(notice, "outcome_text")->property("text").toString(), "Link copied");
    EXPECT_FALSE(find_quietly(notice, "outcome_path")->isVisible());

    // A number outside the declared kinds must leave the text hidden instead of showing some other
    // kind's words.
    panels->post_outcome_kind(static_cast<OutcomeKind>(42));
    settle();
    notice = loaded_item(w, "outcome_slot");
    EXPECT_FALSE(find_quietly(notice, "outcome_text")->isVisible())
        << "a kind the notice doesn't know claims nothing";
}

TEST_F(FixBarWindowTest, JoinPanelWalksItsStagesWithKeysAndButtons) {
    auto* join = main->global<JoinPanelBridge>();
    // The shortcut is tried on another page first, where it must do nothing.
    main->global<Shell>()->go_to_page(Page::Discover);
    settle();
    key(w, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(join->join_state(), JoinState::Closed) << "only the Servers page opens it";
    main->global<Shell>()->go_to_page(Page::Servers);
    settle();
    // Switched on before the panel opens, so that the check below sees opening switch it off.
    join->set_join_show_password(true);
    key(w, Qt::Key_J, Qt::ControlModifier);
    ASSERT_EQ(join->join_state(), JoinState::Form);
    EXPECT_FALSE(join->join_show_password()) << "every opening hides the password";
    QQuickItem* panel = loaded_item(w, "layer_JoinPanel");
    ASSERT_TRUE(panel);
    // Searches from the panel each time, because the parts change with the stage.
    auto part = [&](const char* name) { return find_quietly(panel, name); };
    calls->take();

    QQuickItem* look_up = part("join_look_up");
    EXPECT_FALSE(look_up->isEnabled());
    EXPECT_EQ(look_up->property("disabled_note").toString(), "type an address");
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{}) << "no address, no lookup";

    // The address field has the focus: typing goes there.
    for (char c : std::string("h:1"))
        QTest::keyClick(w, c);
    EXPECT_EQ(join->join_address(), "h:1");
    EXPECT_TRUE(look_up->isEnabled());
    join->set_join_password(QStringLiteral("pw"));
    join->set_join_save(true);
    key(w, Qt::Key_Return);
    // The call carries the address, the password and whether to save, in that order.
    EXPECT_EQ(calls->take(), Calls{"join_server h:1 pw on"});

    // The recorder doesn't look anything up, so the test posts the address and the next state as
    // the service would.
    join->post_join_lookup_address(QStringLiteral("h:1"));
    join->post_join_state(JoinState::LookingUp);
    settle();
    EXPECT_TRUE(part("join_cancel")->isVisible());
    EXPECT_FALSE(part("join_look_up")->isVisible());
    EXPECT_TRUE(part("join_looking_text")->property("text").toString().contains("h:1"));
    // Each stage's block starts at the top of the body, as the form did.
    auto below_body_top = [&](const char* name) {
        laid_out();
        return part(name)->mapToItem(part("panel_view"), QPointF(0, 0)).y();
    };
    EXPECT_LT(below_body_top("join_looking_text"), 16 + 8);
    // Return is ignored while a lookup runs, so a second one can't be started.
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{});

    std::vector<FoundServerView> rows(3);
    rows[0].name = "One";
    rows[1].name = "Two";
    rows[2].name = "<img src=x>";
    join->join_found().replace(rows);
    join->set_join_pick(0);
    join->post_join_state(JoinState::Pick);
    laid_out();
    EXPECT_EQ(part("join_answers_heading")->property("text").toString(),
              "3 DayZ servers answer at h:1. Which one?");
    EXPECT_LT(below_body_top("join_answers_heading"), 16);
    // Four presses over three answers: the choice stops at the last, index 2, and doesn't wrap
    // round; the way up stops at 0 likewise.
    for (int i = 0; i < 4; ++i)
        key(w, Qt::Key_Down);
    EXPECT_EQ(join->join_pick(), 2);
    for (int i = 0; i < 4; ++i)
        key(w, Qt::Key_Up);
    EXPECT_EQ(join->join_pick(), 0);
    // A click only moves the choice. Return then sends it, and the single recorded call shows that
    // the click sent nothing.
    click(w, part("join_answer_1"));
    EXPECT_EQ(join->join_pick(), 1);
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"join_pick_server 1"});
    QTest::mouseDClick(w, Qt::LeftButton, {}, centre_of(part("join_answer_2")).toPoint());
    // Only the last call is compared, so the test doesn't settle what the first click of the pair
    // may send.
    EXPECT_EQ(calls->take().back(), "join_pick_server 2");

    join->post_join_state(JoinState::NothingFound);
    settle();
    EXPECT_TRUE(part("join_nothing_text")->property("text").toString().contains("h:1"));
    EXPECT_LT(below_body_top("join_nothing_text"), 16);
    EXPECT_FALSE(part("join_cancel")->isVisible());
    key(w, Qt::Key_Return);
    // With nothing found, Return repeats the lookup.
    EXPECT_EQ(calls->take(), Calls{"join_retry"});
    laid_out();
    click(w, part("join_change_address"));
    // Going back to the form keeps the address, the password and the save choice, so the user
    // corrects the address without typing the rest again.
    EXPECT_EQ(join->join_state(), JoinState::Form);
    EXPECT_EQ(join->join_address(), "h:1");
    EXPECT_EQ(join->join_password(), "pw");
    EXPECT_TRUE(join->join_save());
    EXPECT_EQ(calls->take(), Calls{}) << "changing the address asks nothing of the service";

    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"join_cancel"});
}
