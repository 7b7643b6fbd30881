// The list service's posts reach the real main window: a publish sets
// ListBridge's rows model and list state and ServerTableBridge; the launch,
// join and panel posts set their globals; posts after the bridge closed are
// refused and logged; posts find the window gone and do nothing.

#include "app/src/bridge/window_bridge.hpp"
#include "app/src/discord/bridge/presence_words.hpp"
#include "app/src/list/dispatch.hpp"
#include "app/src/list/publish.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/tests/bridge/bridge_support.hpp"
#include "app/tests/log_capture.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_table_bridge.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"

#include <QQuickWindow>
#include <QTest>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

using namespace tarnik::app;
using tarnik::ui::MainWindow;

namespace {

// Holds a real main window, the bridge over it and the posts the list service would use. Members
// are destroyed in reverse order, so the bridge goes before timed_rows, which its timing callback
// writes to, and before the timers and the window.
struct ListWindowFixture {
    std::shared_ptr<MainWindow> window;
    std::shared_ptr<test::ManualTimers> timers = std::make_shared<test::ManualTimers>();
    std::vector<std::int32_t> timed_rows;
    std::unique_ptr<WindowBridge> bridge;
    ListPosts posts;

    // A constructor can't use gtest's ASSERT macros, so a window that fails to load is recorded
    // here and leaves window, bridge and posts unset. That is why each test on this fixture begins
    // by asserting f.window.
    ListWindowFixture() {
        auto made = tarnik::ui::main_window_new();
        EXPECT_TRUE(made) << (made ? "" : made.error().toStdString());
        if (!made)
            return;
        window = *made;
        // The callback keeps the row count and ignores the three durations, which differ from run
        // to run. It captures this, so a fixture must stay where it was built.
        bridge = std::make_unique<WindowBridge>(
            window, timers,
            [this](std::int32_t rows, double, double, double) { timed_rows.push_back(rows); });
        // The logger given here is the one a refused post is logged under; the test of the closed
        // bridge looks for this exact name.
        posts = bridge->list_posts(tarnik::log::get("tarnik_app_list::service"));
    }

    tarnik::ui::ListBridge* list() const { return window->global<tarnik::ui::ListBridge>(); }
    // Queues fn for the window and then runs the event loop, so a test can check the window's
    // globals as soon as this returns.
    void post(std::function<void(ListWindow&)> fn) {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(posts.post([fn = std::move(fn)](ListWindow& w) { fn(w); }));
        test::run_pending_events();
    }
};

// A row as the list publishes it, with the same map and time acceleration for every server so that
// tests tell rows apart by id and name.
ServerRowView row(std::int32_t id, std::string name) {
    ServerRowView r;
    r.server_id = id;
    r.name = std::move(name);
    r.map = "Chernarus";
    r.time_acceleration = 4.5f;
    r.answered = true;
    return r;
}

} // namespace

