// Refresh and ping results reaching the rows, and the ping targets.

#include "app/tests/list/list_fixture.hpp"
#include "app/tests/log_capture.hpp"

#include "app/src/list/refresh_results.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/view.hpp"
#include "app/src/services/shared_watches.hpp"

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

// Saves four servers before the list starts: two IPv4 literals, a host name and an IPv6 literal.
// The same rows then serve the naming tests and the ping target test, which tells literals from
// names.
class RefreshTest : public ListTest {
protected:
    std::int64_t user_named = 0, server_named = 0, host = 0, v6 = 0;

    void SetUp() override {
        user_named = save_server("My name", "192.0.2.1", 2302);
        server_named = save_server("Old name", "192.0.2.2", 2302);
        host = save_server("Host", "dayz.example.org", 2302);
        v6 = save_server("Six", "2001:db8::1", 2302);
        start();
        // The mark goes on the list's own row, so it can only be set after start(). An answer may
        // rename this row alone.
        list_row_by_id(state, server_named)->server.name_source = db::NameSource::Server;
    }

    // Starts as an answered refresh with neither an answer nor mods attached. A test adds those,
    // or changes the status to make the refresh fail.
    static app::QueryOutcome outcome(std::int64_t id, std::int64_t at) {
        app::QueryOutcome o;
        o.server_id = id;
        o.queried_at = at;
        o.query_ms = 25;
        o.status = app::RefreshStatus::Answered;
        return o;
    }

    // Everything but the name and the DLC flags is fixed, so tests can expect "deerisle" and 20
    // players. A test that needs another count or clock overwrites that field afterwards.
    static app::LastAnswer answer(std::string name, std::optional<std::uint16_t> dlc) {
        app::LastAnswer a;
        a.name = std::move(name);
        a.map = "deerisle";
        a.version = "1.28.1";
        a.keywords = "battleye,no3rd,lqs2";
        a.server_time = "11:30";
        a.players = 20;
        a.max_players = 60;
        a.required_dlc_flags = dlc;
        return a;
    }

    // Sends the outcome as a list command, so the tests cover the command's handling as well as
    // the change to the row.
    void refreshed(app::QueryOutcome o) { dispatch(cmd::QueryResults{app::ServerRefreshed{o}}); }
};

TEST_F(RefreshTest, AnAnswerUpdatesTheRowAndNamesFollowOnlyServerNamedRows) {
    auto o = outcome(user_named, 1000);
    o.answer = answer("Their name", 4);
    // Each mod becomes a line of id and name in the row's mod text, joined by a newline with none
    // at the end.
    o.mods = std::vector<app::OutcomeMod>{{1559212036, "CF", 1}, {1828439124, "VPPAdminTools", 2}};
    refreshed(o);
    const auto& row = *list_row_by_id(state, user_named);
    EXPECT_EQ(row.server.name, "My name");
    EXPECT_EQ(row.server.last_known.map, "deerisle");
    EXPECT_EQ(row.server.last_known.players, 20);
    // The time comes from the outcome's queried_at, as does mods_fetched_at below; the answer
    // itself carries no such time.
    EXPECT_EQ(row.server.last_known.last_reachable_at, 1000);
    EXPECT_EQ(row.server.last_known.required_dlc_flags, 4);
    EXPECT_TRUE(row.keywords.no3rd);
    EXPECT_EQ(row.answer_ms, 25u);
    EXPECT_EQ(row.mod_count, 2u);
    EXPECT_EQ(row.mod_list_text, "1559212036 CF\n1828439124 VPPAdminTools");
    EXPECT_EQ(row.server.last_known.mods_fetched_at, 1000);

    auto named = outcome(server_named, 1000);
    named.answer = answer("New name", std::nullopt);
    refreshed(named);
    EXPECT_EQ(list_row_by_id(state, server_named)->server.name, "New name");
    // The same outcome is sent again with only the name changed, so the kept "New name" can't come
    // from any other difference.
    named.answer = answer("", std::nullopt);
    refreshed(named);
    EXPECT_EQ(list_row_by_id(state, server_named)->server.name, "New name")
        << "an empty name is not taken";

    // No DLC flags in a later answer keeps the earlier ones.
    auto again = outcome(user_named, 2000);
    again.answer = answer("Their name", std::nullopt);
    refreshed(again);
    EXPECT_EQ(list_row_by_id(state, user_named)->server.last_known.required_dlc_flags, 4);
}

