// The start-up hand-over: what the list keeps, what the window is given,
// and the watches the list writes and follows.

#include "app/tests/list/list_fixture.hpp"

#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/src/list/dialog_requests.hpp"
#include "app/src/services/settings_in_force.hpp"
#include "app/src/services/shared_watches.hpp"
#include "db/src/settings_views.hpp"
#include "net/tests/support/web_stand_in.hpp"

#include <boost/asio/io_context.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

TEST_F(ListTest, AStoredSelectionThatIsGoneSelectsTheFirstRow) {
    save_server("Bravo", "192.0.2.2", 2302);
    const auto a = save_server("Alpha", "192.0.2.1", 2302);
    db::ServersViewChoices stored;
    stored.selected_server = 999;
    stored.sort = "players";
    ASSERT_TRUE(db::test::run(db::save_servers_view(db, std::nullopt, stored)).ok());

    start();
    EXPECT_TRUE(state.started);
    EXPECT_EQ(state.list_view.sort, sort_players);
    EXPECT_EQ(state.selected_server, state.rows.front().server.id);
    EXPECT_NE(state.selected_server, a) << "the first row in store order, not by the view";
    run_posts();
    EXPECT_EQ(window->counts, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(window->group_models.size(), 1u);
    EXPECT_EQ(window->initials, (std::vector<std::string>{""}));
    EXPECT_EQ(window->publishes.size(), 1u);
}

// The list writes the saved servers' watch at start-up and after each
// change; it follows the settings watch, taking its view and account again
// only from a new read of the settings.
TEST_F(ListTest, TheSavedServersArePublishedAndANewReadOfTheSettingsIsFollowed) {
    SharedWatches watches;
    auto saved = watches.saved_servers_reader.clone();
    state.saved_servers_watch = std::move(watches.saved_servers);
    const auto a = save_server("Alpha", "192.0.2.1", 2302);

    start();
    ASSERT_TRUE(saved.has_changed());
    auto refs = saved.borrow_and_mark_seen();
    ASSERT_TRUE(refs);
    ASSERT_EQ(refs->size(), 1u);
    EXPECT_EQ((*refs)[0].server_id, a);
    EXPECT_EQ((*refs)[0].display_name, "Alpha");

    db::SteamAccount switched;
    switched.id = 7;
    switched.display_name = "Second";
    auto changed = std::make_shared<SettingsInForce>();
    changed->account = switched;
    changed->reads = state.settings_reads;
    dispatch(cmd::SettingsInForceChanged{changed});
    EXPECT_FALSE(state.active_account) << "a change is no new read";
    auto read = std::make_shared<SettingsInForce>(*changed);
    read->reads = changed->reads + 1;
    dispatch(cmd::SettingsInForceChanged{read});
    EXPECT_EQ(state.active_account, switched);

    db::SavedServer imported;
    imported.id = a + 100;
    imported.address = "192.0.2.9";
    imported.game_port = 2302;
    dispatch(cmd::ServersImported{{imported}});
    ASSERT_TRUE(saved.has_changed());
    refs = saved.borrow_and_mark_seen();
    ASSERT_EQ(refs->size(), 2u);
    EXPECT_EQ(refs->back().display_name, "192.0.2.9")
        << "a server without a name shows its address";
}

TEST_F(ListTest, ResultsWithoutServicesStillShowTheRows) {
    save_server("Alpha", "192.0.2.1", 2302);
    auto results = std::make_shared<StartupResults>(results_from_store());
    results->services.reset();
    ASSERT_TRUE(dispatch(cmd::StartupReady{results}));
    tick();
    EXPECT_EQ(last().rows.size(), 1u);
    // Nothing that needs the database runs: the reload's tasks go to an
    // executor of the test's own, which must then have nothing to run.
    boost::asio::io_context tasks;
    state.task_executor = tasks.get_executor();
    dispatch(cmd::ReloadGroups{});
    EXPECT_EQ(tasks.poll(), 0u) << "a task was started without services";
    state.task_executor = runtime.executor();
}

// The start-up's query clients are what Add server and Join by address ask
// through: with them pointed at loopback stand-ins (Steam's Web API and two
// DayZ servers at one address), an Add of one game port finds and saves that
// server, and a join of the bare address asks both.
TEST_F(ListTest, AddingAndJoiningByAddressQueryThroughTheStartUpsClients) {
    using namespace std::chrono_literals;
    std::vector<std::unique_ptr<a2s::testing::UdpStandIn>> servers;
    std::vector<std::string> listed;
    for (const auto& [game_port, name] :
         std::vector<std::pair<std::uint16_t, std::string>>{{2302, "First"}, {2402, "Second"}}) {
        a2s::testing::InfoFields f;
        f.game_port = game_port;
        f.name = name;
        servers.push_back(std::make_unique<a2s::testing::UdpStandIn>(
            a2s::testing::scripted_server({.info = a2s::testing::info_reply(f)})));
        listed.push_back(fmt::format(
            R"({{"addr":"127.0.0.1:{}","gameport":{},"steamid":"90000000000000001","appid":221100}})",
            servers.back()->port(), game_port));
    }
    const auto body =
        fmt::format(R"({{"response":{{"success":true,"servers":[{}]}}}})", fmt::join(listed, ","));
    net::testing::WebStandIn web(
        [body](const net::testing::WebRequest&) { return net::testing::WebReply::ok(body); });
    auto queries = std::make_shared<a2s::QueryServices>();
    a2s::QuerierConfig config;
    config.timeout = 20s; // a loaded machine answers late; nothing waits for it to pass
    config.retries = 0;
    queries->querier = a2s::new_querier(config);
    queries->resolve_timeout = 60s;
    queries->steam_list_timeout = 60s;
    queries->http = net::testing::client_trusting(web.ca_file());
    queries->steam_web_api = web.base() + "/";
    auto results = std::make_shared<StartupResults>(results_from_store());
    results->queries = queries;
    ASSERT_TRUE(dispatch(cmd::StartupReady{results}));
    tick();

    // Carries the tasks' commands back until `done` holds.
    auto until = [&](auto done) {
        while (!done()) {
            auto c = next_command(60s);
            if (!c)
                return false;
            dispatch(std::move(*c));
            tick();
        }
        return true;
    };
    dispatch(cmd::Dialog{make_dialog(dialog::LookUpAddress{"127.0.0.1:2302"})});
    EXPECT_TRUE(until([&] { return shown_names() == std::vector<std::string>{"First"}; }))
        << "the server found at the game port is saved and shown";
    EXPECT_EQ(web.requests().size(), 1u);
    EXPECT_GT(servers[0]->requests(), 0u);

    const auto asked = servers[1]->requests();
    dispatch(cmd::Dialog{make_dialog(join::Start{"127.0.0.1", false, std::nullopt})});
    EXPECT_TRUE(until([&] {
        return web.requests().size() == 2u && servers[1]->requests() > asked;
    })) << "the join asked Steam's list and both of its servers";
}

TEST_F(ListTest, NoRowsSelectNothing) {
    start();
    EXPECT_FALSE(state.selected_server);
    EXPECT_EQ(last().saved_count, 0);
}

} // namespace