// At start every service posts its screen's first state at about the moment
// the list's rows arrive: the frame that first shows rows comes before the
// posts queued after them, not after all of them.
TEST(ListWindowBridge, TheFrameThatFirstShowsRowsIsDrawnBeforeLaterPosts) {
    ListWindowFixture f;
    ASSERT_TRUE(f.window);
    QQuickWindow* w = f.window->window();
    w->show();
    // A window that isn't exposed draws no frames, so without this wait the count below could stay
    // at 0 whatever the bridge did.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Lets the frames caused by showing the window pass before counting starts, so that the counts
    // below belong to the posts.
    test::run_pending_events();
    int frames = 0;
    // frameSwapped comes once a frame has been presented. With w as the context the lambda runs on
    // the window's thread, so frames needs no lock.
    QObject::connect(w, &QQuickWindow::frameSwapped, w, [&frames] { ++frames; });
    ListPublish p;
    p.rows = {row(7, "Alpha"), row(9, "Bravo")};
    p.saved_count = 2;
    std::vector<int> frames_seen;
    // Queued behind another post, this records how many frames had been presented by the time its
    // turn came.
    const auto note_frames = [&frames_seen, &frames](ListWindow&) {
        frames_seen.push_back(frames);
    };
    // The rows come before the post that ends the loading state, as the
    // list sends them; the rows aren't shown until it.
    ASSERT_TRUE(f.posts.post([p](ListWindow& lw) { lw.publish_list(p); }));
    // Expected to note 0: the rows are in the model, but the window is still loading and doesn't
    // show them yet.
    ASSERT_TRUE(f.posts.post(note_frames));
    ASSERT_TRUE(f.posts.post([](ListWindow& lw) { lw.saved_server_count(2); }));
    // Expected to note 1: ending the loading state makes the rows visible, and that frame has to
    // come before this post runs.
    ASSERT_TRUE(f.posts.post(note_frames));
    test::run_pending_events();
    // The four posts were queued before the loop ran, so the 1 can't come from the test giving the
    // window time between them. Without the early frame both notes would read 0.
    EXPECT_EQ(frames_seen, (std::vector<int>{0, 1}));
    EXPECT_FALSE(f.list()->loading());

    // Once: a later publish waits for the window's next frame.
    frames_seen.clear();
    // Frames may have been drawn since the first part, so the second part counts from here instead
    // of from 0.
    const int before = frames;
    ASSERT_TRUE(f.posts.post([p](ListWindow& lw) { lw.publish_list(p); }));
    ASSERT_TRUE(f.posts.post(
        [&frames_seen, &frames, before](ListWindow&) { frames_seen.push_back(frames - before); }));
    test::run_pending_events();
    // The post behind this publish runs with no new frame in between: the early frame isn't
    // repeated for each publish.
    EXPECT_EQ(frames_seen, (std::vector<int>{0}));
}

// Fills a publish with values that can't be shown as they are beside ordinary ones, checks what
// each becomes, then publishes again to see what is replaced and what stays.
TEST(ListWindowBridge, PublishSetsTheRowsAndTheListState) {
    ListWindowFixture f;
    ASSERT_TRUE(f.window);
    ListPublish p;
    p.rows = {row(7, "Alpha"), row(9, "Bravo")};
    p.selection = row(9, "Bravo");
    p.selected_row = 1;
    p.saved_count = 5;
    p.map_names = {"Chernarus", "Livonia"};
    p.last_answer = {"21:05", 4, 2};
    p.view.sort = 200; // unknown: shown as the name order
    p.view.descending = true;
    p.view.chips[5] = true;
    p.view.max_ping_on = true;
    p.view.max_ping = 120;
    p.view.group_filter = std::int64_t{1} << 40; // does not fit: all groups
    f.post([p](ListWindow& w) { w.publish_list(p); });

    auto* list = f.list();
    // Kept as a reference so that the second publish can be checked to update this same model,
    // which the window's views are attached to, and not put another in its place.
    tarnik::ui::ServerRowModel& rows = list->server_rows();
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.at(1)->name, "Bravo");
    EXPECT_EQ(rows.at(0)->server_id, 7);
    EXPECT_FLOAT_EQ(rows.at(0)->time_acceleration, 4.5f);
    // Two rows are shown of five saved; the two counts are separate and neither is worked out from
    // the other here.
    EXPECT_EQ(list->shown_count(), 2);

    EXPECT_EQ(list->saved_count(), 5);
    EXPECT_TRUE(list->filter_active());
    EXPECT_EQ(list->selected_position(), 1);
    EXPECT_TRUE(list->has_selected_row());
    EXPECT_EQ(list->selected_row().name, "Bravo");
    EXPECT_EQ(list->last_answer_time(), "21:05");
    EXPECT_EQ(list->last_answer_weekday(), 4);
    EXPECT_EQ(list->last_answer_days(), 2);
    EXPECT_EQ(list->sort_order(), tarnik::ui::SortOrder::Name);
    // Only the unknown column falls back to the name order; the direction sent with it is kept.
    EXPECT_TRUE(list->sort_descending());
    const QList<bool> chips = list->type_chips();
    // The window's list is one longer than the chip's own index suggests: chip 5 of the view is
    // entry 6 here, and entry 0 is off while a chip is on.
    ASSERT_EQ(chips.size(), 7);
    EXPECT_FALSE(chips[0]);
    EXPECT_TRUE(chips[6]);
    EXPECT_EQ(list->filter_maps().size(), 2);
    EXPECT_EQ(list->max_ping(), 120);
    // -1 stands for all groups. The filter sent was 2 to the power 40, and simply cutting that to
    // 32 bits would give 0, which is not the same answer.
    EXPECT_EQ(list->group_filter(), -1);
    EXPECT_FALSE(f.window->global<tarnik::ui::ServerTableBridge>()->custom_order());
    // One publish so far, so one entry, holding its row count of 2.
    EXPECT_EQ(f.timed_rows, (std::vector<std::int32_t>{2}));

    // The next publish: nothing selected any more, no filter, custom order.
    ListPublish q;
    // Everything not set here keeps its default, so this publish has no selection, chip or ping
    // limit and must undo what the first one set.
    q.rows = {row(9, "Bravo")};
    q.view.sort = sort_custom;
    f.post([q](ListWindow& w) { w.publish_list(q); });
    EXPECT_EQ(&rows, &f.list()->server_rows()); // the same model, updated
    EXPECT_EQ(rows.count(), 1);
    EXPECT_FALSE(list->filter_active());
    EXPECT_FALSE(list->has_selected_row());
    // The selected record keeps its last value while nothing is selected.
    EXPECT_EQ(list->selected_row().name, "Bravo");
    EXPECT_EQ(list->sort_order(), tarnik::ui::SortOrder::Custom);
    EXPECT_TRUE(f.window->global<tarnik::ui::ServerTableBridge>()->custom_order());
}

