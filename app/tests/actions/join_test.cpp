// Joining and adding by address against loopback game-server and Web API
// stand-ins: the address grammar, the one-time record, one lookup at a time.
#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/src/list/join.hpp"
#include "app/tests/actions/fixture.hpp"
#include "app/tests/log_capture.hpp"
#include "net/tests/support/web_stand_in.hpp"

#include <fmt/format.h>

namespace tarnik::app::test {
namespace {

using namespace a2s::testing;
using namespace net::testing;
using namespace std::chrono_literals;

TEST(JoinAddressText, ReadsHostAndOptionalPort) {
    using A = std::optional<JoinAddress>;
    const std::vector<std::pair<std::string, A>> cases = {
        {"1.2.3.4:2302", JoinAddress{"1.2.3.4", 2302}},
        {"1.2.3.4", JoinAddress{"1.2.3.4", std::nullopt}},
        {"  1.2.3.4 : +2302 ", JoinAddress{"1.2.3.4", 2302}},
        {"2001:db8::1", JoinAddress{"2001:db8::1", std::nullopt}},
        {"play.example.org:65535", JoinAddress{"play.example.org", 65535}},
        {":2302", JoinAddress{"", 2302}},
        {"1.2.3.4:0", std::nullopt},
        {"1.2.3.4:", std::nullopt},
        {"1.2.3.4:-5", std::nullopt},
        {"1.2.3.4:70000", std::nullopt},
        {"1.2.3.4:+", std::nullopt},
        {"1.2.3.4:23a", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(parse_join_address(text), want) << text;
}

TEST(JoinedServerRecord, IsAOneTimeServerFromTheAnswer) {
    a2s::QueryPortAnswer answer;
    answer.addr = {*a2s::parse_ip("127.0.0.1"), 27016};
    answer.info.name = "Lone Wolf";
    answer.info.map = "enoch";
    answer.info.version = "1.25";
    answer.info.players = 7;
    answer.info.max_players = 60;
    answer.info.password = true;
    const auto r = joined_server_record(answer);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.address, "127.0.0.1");
    EXPECT_EQ(r.game_port, 27016) << "no game port announced: the answering port";
    EXPECT_EQ(r.query_port, 27016);
    EXPECT_EQ(r.last_known.map, "enoch");
    EXPECT_EQ(r.last_known.players, 7);
    EXPECT_EQ(r.password_state, db::PasswordState::Needed);
    EXPECT_EQ(r.address_changes, db::AddressChanges::Off);
    EXPECT_GT(r.created_at, 0);
    answer.info.password = false;
    answer.info.game_port = 2302;
    EXPECT_EQ(joined_server_record(answer).password_state, db::PasswordState::None);
    EXPECT_EQ(joined_server_record(answer).game_port, 2302);
}

// DayZ servers on loopback that Steam's list stand-in names.
class ByAddressTest : public ActionsTest {
protected:
    std::vector<std::unique_ptr<UdpStandIn>> servers;
    std::unique_ptr<WebStandIn> web;

    UdpStandIn& server(std::uint16_t game_port, std::string name,
                       std::chrono::milliseconds delay = 0ms) {
        InfoFields f;
        f.game_port = game_port;
        f.name = std::move(name);
        servers.push_back(
            std::make_unique<UdpStandIn>(scripted_server({.info = info_reply(f), .delay = delay})));
        return *servers.back();
    }

    // Steam lists every stand-in made so far.
    void list_them() {
        std::vector<std::string> rows;
        for (const auto& s : servers) {
            rows.push_back(fmt::format(
                R"({{"addr":"127.0.0.1:{}","gameport":{},"steamid":"90000000000000001","appid":221100}})",
                s->port(), game_ports.at(rows.size())));
        }
        auto body = fmt::format(R"({{"response":{{"success":true,"servers":[{}]}}}})",
                                fmt::join(rows, ","));
        web = std::make_unique<WebStandIn>([body](const WebRequest&) {
            return WebReply{200, body};
        });
        auto q = std::make_shared<a2s::QueryServices>();
        // Generous limits: a loaded machine answers late, and no test here
        // waits for one to pass.
        a2s::QuerierConfig config;
        config.timeout = 20s;
        config.retries = 0;
        q->querier = a2s::new_querier(config);
        q->resolve_timeout = 60s;
        q->steam_list_timeout = 60s;
        q->http = client_trusting(web->ca_file());
        q->steam_web_api = web->base() + "/";
        state.actions.queries = q;
    }

    std::vector<std::uint16_t> game_ports;
    UdpStandIn& listed(std::uint16_t game_port, std::string name,
                       std::chrono::milliseconds delay = 0ms) {
        game_ports.push_back(game_port);
        return server(game_port, std::move(name), delay);
    }

    template <class M>
    bool join(M m) {
        return request(std::move(m));
    }

    // Every lookup holds the query services while it runs: once only the
    // list's own share is left, every lookup has ended (and sent its
    // report, if it had one to send).
    bool lookups_ended() {
        for (int i = 0; i < 180'000; ++i) { // a safety net of about 3 minutes
            if (state.actions.queries.use_count() == 1)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // Carries every command that came back into the actions.
    void carry_back_all() {
        while (auto c = channel.second.try_receive())
            dispatch(std::move(*c));
    }

    // The commands that came back and aren't the actions' own.
    std::optional<std::int64_t> launched() {
        for (auto& c : others)
            if (auto* l = command_as<cmd::LaunchServer>(c))
                return l->server_id;
        return std::nullopt;
    }
};

TEST_F(ByAddressTest, JoinWithSaveAddsTheServerAndLaunchesIt) {
    listed(2302, "Saved Too");
    list_them();
    join(join::Start{" 127.0.0.1:2302 ", true, std::string("pw")});
    EXPECT_EQ(window->join_states.front(),
              (std::pair<ui::JoinState, std::string>{ui::JoinState::LookingUp, "127.0.0.1:2302"}));
    pump(); // the lookup's outcome
    EXPECT_EQ(window->join_resets, std::vector<std::string>{""});
    pump(); // ServerAdded
    auto saved_now = all_stored();
    ASSERT_EQ(saved_now.size(), 1u);
    EXPECT_EQ(saved_now[0].name, "Saved Too");
    EXPECT_EQ(saved_now[0].query_port, servers[0]->port());
    EXPECT_EQ(state.selected_server, saved_now[0].id);
    EXPECT_TRUE(window->notices.empty()) << "joining announces nothing";
    pump(); // LaunchServer
    EXPECT_EQ(launched(), saved_now[0].id);
    EXPECT_FALSE(state.join_password);
}

TEST_F(ByAddressTest, JoinWithoutSavingLaunchesTheOneTimeRecordAndStoresNothing) {
    listed(2302, "Just Once");
    list_them();
    std::vector<OneTimeLaunch> launches;
    state.actions.start_one_time_launch = [&](ListState&, OneTimeLaunch l) {
        launches.push_back(std::move(l));
    };
    join(join::Start{"127.0.0.1:2302", false, std::string()});
    pump();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].server.id, 0);
    EXPECT_EQ(launches[0].server.name, "Just Once");
    EXPECT_FALSE(launches[0].password) << "an empty password is none";
    EXPECT_EQ(window->join_resets, std::vector<std::string>{"Just Once"});
    EXPECT_TRUE(all_stored().empty());
}

TEST_F(ByAddressTest, ASavedJoinKeepsItsPasswordAndNeverLogsIt) {
    LogCapture log; // every logger, at trace
    listed(2302, "Saved Too");
    list_them();
    join(join::Start{"127.0.0.1:2302", true, std::string("pw-9f3a-secret")});
    pump(); // the lookup's outcome
    pump(); // ServerAdded
    pump(); // LaunchServer, once the password is stored
    auto saved = all_stored();
    ASSERT_EQ(saved.size(), 1u);
    // Stored in the keyring, or "ask" when no keyring can hold it.
    EXPECT_TRUE(saved[0].password_state == db::PasswordState::Stored ||
                saved[0].password_state == db::PasswordState::Ask);
    EXPECT_EQ(launched(), saved[0].id);
    EXPECT_FALSE(log.text().empty());
    EXPECT_FALSE(log.has("pw-9f3a-secret"));
}

TEST_F(ByAddressTest, AJoinWhoseSaveFailsSaysSo) {
    listed(2302, "Unsavable");
    list_them();
    auto refuse = [](db::Connection& c) -> db::DbResult<void> {
        c.exec("CREATE TRIGGER refuse_servers BEFORE INSERT ON server "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        return {};
    };
    ASSERT_TRUE(db::test::run(db.write(std::move(refuse))));
    join(join::Start{"127.0.0.1:2302", true, std::nullopt});
    pump(); // the lookup's outcome
    EXPECT_EQ(window->join_resets, std::vector<std::string>{""});
    // The save task posts the toast when it fails; a safety net of 3 minutes.
    for (int i = 0; i < 180'000 && window->toasts.empty(); ++i) {
        std::this_thread::sleep_for(1ms);
        flush();
    }
    ASSERT_EQ(window->toasts.size(), 1u);
    EXPECT_EQ(window->toasts[0].first, 22) << "the add panel's \"couldn't be saved\" toast";
    EXPECT_TRUE(all_stored().empty());
    EXPECT_FALSE(launched());
}

TEST_F(ByAddressTest, SeveralAnswersAreOfferedAndOnePicked) {
    listed(2302, "First");
    listed(2402, "Second");
    list_them();
    std::vector<OneTimeLaunch> launches;
    state.actions.start_one_time_launch = [&](ListState&, OneTimeLaunch l) {
        launches.push_back(std::move(l));
    };
    join(join::Start{"127.0.0.1", false, std::nullopt});
    pump();
    ASSERT_EQ(window->join_previews.size(), 1u);
    EXPECT_EQ(window->join_previews[0].size(), 2u);
    join(join::Pick{-1});
    join(join::Pick{2});
    EXPECT_TRUE(launches.empty());
    join(join::Pick{1});
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].server.name, "Second");
}

TEST_F(ByAddressTest, ANewerJoinCancelsTheOlderAndCancelDropsTheLateResult) {
    // The silent server answers long after the test: a lookup waiting for it
    // ends only when cancelled (or, were it not, when its time runs out).
    listed(2302, "Silent", 10min);
    listed(2402, "Quick");
    list_them();
    std::vector<OneTimeLaunch> launches;
    state.actions.start_one_time_launch = [&](ListState&, OneTimeLaunch l) {
        launches.push_back(std::move(l));
    };
    join(join::Start{"127.0.0.1:2302", false, std::nullopt});
    join(join::Start{"127.0.0.1:2402", false, std::nullopt});
    pump();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].server.name, "Quick");
    ASSERT_TRUE(lookups_ended());
    carry_back_all(); // whatever the replaced lookup still sent
    EXPECT_EQ(launches.size(), 1u);