// The presence follows the saved servers' watch: the list writes it again
// with the players counted as DayZ starts for a saved server and when that
// server's players change while it runs, and not for another server's.
TEST_F(RefreshTest, ThePlayersOfTheServerDayZRunsForReachTheSavedServersWatch) {
    SharedWatches watches;
    // The test keeps a reader of its own while the writing half moves into the state. Whatever the
    // list writes then shows up in `saved`.
    auto saved = watches.saved_servers_reader.clone();
    state.saved_servers_watch = std::move(watches.saved_servers);
    // Reading also marks the value as seen, which clears has_changed(). Each check of
    // has_changed() must therefore come before the read, and the last check below relies on the
    // read of 31 having cleared it.
    const auto players_of = [&](std::int64_t id) -> std::optional<std::int64_t> {
        const auto refs = saved.borrow_and_mark_seen();
        for (const auto& r : *refs)
            if (r.server_id == id)
                return r.players;
        ADD_FAILURE() << "no saved server " << id;
        return std::nullopt;
    };
    // The row learns its 20 players before the game starts, so the launch change alone must be
    // enough to write them to the watch.
    auto first = outcome(user_named, 1000);
    first.answer = answer("Their name", std::nullopt);
    refreshed(first);
    EXPECT_FALSE(saved.has_changed()) << "no game runs";

    // Works on a copy of the current launch view and sends it as a command, so only the phase and
    // the target differ from what the list already holds.
    auto view = state.launch;
    view.launch_status.phase = ui::LaunchPhase::DayZRunning;
    view.launch_status.target_id = user_named;
    dispatch(cmd::LaunchChanged{view});
    ASSERT_TRUE(saved.has_changed());
    EXPECT_EQ(players_of(user_named), 20);

    auto fuller = outcome(user_named, 2000);
    fuller.answer = answer("Their name", std::nullopt);
    fuller.answer->players = 31;
    refreshed(fuller);
    ASSERT_TRUE(saved.has_changed());
    EXPECT_EQ(players_of(user_named), 31);

    // Only the time moves on here; the count stays at 31. The check after both refreshes would
    // fail if either of them had written to the watch.
    fuller.queried_at = 3000;
    refreshed(fuller);
    auto other = outcome(server_named, 3000);
    other.answer = answer("Other", std::nullopt);
    refreshed(other);
    EXPECT_FALSE(saved.has_changed()) << "the same count, or another server's";
}

TEST_F(RefreshTest, NoAnswerKeepsTheLastKnownStateAndUnknownIdsAreDropped) {
    auto o = outcome(user_named, 1000);
    // An answered refresh comes first, so there is a last known state for the silent one to keep.
    o.answer = answer("x", std::nullopt);
    refreshed(o);
    auto silent = outcome(user_named, 5000);
    silent.status = app::RefreshStatus::NotResponding;
    // outcome() fills in 25 ms, so it has to be cleared here for the row's answer time to end up
    // empty.
    silent.query_ms.reset();
    refreshed(silent);
    const auto& row = *list_row_by_id(state, user_named);
    EXPECT_EQ(row.query_state, static_cast<std::uint8_t>(app::RefreshStatus::NotResponding));
    // The two times part on a failed refresh: queried_at moves to 5000, while last_reachable_at
    // stays at the answer's 1000.
    EXPECT_EQ(row.server.last_known.queried_at, 5000);
    EXPECT_FALSE(row.answer_ms);
    EXPECT_EQ(row.server.last_known.map, "deerisle");
    EXPECT_EQ(row.server.last_known.players, 20);
    EXPECT_EQ(row.server.last_known.last_reachable_at, 1000);

    const auto rows_before = state.rows.size();
    // No saved server has this id, so the outcome must not add a row.
    refreshed(outcome(4242, 1000));
    EXPECT_EQ(state.rows.size(), rows_before);
}

// The row's in-game clock runs on from the answer that told it: a refresh
// that goes unanswered sets it back neither to that answer's time nor by
// the time since it.
TEST_F(RefreshTest, TheInGameClockRunsOnFromItsAnswerThroughAFailedRefresh) {
    // Turns seconds after the list's start into the millisecond times that outcomes carry.
    const auto at = [&](std::int32_t s) { return state.time_base + s * 1000; };
    // The minute the row shows `s` seconds after the list's start, for a
    // server whose clock runs at the real time's speed.
    const auto shown_at = [&](std::int32_t s) {
        // The view is always built as of the list's start; the seconds that have passed are added
        // by hand below.
        const auto v = make_server_row_view(*list_row_by_id(state, user_named), state.time_base,
                                            state.time_base);
        // With a reading of 10:31 (minute 631) taken at second 120, second 240 gives 631 + 120 /
        // 60 = 633, which is 10:33.
        return v.game_minute_at_reading + (s - v.reading_time) / 60;
    };
    std::vector<std::int32_t> shown;
    // The two answers are 60 seconds apart and their clocks differ by one minute, so the server's
    // clock runs at real speed.
    for (const auto& [s, time] : {std::pair{60, "10:30"}, std::pair{120, "10:31"}}) {
        auto o = outcome(user_named, at(s));
        o.answer = answer("x", std::nullopt);
        o.answer->server_time = time;
        refreshed(o);
        shown.push_back(shown_at(s));
    }
    auto silent = outcome(user_named, at(240));
    silent.status = app::RefreshStatus::NotResponding;
    refreshed(silent);
    // Checked at the moment of the failed refresh and a minute after it, so a clock that stopped
    // or jumped back would show in either figure.
    shown.push_back(shown_at(240));
    shown.push_back(shown_at(300));
    EXPECT_EQ(shown,
              (std::vector<std::int32_t>{10 * 60 + 30, 10 * 60 + 31, 10 * 60 + 33, 10 * 60 + 34}));
    const auto v =
        make_server_row_view(*list_row_by_id(state, user_named), state.time_base, state.time_base);
    // The reading still dates from the last answer at second 120, not from the failed refresh at
    // 240.
    EXPECT_EQ(v.reading_time, 120);
}