// At start-up the list service hands its saved servers to the window: no
// state the window passes through on the way may read "no saved servers" or
// "nothing matches", or the window makes its empty state until the rows come.
TEST(ListWindowBridge, TheEmptyStateNeverShowsWhileSavedServersAreOnTheirWay) {
    ListWindowFixture f;
    ASSERT_TRUE(f.window);
    auto* list = f.list();
    std::vector<std::string> empty_states;
    // Checks the state at each change signal and not just at the end, because a wrong state that
    // lasts for a single post is already enough for the window to build its empty state.
    QObject::connect(list, &tarnik::ui::ListBridge::list_state_changed, list, [&] {
        const auto state = [&](const char* what) {
            return std::string(what) + " with " + std::to_string(list->saved_count()) +
                   " saved and " + std::to_string(list->shown_count()) + " shown";
        };
        if (list->no_saved_servers())
            empty_states.push_back(state("no saved servers"));
        if (list->nothing_shown())
            empty_states.push_back(state("nothing matches"));
    });

    // Nothing runs this context, so work posted to its executor stays queued and can't affect the
    // result. It is declared before the state that uses the executor and so outlives it.
    boost::asio::io_context tasks;
    // The pair keeps the receiving end too: with the receiver gone, the service's own sender would
    // find its channel ended.
    auto commands = tarnik::rt::channel<ListCommand>();
    ListStateInit init;
    init.window = f.posts;
    init.list_sender = commands.first;
    init.task_executor = tasks.get_executor();
    ListState state = make_list_state(std::move(init));
    auto results = std::make_shared<StartupResults>();
    for (int i = 1; i <= 3; ++i) {
        ListRow row;
        row.server.id = i;
        row.server.name = "Server " + std::to_string(i);
        row.server.address = "192.0.2." + std::to_string(i);
        row.server.game_port = 2302;
        results->rows.push_back(std::move(row));
    }
    // The real list state handles the start-up results here, so the posts and their order are the
    // service's own and not written out by the test. The tick follows only if the dispatch returns
    // true.
    if (list_dispatch(state, cmd::StartupReady{results}))
        list_tick(state, ListClock::now());
    // The posts have only been queued until now; the window passes through its states in this
    // call, with the check above running at each change.
    test::run_pending_events();

    // Comparing with an empty vector makes a failure print the states that were seen, with their
    // counts.
    EXPECT_EQ(empty_states, std::vector<std::string>{});
    EXPECT_FALSE(list->loading());
    EXPECT_EQ(list->saved_count(), 3);
    EXPECT_EQ(list->shown_count(), 3);
}