    join(join::Start{"127.0.0.1:2302", false, std::nullopt});
    join(join::Cancel{});
    EXPECT_EQ(window->join_states.back().first, ui::JoinState::Closed);
    ASSERT_TRUE(lookups_ended());
    carry_back_all();
    EXPECT_EQ(window->join_states.back().first, ui::JoinState::Closed)
        << "the cancelled lookup's answer was shown";
    EXPECT_EQ(launches.size(), 1u);
}

TEST_F(ByAddressTest, OnlyTheCurrentLookupsReportCountsForTheSameAddress) {
    // A lookup's answer can race its cancellation and still be sent: the
    // list must not take it for the answer of a newer lookup of the same
    // address.
    listed(2302, "Silent", 10min);
    list_them();
    join(join::Start{"127.0.0.1:2302", false, std::nullopt});
    const rt::CancelToken first_join = *state.join_token;
    join(join::Cancel{});
    join(join::Start{"127.0.0.1:2302", false, std::nullopt});
    join::LookupDone late_join;
    late_join.address = "127.0.0.1:2302";
    late_join.outcome = std::string("the lookup was stopped");
    late_join.lookup = first_join;
    join(std::move(late_join));
    EXPECT_EQ(window->join_states.back(),
              (std::pair<ui::JoinState, std::string>{ui::JoinState::LookingUp, "127.0.0.1:2302"}))
        << "the newer join still looks";

    request(dialog::LookUpAddress{"127.0.0.1:2302"});
    const rt::CancelToken first_add = *state.actions.add_lookup_token;
    request(dialog::CancelDialog{});
    request(dialog::LookUpAddress{"127.0.0.1:2302"});
    const auto panels = window->panels;
    request(dialog::LookupDone{std::string("the lookup was stopped"), "127.0.0.1:2302", first_add});
    EXPECT_EQ(window->panels, panels) << "the newer add still looks";

    join(join::Cancel{});
    request(dialog::CancelDialog{});
    ASSERT_TRUE(lookups_ended());
}

