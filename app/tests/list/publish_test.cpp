// Publishing the list: nothing before the start-up results, only changes
// after them, and what one publish holds.

#include "app/tests/list/list_fixture.hpp"

#include "app/src/list/rows.hpp"

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

// Makes the feed of one successful query, as a refresh would send it. The ping time of 30 and the
// 60 places are the same in each answer, so tests tell rows apart by map, players and time. The
// map is the server's raw name, such as "enoch", which the list turns into "Livonia".
app::RefreshFeed answered(std::int64_t id, std::string map, std::uint64_t players,
                          std::int64_t at) {
    app::QueryOutcome o;
    o.server_id = id;
    o.queried_at = at;
    o.status = app::RefreshStatus::Answered;
    o.query_ms = 30;
    app::LastAnswer a;
    a.map = std::move(map);
    a.players = players;
    a.max_players = 60;
    o.answer = a;
    return app::ServerRefreshed{o};
}

TEST_F(ListTest, NothingIsPublishedBeforeTheStartUpResults) {
    save_server("Alpha", "192.0.2.1", 2302);
    // Even before start-up the command asks for a publish, so it is the missing start-up results
    // that hold the ticks below back.
    EXPECT_TRUE(dispatch(cmd::SortByColumn{ui::SortOrder(2)}));
    tick();
    tick();
    // The saved server isn't among the visible rows yet, so row 0 leads to nothing.
    EXPECT_TRUE(dispatch(cmd::SelectRow{0}));
    run_posts();
    EXPECT_TRUE(window->publishes.empty());
    EXPECT_TRUE(state.visible.empty());
    EXPECT_FALSE(state.selected_server) << "a row click before start-up finds no server";

    start();
    ASSERT_EQ(last().rows.size(), 1u);
    EXPECT_EQ(last().view.sort, sort_name) << "the stored view replaces what came before";
}

TEST_F(ListTest, OnlyChangesArePublished) {
    save_server("Alpha", "192.0.2.1", 2302);
    save_server("Bravo", "192.0.2.2", 2302);
    start();
    run_posts();
    // The baseline: start() leads to exactly one publish, and the counts below build on it.
    ASSERT_EQ(window->publishes.size(), 1u);

    tick();
    tick();
    run_posts();
    EXPECT_EQ(window->publishes.size(), 1u) << "nothing changed, nothing sent";

    // A command that leaves the view as it was publishes nothing either.
    if (dispatch(cmd::SetHideFull{false}))
        tick();
    run_posts();
    EXPECT_EQ(window->publishes.size(), 1u);

    // Several changes inside one period reach the window as one publish.
    dispatch(cmd::QueryResults{answered(state.rows[0].server.id, "enoch", 12, wall_ms)});
    dispatch(cmd::QueryResults{answered(state.rows[1].server.id, "enoch", 30, wall_ms)});
    tick();
    run_posts();
    ASSERT_EQ(window->publishes.size(), 2u);
    EXPECT_EQ(last().rows[0].players, 12);
    EXPECT_EQ(last().rows[1].players, 30);

    // A command that asks for it publishes at once.
    ASSERT_TRUE(dispatch(cmd::SortByColumn{ui::SortOrder(2)}));
    tick();
    // By name the order was Alpha, Bravo, so the swap shows that the new sort reached the window.
    EXPECT_EQ(shown_names(), (std::vector<std::string>{"Bravo", "Alpha"}));
}