// The second argument of launch_status is the profile the launch belongs to. The offline page
// takes the status only if that is the profile it has open, here 5.
TEST(ListWindowBridge, AnOfflineLaunchReachesItsProfilesPageOnly) {
    ListWindowFixture f;
    ASSERT_TRUE(f.window);
    auto* offline = f.window->global<tarnik::ui::OfflineBridge>();
    offline->set_open_profile_id(5);
    tarnik::ui::TaskView launch;
    launch.kind = tarnik::ui::TaskKind::OfflineLaunch;
    launch.phase = tarnik::ui::TaskPhase::Ended;
    // reason is a plain number whose meaning depends on the task; for an ended launch it holds a
    // LaunchEnd.
    launch.reason = static_cast<std::int32_t>(tarnik::ui::LaunchEnd::DayZDidNotStart);
    launch.detail = "exit code 3";
    f.post([launch](ListWindow& w) { w.launch_status(launch, 5); });
    EXPECT_EQ(offline->launch_outcome(), tarnik::ui::LaunchEnd::DayZDidNotStart);
    EXPECT_EQ(offline->launch_outcome_detail(), "exit code 3");
    // The same record for profile 6 doesn't just get ignored: the outcome shown a moment ago for
    // profile 5 is cleared to None.
    f.post([launch](ListWindow& w) { w.launch_status(launch, 6); });
    EXPECT_EQ(offline->launch_outcome(), tarnik::ui::LaunchEnd::None) << "another profile's end";
    launch.kind = tarnik::ui::TaskKind::Launch;
    launch.phase = tarnik::ui::TaskPhase::Working;
    launch.reason = 0;
    launch.step = 2;
    // A server's launch comes with profile 0. Though it is working at step 2, the offline page
    // must not show it as its own progress.
    f.post([launch](ListWindow& w) { w.launch_status(launch, 0); });
    EXPECT_EQ(offline->launch_phase(), tarnik::ui::LaunchPhase::None) << "a server's launch";
}

TEST(ListWindowBridge, SmallerPostsSetTheirGlobals) {
    ListWindowFixture f;
    ASSERT_TRUE(f.window);
    tarnik::ui::TaskView launch;
    launch.kind = tarnik::ui::TaskKind::Launch;
    launch.phase = tarnik::ui::TaskPhase::Working;
    launch.step = 2;
    launch.done = 1;
    launch.total = 3;
    launch.subject_id = 7;
    // The calls share one post, so they run one after another on the window side and the checks
    // below see the result of them together.
    f.post([launch](ListWindow& w) {
        w.launch_status(launch, 0);
        w.refresh_interval(45);
        w.groups({{"Friends", 3}});
        w.list_notice(tarnik::ui::OutcomeKind::Copied, "copied");
        // The object behind ListWindow is an ActionsWindow as well. Casting to a reference throws
        // std::bad_cast if that stops being so, instead of quietly skipping the call.
        dynamic_cast<ActionsWindow&>(w).join_state(tarnik::ui::JoinState::LookingUp,
                                                   "1.2.3.4:2302");
        w.show_toast(4, "");
    });
    EXPECT_EQ(f.list()->launch_status().total, 3);
    EXPECT_EQ(f.window->global<tarnik::ui::ListViewBridge>()->refresh_interval(), 45);
    EXPECT_FALSE(f.list()->loading());
    ASSERT_EQ(f.list()->server_groups().count(), 1);
    auto* panels = f.window->global<tarnik::ui::ServerPanelsBridge>();
    EXPECT_EQ(panels->outcome_kind(), tarnik::ui::OutcomeKind::Copied);
    EXPECT_EQ(panels->outcome_text(), "copied");
    auto* join = f.window->global<tarnik::ui::JoinPanelBridge>();
    EXPECT_EQ(join->join_state(), tarnik::ui::JoinState::LookingUp);
    EXPECT_EQ(join->join_lookup_address(), "1.2.3.4:2302");
    auto* app = f.window->global<tarnik::ui::App>();
    EXPECT_EQ(app->toast_kind(), tarnik::ui::ToastKind::InstallIdCopied);
    // ManualTimers fires a timer that is due exactly at the new time, so moving on by the toast's
    // lifetime is just enough and the test doesn't have to wait.
    f.timers->advance(toast_lifetime);
    EXPECT_EQ(app->toast_kind(), tarnik::ui::ToastKind::None);

    // Starting the join empties the panel's form.
    join->set_join_password(QStringLiteral("secret"));
    // The password and this flag are set first so that the reset has something to empty; the join
    // state is still LookingUp from the post above.
    join->set_join_save(true);
    f.post([](ListWindow& w) { dynamic_cast<ActionsWindow&>(w).join_reset("Once"); });
    EXPECT_EQ(join->join_state(), tarnik::ui::JoinState::Closed);
    EXPECT_EQ(join->join_password(), "");
    EXPECT_FALSE(join->join_save());
    EXPECT_EQ(join->joining_name(), "Once");
}