TEST_F(ByAddressTest, AddByAddressAddsTheOneFoundOrShowsTheSavedOne) {
    listed(2302, "Found Here");
    list_them();
    request(dialog::LookUpAddress{" 127.0.0.1:2302 "});
    EXPECT_EQ(window->looked_up, std::vector<std::string>{"127.0.0.1:2302"});
    pump(); // LookupDone
    pump(); // ServerAdded
    auto saved_now = all_stored();
    ASSERT_EQ(saved_now.size(), 1u);
    EXPECT_EQ(saved_now[0].name, "Found Here");
    EXPECT_EQ(saved_now[0].game_port, 2302);
    EXPECT_EQ(state.selected_server, saved_now[0].id);

    // The same address again: the already-saved view, no second copy.
    request(dialog::RetryLookup{});
    pump();
    pump();
    EXPECT_EQ(all_stored().size(), 1u);
    ASSERT_EQ(window->already.size(), 1u);
    EXPECT_EQ(window->already[0].port, 0);
}

TEST_F(ByAddressTest, NothingAnsweringShowsTheEmptyViewAndOutOfRangePicksDoNothing) {
    list_them(); // Steam lists nothing
    request(dialog::LookUpAddress{"127.0.0.1:2302"});
    pump();
    EXPECT_EQ(window->panels.back(), ServerPanel::AddNothingFound);
    request(dialog::PickFoundServer{0});
    EXPECT_FALSE(next_command(50ms));
    // An address that doesn't read starts nothing.
    window->looked_up.clear();
    request(dialog::LookUpAddress{"127.0.0.1:0"});
    EXPECT_TRUE(window->looked_up.empty());
}

