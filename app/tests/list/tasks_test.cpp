// The list's background tasks against the real store: the custom order,
// an account switch, the selected server's details, the groups, and a
// failing task's log line.

#include "app/tests/list/list_fixture.hpp"
#include "app/tests/log_capture.hpp"

#include "app/src/list/rows.hpp"
#include "app/src/services/settings_in_force.hpp"
#include "db/src/accounts.hpp"
#include "db/src/servers_query.hpp"
#include "db/src/session.hpp"

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

// The names come out in the order the store returned the servers, so comparing them with a list
// checks the order as well as the content.
std::vector<std::string> names_in_store_order(const std::vector<db::SavedServer>& servers) {
    std::vector<std::string> names;
    for (const auto& s : servers)
        names.push_back(s.name);
    return names;
}

TEST_F(ListTest, CustomOrderMovesAreStoredAndSurviveARestart) {
    save_server("Alpha", "192.0.2.1", 2302);
    save_server("Bravo", "192.0.2.2", 2302);
    const auto c = save_server("Charlie", "192.0.2.3", 2302);
    start();

    // Sorted by name, a move changes nothing.
    state.selected_server = c;
    // The move has nothing to act on until the list is in its custom order, so the command must
    // report that nothing changed.
    EXPECT_FALSE(dispatch(cmd::MoveSelectedServer{true}));

    ASSERT_TRUE(dispatch(cmd::SortByColumn{ui::SortOrder(0)}));
    tick();
    // Charlie goes up one place: Alpha, Bravo, Charlie becomes Alpha, Charlie, Bravo.
    EXPECT_TRUE(dispatch(cmd::MoveSelectedServer{true}));
    tick();
    EXPECT_EQ(shown_names(), (std::vector<std::string>{"Alpha", "Charlie", "Bravo"}));
    EXPECT_TRUE(dispatch(cmd::MoveServer{0, 2})); // Alpha dragged onto Bravo's place
    tick();
    const std::vector<std::string> expected{"Charlie", "Bravo", "Alpha"};
    EXPECT_EQ(shown_names(), expected);

    // The order is stored by a background task: wait a bounded time for it.
    for (int i = 0; i < 500 && names_in_store_order(stored_servers()) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read once more after the loop, so that running out of its 500 waits of 10 ms fails here with
    // both orders printed.
    EXPECT_EQ(names_in_store_order(stored_servers()), expected);

    // A new list state reads the same order back.
    state = make_state();
    window->publishes.clear();
    start();
    EXPECT_EQ(shown_names(), expected);
}

TEST_F(ListTest, AFailedSaveIsLoggedWithItsCause) {
    save_server("Alpha", "192.0.2.1", 2302);
    save_server("Bravo", "192.0.2.2", 2302);
    start();
    dispatch(cmd::SortByColumn{ui::SortOrder(0)});
    tick();
    // The service is stopped before the move, so the list can still change its rows but the write
    // behind it has to fail.
    db::test::run(db::stop_database_service(db));
    db = {};

    // Capturing starts before the move, because the background task may log its warning at once.
    LogCapture log;
    state.selected_server = state.rows[1].server.id;
    // The command still reports success: the move is applied in memory first and the failed save
    // becomes known later, through the log alone.
    EXPECT_TRUE(dispatch(cmd::MoveSelectedServer{true}));
    for (int i = 0; i < 500 && !log.has("the custom order couldn't be saved"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(log.has("warning tarnik::list: the custom order couldn't be saved: "));
    EXPECT_EQ(state.rows[1].server.custom_order, 0) << "the list keeps the order it applied";
}

TEST_F(ListTest, AnAccountSwitchReadsThePlayTimesAgainAndKeepsLastPlayed) {
    const auto a = save_server("Alpha", "192.0.2.1", 2302);
    const auto b = save_server("Bravo", "192.0.2.2", 2302);
    auto account = db::test::run(db::activate_steam_account(db, 76561198000000001u, "Ömer"));
    ASSERT_TRUE(account.ok());
    ASSERT_TRUE(db::test::run(db::record_play_time(db, a, account.value().id, 5000, 3600)).ok());
    start();
    // This time is set in the list's row and never written to the store. It can only still be
    // there at the end if the switch updates the play times in place instead of loading the rows
    // afresh.
    list_row_by_id(state, b)->server.last_played_at = 1234;

    // The settings read again for the new account.
    auto read = std::make_shared<SettingsInForce>();
    read->settings = results_from_store().settings;
    read->account = account.value();
    // One more than the count the list holds, which marks these settings as a newer read than its
    // own.
    read->reads = state.settings_reads + 1;
    dispatch(cmd::SettingsInForceChanged{std::move(read)});
    EXPECT_EQ(state.active_account, account.value());
    ASSERT_TRUE(apply_until<cmd::PlayStatsLoaded>());
    EXPECT_EQ(list_row_by_id(state, a)->play_seconds, 3600);
    // The recorded hour belongs to Alpha, so Bravo must show 0 and not a value carried over.
    EXPECT_EQ(list_row_by_id(state, b)->play_seconds, 0);
    EXPECT_EQ(list_row_by_id(state, b)->server.last_played_at, 1234);
    run_posts();
    ASSERT_FALSE(window->initials.empty());
    // The first letter takes two bytes in UTF-8, so cutting the name after one byte would leave a
    // broken character.
    EXPECT_EQ(window->initials.back(), "Ö");
}

TEST_F(ListTest, TheSelectedServersModsAreLoadedAndAStaleAnswerIsDropped) {
    const auto a = save_server("Alpha", "192.0.2.1", 2302);
    const auto b = save_server("Bravo", "192.0.2.2", 2302);
    db::QueryResult q;
    q.server_id = a;
    q.queried_at = 1000;
    // The second mod has no name, so its id is expected in the list of names instead.
    q.mods = db::QueryMods{{{1559212036, "CF", std::nullopt}, {1828439124, "", std::nullopt}}, {}};
    ASSERT_TRUE(db::test::run(db::store_query_result(db, {q})).ok());
    start();
    tick();

    ASSERT_TRUE(apply_until<cmd::SelectionModsLoaded>()) << "start-up reads the selection's mods";
    run_posts();
    ASSERT_EQ(window->details.size(), 1u);
    EXPECT_EQ(window->details[0].first, (std::vector<std::string>{"CF", "1828439124"}));
    EXPECT_EQ(window->details[0].second, 0);

    dispatch(cmd::SelectRow{1});
    ASSERT_EQ(state.selected_server, b);
    // An answer for Alpha arrives while Bravo is selected. It must not reach the window: the count
    // of two details below covers the one from start-up and Bravo's own, and a third would mean
    // the stale one was shown.
    dispatch(cmd::SelectionModsLoaded{{"stale"}, a, 3});
    ASSERT_TRUE(apply_until<cmd::SelectionModsLoaded>());
    run_posts();
    ASSERT_EQ(window->details.size(), 2u);
    EXPECT_TRUE(window->details[1].first.empty()) << "a server without mods has no names";
}

TEST_F(ListTest, ReloadedGroupsRenameTheRowsGroups) {
    auto g = db::test::run(db::create_server_group(db, "Friends"));
    ASSERT_TRUE(g.ok());
    const auto a = save_server("Alpha", "192.0.2.1", 2302, g.value());
    start();
    EXPECT_EQ(list_row_by_id(state, a)->group_name, "Friends");
    ASSERT_TRUE(db::test::run(db::rename_server_group(db, g.value(), "Clan")).ok());
    // The rename went straight to the store, so the row keeps the old group name until the groups
    // are read again and the answer is applied.
    dispatch(cmd::ReloadGroups{});
    ASSERT_TRUE(apply_until<cmd::GroupsLoaded>());
    EXPECT_EQ(list_row_by_id(state, a)->group_name, "Clan");
    run_posts();
    ASSERT_FALSE(window->group_models.empty());
    EXPECT_EQ(window->group_models.back().at(0).name, "Clan");
}

} // namespace