// Follows one failed fix through the bar with its mod list open, closed, opened again and finally
// gone, then checks how a cancelled join treats the form.
TEST(ListWindowBridge, FixBarAndJoinCancelPostsReachTheirGlobals) {
    ListWindowFixture f;
    ASSERT_TRUE(f.window);
    auto* status = f.window->global<tarnik::ui::StatusBarBridge>();
    auto* steam = f.window->global<tarnik::ui::SteamBridge>();
    tarnik::ui::TaskView bar;
    bar.kind = tarnik::ui::TaskKind::ModFix;
    bar.phase = tarnik::ui::TaskPhase::Ended;
    bar.outcome = tarnik::ui::TaskOutcome::Failed;
    bar.failed = 1;
    bar.total = 2;
    std::vector<tarnik::ui::TaskView> rows(2);
    rows[0].id = 1;
    rows[0].name = "@CF";
    rows[1].id = 2;
    rows[1].name = "@Namalsk";
    rows[1].phase = tarnik::ui::TaskPhase::Ended;
    rows[1].outcome = tarnik::ui::TaskOutcome::Failed;
    f.post(
        [bar, rows](ListWindow& w) { dynamic_cast<ActionsWindow&>(w).fix_bar(bar, rows, true); });
    EXPECT_EQ(status->fix_task().failed, 1);
    EXPECT_EQ(status->fix_mods().count(), 2);
    EXPECT_TRUE(status->bar_details_open());
    EXPECT_EQ(steam->fix_bar_state(), tarnik::ui::FixBarState::Failed);
    // The sum is 130 with the two mods listed. Closing the list below leaves 41, so the open list
    // accounts for 89 of it.
    EXPECT_EQ(steam->bar_height(), 24 + 2 * 28 + 8 + 1 + 1 + 40);

    f.post([](ListWindow& w) { dynamic_cast<ActionsWindow&>(w).fix_bar_details(false); });
    EXPECT_EQ(steam->bar_height(), 41);
    f.post(
        [bar, rows](ListWindow& w) { dynamic_cast<ActionsWindow&>(w).fix_bar(bar, rows, true); });
    // A record without a bar closes the list for the next fix too.
    f.post([](ListWindow& w) { dynamic_cast<ActionsWindow&>(w).fix_bar({}, {}, false); });
    // The list was open again just before the empty record, so this shows the record itself
    // closing it and not the earlier fix_bar_details call.
    EXPECT_FALSE(status->bar_details_open());
    EXPECT_EQ(steam->fix_bar_state(), tarnik::ui::FixBarState::None);
    EXPECT_EQ(steam->bar_height(), 0);

    // Cancelling a join forgets its password; the form's other fields stay.
    auto* join = f.window->global<tarnik::ui::JoinPanelBridge>();
    // The address is set beside the password to show that closing the join clears one and leaves
    // the other, unlike join_reset, which also clears the save flag.
    join->set_join_address(QStringLiteral("1.2.3.4"));
    join->set_join_password(QStringLiteral("secret"));
    f.post([](ListWindow& w) {
        dynamic_cast<ActionsWindow&>(w).join_state(tarnik::ui::JoinState::Closed, "");
    });
    EXPECT_EQ(join->join_password(), "");
    EXPECT_EQ(join->join_address(), "1.2.3.4");
}