TEST_F(ByAddressTest, AddReadsTheAddressBeforeLookingAndOffersSeveralToPick) {
    listed(2302, "First");
    listed(2402, "Second");
    listed(2502, "Third");
    list_them();
    // None of these reads as an address: no lookup starts.
    for (const char* text : {"", "   ", "127.0.0.1:", ":0", "127.0.0.1:0", "127.0.0.1:65536",
                             "127.0.0.1:-1", "127.0.0.1:x"})
        request(dialog::LookUpAddress{text});
    EXPECT_EQ(window->looked_up, std::vector<std::string>{});
    EXPECT_FALSE(state.actions.add_lookup_token);

    // Three answer at the host: the pick, and the third one picked is added.
    request(dialog::LookUpAddress{"127.0.0.1"});
    pump(); // LookupDone
    ASSERT_EQ(window->previews.size(), 1u);
    ASSERT_EQ(window->previews[0].size(), 3u);
    EXPECT_EQ(window->panels.back(), ServerPanel::AddPick);
    const std::string third = window->previews[0][2].name;
    request(dialog::PickFoundServer{3});
    EXPECT_FALSE(next_command(50ms)) << "a row past the results adds nothing";
    request(dialog::PickFoundServer{2});
    pump(); // ServerAdded
    auto stored_now = all_stored();
    ASSERT_EQ(stored_now.size(), 1u);
    EXPECT_EQ(stored_now[0].name, third);
    EXPECT_EQ(window->panels.back(), ServerPanel::None);

    // An IPv6 address (several colons) is a host without a port.
    request(dialog::LookUpAddress{"::1"});
    EXPECT_EQ(window->looked_up.back(), "::1");
    request(dialog::CancelDialog{});
    ASSERT_TRUE(lookups_ended());
}

TEST_F(ByAddressTest, CancelDialogStopsTheAddLookup) {
    listed(2302, "Silent", 10min);
    list_them();
    request(dialog::LookUpAddress{"127.0.0.1:2302"});
    request(dialog::CancelDialog{});
    EXPECT_FALSE(state.actions.add_lookup_token);
    EXPECT_EQ(window->panels.back(), ServerPanel::None);
    ASSERT_TRUE(lookups_ended());
    const auto panels = window->panels;
    carry_back_all(); // whatever the cancelled lookup still sent
    EXPECT_EQ(window->panels, panels);
    EXPECT_TRUE(all_stored().empty());
}

TEST_F(ByAddressTest, JoinWithoutSavingRunsTheRealLaunchOfTheOneTimeServer) {
    // The hook as start-up leaves it: the launch pipeline. Without Steam it
    // ends at once, under the never-stored id 0.
    listed(2302, "Just Once");
    list_them();
    auto& launch = run_launch_service();
    join(join::Start{"127.0.0.1:2302", false, std::string("pw")});
    pump();                        // the lookup's outcome: the launch is sent to the launch service
    ASSERT_EQ(launch.pump(1), 1u); // which starts it
    EXPECT_EQ(launch.launch().launch_status.target_id, 0);
    EXPECT_EQ(launch.launch().launch_status.phase, ui::LaunchPhase::CheckingMods);
    std::optional<std::uint32_t> end_kind;
    while (!end_kind) {
        auto c = next_command();
        ASSERT_TRUE(c) << "the launch didn't end";
        if (auto* s = command_as<cmd::LaunchChanged>(*c)) {
            EXPECT_EQ(s->launch.launch_status.target_id, 0);
            if (s->launch.launch_status.phase == ui::LaunchPhase::None)
                end_kind = s->launch.launch_status.counters[3];
        }
    }
    EXPECT_EQ(*end_kind, 4u); // NoSteam
    EXPECT_TRUE(all_stored().empty());
}

} // namespace
} // namespace tarnik::app::test