TEST_F(RefreshTest, AskedForPassesMarkRowsAndTheNextRefreshIsPosted) {
    // The flag tells whether the pass was asked for. A pass without it leaves the row unmarked,
    // and 777, which no row has, is passed over.
    dispatch(cmd::QueryResults{app::PassStarted{{user_named, 777}, false}});
    EXPECT_FALSE(list_row_by_id(state, user_named)->refreshing);
    dispatch(cmd::QueryResults{app::PassStarted{{user_named, 777}, true}});
    EXPECT_TRUE(list_row_by_id(state, user_named)->refreshing);
    // The row's own outcome takes the mark away again.
    refreshed(outcome(user_named, 1000));
    EXPECT_FALSE(list_row_by_id(state, user_named)->refreshing);

    // The window gets whole seconds from the list's start, rounded down: 30'999 ms gives 30. The
    // second time is 10'000'000'000 seconds on, too many for 32 bits, so it is held at 2147483647.
    dispatch(cmd::QueryResults{app::NextRefreshAt{state.time_base + 30'999, false}});
    dispatch(cmd::QueryResults{app::NextRefreshAt{state.time_base + 10'000'000'000'000, false}});
    // The times are only posted to the window, so the posts have to run before the recording is
    // read.
    run_posts();
    EXPECT_EQ(window->next_refreshes, (std::vector<std::int32_t>{30, 2147483647}));
}

TEST_F(RefreshTest, PingsReachTheirRowsAndOnlyAddressLiteralsArePinged) {
    // A zero in the second field means no ping came back, and that row's ping stays empty. The
    // result for 999 has no row to go to.
    dispatch(cmd::PingResults{{{user_named, 1, 42}, {server_named, 0, 0}, {999, 1, 5}}});
    EXPECT_EQ(list_row_by_id(state, user_named)->ping_ms, 42u);
    EXPECT_FALSE(list_row_by_id(state, server_named)->ping_ms);

    // The channel starts with no targets, so every id read below was put there by
    // send_ping_targets.
    auto [targets_tx, targets_rx] = a2s::latest<a2s::PingTargets>({});
    state.ping_sender = targets_tx;
    send_ping_targets(state);
    std::vector<std::int64_t> ids;
    for (const auto& t : targets_rx.borrow_and_mark_seen())
        ids.push_back(t.server_id);
    // The host name is left out, while the IPv6 literal counts as an address. The ids come in the
    // order the servers were saved.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{user_named, server_named, v6}));
}

TEST_F(RefreshTest, RefreshRequestsReachTheRefresherAndAStoppedOneIsLogged) {
    // The state gets a copy of the sender and the test keeps the receiver, standing in for the
    // refresher.
    auto refresher = rt::channel<app::RefreshRequest>();
    state.refresher_sender = refresher.first;
    tick();
    dispatch(cmd::RefreshAll{});
    dispatch(cmd::RowMiddleClicked{0}); // middle click refreshes by default
    auto all = refresher.second.try_receive();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->kind, app::RefreshRequest::Kind::All);
    auto one = refresher.second.try_receive();
    ASSERT_TRUE(one);
    EXPECT_EQ(one->kind, app::RefreshRequest::Kind::One);
    // A visible position is an index into rows, so position 0 must be looked up there to get the
    // server id.
    EXPECT_EQ(one->server_id, state.rows[state.visible[0]].server.id);

    LogCapture log;
    { auto gone = std::move(refresher.second); }
    // The receiver was destroyed just above, so this send has nowhere to go and must end in a log
    // line. The capture was set up before it for that reason.
    dispatch(cmd::RefreshAll{});
    EXPECT_TRUE(log.has("error tarnik::list: the refresher has stopped"));
}

} // namespace