TEST(ListWindowBridge, TheLaunchsQuestionOpensItsPanelWithItsRowsAndMods) {
    ListWindowFixture f;
    ASSERT_TRUE(f.window);
    auto* panels = f.window->global<tarnik::ui::ServerPanelsBridge>();
    // Stands for what the user left in the panel at an earlier question; the new question must
    // start without it, or a password could be sent to a different server.
    panels->set_summary_password(QStringLiteral("from before"));
    panels->set_summary_password_shown(true);
    panels->set_remember_choice(true);

    LaunchSummaryView view;
    view.name = "Chernarus Nights";
    view.address_line = "10.0.0.1:2302";
    tarnik::ui::FindingView mods;
    mods.kind = 6;
    mods.severity = 2;
    mods.items.resize(2);
    mods.items[1].name = "Trader";
    tarnik::ui::FindingView update;
    update.kind = 2;
    view.rows = {mods, update};
    // blocker is an index into rows: 1 picks the second row, whose kind is 2, and the check of
    // summary_blocker_finding below expects that kind and not the 6 of the first row.
    view.blocker = 1;
    view.verdict = 0;
    view.note = 1;
    f.post([view](ListWindow& w) { dynamic_cast<ActionsWindow&>(w).launch_summary(view); });
    EXPECT_EQ(panels->open_panel(), tarnik::ui::ServerPanel::LaunchSummary);
    EXPECT_EQ(panels->panel_title(), "Chernarus Nights");
    EXPECT_EQ(panels->panel_subtitle(), "10.0.0.1:2302");
    ASSERT_EQ(panels->findings().count(), 2);
    EXPECT_EQ(panels->findings().at(1)->kind, 2);
    // Each finding has its own model of mods, looked up by row: the first row has two, the second
    // none.
    EXPECT_EQ(panels->finding_items_model(0)->rowCount(), 2);
    EXPECT_EQ(panels->finding_items_model(1)->rowCount(), 0);
    EXPECT_EQ(panels->finding_items_model(2)->rowCount(), 0)
        << "a row that doesn't exist has no mods";
    // An index below or past the rows still returns a model, an empty one, so callers can use the
    // result without a null check.
    EXPECT_EQ(panels->finding_items_model(-1)->rowCount(), 0);
    EXPECT_EQ(panels->summary_count(), 1);
    EXPECT_EQ(panels->summary_blocker_finding().kind, 2);
    EXPECT_EQ(panels->summary_note(), tarnik::ui::SummaryNote::StaysOpen);
    EXPECT_EQ(panels->summary_password(), "") << "what was typed before doesn't carry over";
    EXPECT_FALSE(panels->summary_password_shown());
    EXPECT_FALSE(panels->remember_choice());

    // Straight to the skip panel: its lines keep their states.
    std::vector<tarnik::ui::ModItemView> lines(1);
    lines[0].name = "CF";
    lines[0].state = 2;
    // Posted while the summary is still open, so the skip panel has to replace its title and
    // content without a close in between.
    f.post([lines](ListWindow& w) {
        dynamic_cast<ActionsWindow&>(w).skip_panel("Namalsk", "10.0.0.2:2402", lines);
    });
    EXPECT_EQ(panels->open_panel(), tarnik::ui::ServerPanel::SkipMods);
    EXPECT_EQ(panels->panel_title(), "Namalsk");
    // False although the summary was open just before: the flag doesn't follow from which panel
    // was showing.
    EXPECT_FALSE(panels->skip_from_summary());
    ASSERT_EQ(panels->skip_mods().count(), 1);
    EXPECT_EQ(panels->skip_mods().at(0)->state, 2);
}