TEST_F(ListTest, OnePublishHoldsTheViewSelectionMapsAndCounts) {
    const auto a = save_server("Alpha", "192.0.2.1", 2302);
    const auto b = save_server("Bravo", "192.0.2.2", 2302);
    const auto c = save_server("Charlie", "192.0.2.3", 2302);
    start();
    dispatch(cmd::QueryResults{answered(a, "chernarusplus", 5, wall_ms - 60'000)});
    dispatch(cmd::QueryResults{answered(b, "ChernarusPlus", 50, wall_ms)});
    dispatch(cmd::QueryResults{answered(c, "enoch", 60, wall_ms)});
    // Set directly, so the selection doesn't depend on which row Alpha is in.
    state.selected_server = a;
    dispatch(cmd::SetGroupFilter{77}); // no such group
    // Takes the filter off again. No tick lies between the two, so the publish sees only this one.
    dispatch(cmd::SetGroupFilter{-1});
    // The search ignores case and the spaces around the text, so this finds Bravo.
    dispatch(cmd::SetSearch{"  BRAVO "});
    tick();

    const auto& p = last();
    EXPECT_EQ(shown_names(), (std::vector<std::string>{"Bravo"}));
    EXPECT_EQ(p.saved_count, 3);
    EXPECT_EQ(p.shown_count, 1);
    EXPECT_EQ(p.selected_row, -1) << "the selected server is hidden by the search";
    // The selection's details don't depend on its row being shown: Alpha is still described while
    // selected_row is -1.
    ASSERT_TRUE(p.selection);
    EXPECT_EQ(p.selection->name, "Alpha");
    EXPECT_FALSE(p.last_answer.clock_text.empty());
    // The maps come from all saved rows, not just the one shown. "chernarusplus" and
    // "ChernarusPlus" become a single entry.
    EXPECT_EQ(p.map_names, (std::vector<std::string>{"Chernarus", "Livonia"}));
    EXPECT_FALSE(p.group_name);

    // The search is cleared first, so that only the group filter can account for the count of 0
    // below.
    dispatch(cmd::SetSearch{""});
    dispatch(cmd::SetGroupFilter{77});
    tick();
    EXPECT_FALSE(last().group_name) << "a group id that isn't among the groups names nothing";
    // An unknown group hides every row; it isn't treated as no filter.
    EXPECT_EQ(last().shown_count, 0);
}

// The publish keeps each row's record from one build to the next: a ping
// or an answer remakes its own row's, and any other change, a removal
// included, is still found.
TEST_F(ListTest, EachChangeOfARowReachesItsRecord) {
    const auto a = save_server("Alpha", "192.0.2.1", 2302);
    const auto b = save_server("Bravo", "192.0.2.2", 2302);
    start();
    ASSERT_EQ(shown_names(), (std::vector<std::string>{"Alpha", "Bravo"}));

    dispatch(cmd::PingResults{{a2s::PingResult{b, 1, 48}}});
    tick();
    EXPECT_EQ(last().rows[1].ping, 48);
    // Alpha has had no ping, which shows as -1, so Bravo's result didn't spill into its record.
    EXPECT_EQ(last().rows[0].ping, -1);

    dispatch(cmd::QueryResults{answered(a, "namalsk", 7, wall_ms)});
    tick();
    EXPECT_EQ(last().rows[0].players, 7);
    EXPECT_EQ(last().rows[0].map, "Namalsk");
    EXPECT_EQ(last().map_names, (std::vector<std::string>{"Namalsk"}));

    // An edit that no command marks as one row's.
    state.rows[1].server.notes = "wipes on Fridays";
    state.rows[1].server.name = "Aardvark";
    // Rows changed behind the commands' back need this mark, or the next tick has no sign that
    // records are out of date.
    state.rows_changed = true;
    tick();
    // The new name also moves the row: Aardvark sorts before Alpha, so server b is now at index 0
    // and its notes are read there.
    EXPECT_EQ(shown_names(), (std::vector<std::string>{"Aardvark", "Alpha"}));
    EXPECT_EQ(last().rows[0].notes, "wipes on Fridays");

    // The search finds the new name, not the old one.
    dispatch(cmd::SetSearch{"bravo"});
    tick();
    EXPECT_TRUE(shown_names().empty());
    dispatch(cmd::SetSearch{"aard"});
    tick();
    EXPECT_EQ(shown_names(), (std::vector<std::string>{"Aardvark"}));
    // Takes effect with the tick after the removal, so that one publish covers both changes.
    dispatch(cmd::SetSearch{""});

    // Unlike the direct edit above, the removal needs no rows_changed from the test.
    ASSERT_TRUE(remove_row(state, a));
    tick();
    EXPECT_EQ(shown_names(), (std::vector<std::string>{"Aardvark"}));
    EXPECT_EQ(last().rows[0].server_id, b);
    EXPECT_TRUE(last().map_names.empty()) << "the map went with the only row that showed it";
}

TEST_F(ListTest, StartUpFailureReachesTheWindowAsItsText) {
    dispatch(cmd::StartupFailed{"The saved servers couldn't be read: disk I/O error"});
    tick();
    run_posts();
    EXPECT_EQ(window->startup_errors,
              (std::vector<std::string>{"The saved servers couldn't be read: disk I/O error"}));
    // A failed start-up doesn't count as an empty list: the window gets the error and no publish
    // at all.
    EXPECT_TRUE(window->publishes.empty());
}

TEST_F(ListTest, AClosedWindowCostsOnlyADebugLine) {
    save_server("Alpha", "192.0.2.1", 2302);
    // Closed before start(), so no post of the list can reach the window. The state must still
    // start and build its visible rows, which is why the checks read state and not the window.
    queue->close();
    start();
    dispatch(cmd::SortByColumn{ui::SortOrder(2)});
    tick();
    EXPECT_TRUE(state.started);
    EXPECT_EQ(state.visible.size(), 1u);
}

} // namespace

namespace {

// The clock alone rebuilds the list only when a figure that follows it has
// moved; each such figure still reaches the window when it does.
TEST_F(ListTest, FiguresThatFollowTheClockArePublishedWhenTheyMove) {
    // Each case puts its figure 30 seconds before the point where it changes. A server last played
    // 86,370,000 ms ago counts 0 days; one second later it is 86,371,000 ms and still 0, and a
    // minute after that 86,431,000 ms, past the 86,400,000 of a full day, so 1. The wipe case does
    // the same at 14 days.
    constexpr std::int64_t day_ms = 86'400'000;
    struct Case {
        const char* name;
        std::function<void(ListRow&, std::int64_t now)> set;
        std::function<std::int64_t(const ListPublish&)> read;
    };
    const std::vector<Case> cases = {
        {"days since played",
         [](ListRow& r, std::int64_t now) { r.server.last_played_at = now - day_ms + 30'000; },
         [](const ListPublish& p) { return std::int64_t{p.rows[0].days_since_played}; }},
        {"next reboot",
         [](ListRow& r, std::int64_t now) {
             // With an interval of 60 minutes and the last reboot 59.5 minutes ago, the next is 30
             // seconds away. After 61 seconds it has passed and the figure must move on.
             r.server.reboot_interval_minutes = 60;
             r.server.reboot_last_at = now - 3'600'000 + 30'000;
         },
         [](const ListPublish& p) { return std::int64_t{p.rows[0].next_reboot}; }},
        {"wiped recently",
         [](ListRow& r, std::int64_t now) { r.server.wipe_at = now - 14 * day_ms + 30'000; },
         [](const ListPublish& p) { return std::int64_t{p.rows[0].wiped_recently}; }},
        {"the selection's days since its last answer",
         [](ListRow& r, std::int64_t now) {
             r.server.last_known.last_reachable_at = now - day_ms + 30'000;
         },
         [](const ListPublish& p) { return std::int64_t{p.last_answer.days}; }},
    };
    save_server("Alpha", "192.0.2.1", 2302);
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRow& row = state.rows[0];
        // The earlier cases' figures are cleared, so that only this case's can cause a publish.
        // wall_ms isn't set back; each case counts from where the one before left it.
        row.server.last_played_at.reset();
        row.server.reboot_interval_minutes.reset();
        row.server.wipe_at.reset();
        row.server.last_known.last_reachable_at.reset();
        c.set(row, wall_ms);
        state.rows_changed = true;
        tick();
        const auto before = c.read(last());
        // Counted after last() has run the waiting posts, so the publish of the setup itself is
        // already included.
        const auto published = window->publishes.size();

        // A second later nothing has moved: nothing is published.
        wall_ms += 1'000;
        tick();
        run_posts();
        EXPECT_EQ(window->publishes.size(), published);

        // A minute later the figure has moved and is published.
        wall_ms += 60'000;
        tick();
        run_posts();
        // Exactly one more, so the figure's move isn't sent twice.
        ASSERT_EQ(window->publishes.size(), published + 1);
        EXPECT_NE(c.read(last()), before);
    }
}

} // namespace