TEST(ListWindowBridge, PostsAfterTheBridgeClosedAreDroppedAndLogged) {
    // Declared before the fixture so that it captures from the window's creation on and is still
    // there while the fixture is destroyed.
    test::LogCapture log;
    ListWindowFixture f;
    ASSERT_TRUE(f.window);
    bool ran = false;
    // True means the post was accepted and queued, not that it ran; the event loop hasn't run yet.
    ASSERT_TRUE(f.posts.post([&](ListWindow&) { ran = true; }));
    // The window closes with a post still waiting: it never runs.
    f.bridge.reset();
    test::run_pending_events();
    EXPECT_FALSE(ran);
    // An accepted post that is dropped by the closing leaves no log line; only a post refused
    // afterwards does.
    EXPECT_FALSE(log.has("the window has closed"));

    EXPECT_FALSE(f.posts.post([&](ListWindow&) { ran = true; }));
    EXPECT_EQ(log.count("debug tarnik_app_list::service: the window has closed"), 1u);

    // A window side whose window has gone does nothing when called.
    std::weak_ptr<MainWindow> gone = f.window;
    // The bridge is already gone, so this releases the window and leaves the weak pointer expired.
    f.window.reset();
    ListWindowBridge side(gone, nullptr);
    side.publish_list(ListPublish{});
    side.show_toast(3, "");
    // Getting here is the main check, since the two calls had no window to work on.
    EXPECT_FALSE(ran);
}

// The presence in the window's words. The server is named (in the details
// and the picture's text) only with show_playing; its address and players
// only with show_server.
TEST(PresenceWords, NameTheServerOnlyWhereTheUserLetsThem) {
    using discord::compose_presence;
    // With no server set, the presence is the browsing one, whatever the two flags would allow.
    discord::PresencePost post;
    auto idle = compose_presence(post);
    ASSERT_TRUE(std::holds_alternative<discord::PresenceBrowsing>(idle));
    EXPECT_EQ(std::get<discord::PresenceBrowsing>(idle),
              (discord::PresenceBrowsing{"In Tarnik", "Browsing servers", "Tarnik"}));

    // The markup and the ampersand must come out exactly as they went in, neither escaped nor
    // removed, as the second case shows.
    post.server_name = "<b>Hostile</b> & Co";
    post.address_line = "10.0.0.1:2302";
    post.players = 1;
    post.started_at = 1'750'000'000;
    struct Case {
        bool playing, server;
        discord::PresencePlaying shown;
    };
    // The flags work independently: the third case shows the address and "1 player", in the
    // singular, while the name stays hidden behind "In Tarnik". The start time is passed on in
    // each case.
    const Case cases[] = {
        {false, false, {"In Tarnik", "Browsing servers", "DayZ", "DayZ", 1'750'000'000}},
        {true,
         false,
         {"Playing on <b>Hostile</b> & Co", "Browsing servers", "<b>Hostile</b> & Co", "DayZ",
          1'750'000'000}},
        {false, true, {"In Tarnik", "10.0.0.1:2302 | 1 player", "DayZ", "DayZ", 1'750'000'000}},
    };
    // One post is reused, so both flags are set in every round and none is left over from the case
    // before.
    for (const auto& c : cases) {
        post.show_playing = c.playing;
        post.show_server = c.server;
        auto shown = compose_presence(post);
        ASSERT_TRUE(std::holds_alternative<discord::PresencePlaying>(shown));
        EXPECT_EQ(std::get<discord::PresencePlaying>(shown), c.shown) << c.playing << c.server;
    }
    // A count past the 32-bit range shows as 0.
    post.show_server = true;
    // Cutting 5,000,000,000 to 32 bits would give 705,032,704, a believable but false number of
    // players; 0 is shown instead, with the plural word.
    post.players = 5'000'000'000;
    EXPECT_EQ(std::get<discord::PresencePlaying>(compose_presence(post)).state,
              "10.0.0.1:2302 | 0 players");
}
