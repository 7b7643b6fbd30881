#include "a2s/src/resolve.hpp"
#include "a2s/tests/support/harness.hpp"
#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "net/tests/support/web_stand_in.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::a2s;
using namespace tarnik::a2s::testing;
using namespace tarnik::net::testing;
using namespace std::chrono_literals;

namespace {

// A DayZ server stand-in that says it serves `game_port`, on 127.0.0.1
// unless given another address.
std::unique_ptr<UdpStandIn>
dayz_at(std::optional<std::uint16_t> game_port, std::uint16_t port = 0,
        boost::asio::ip::address_v4 at = boost::asio::ip::address_v4::loopback()) {
    InfoFields f;
    f.game_port = game_port;
    f.name = fmt::format("server for {}", game_port.value_or(0));
    return std::make_unique<UdpStandIn>(scripted_server({.info = info_reply(f)}), at, port);
}

std::string row(std::uint32_t app, std::uint16_t game_port, const std::string& addr) {
    return fmt::format(R"({{"addr":"{}","gameport":{},"steamid":"90000000000000001","appid":{}}})",
                       addr, game_port, app);
}

std::string listing(const std::vector<std::string>& rows) {
    return fmt::format(R"({{"response":{{"success":true,"servers":[{}]}}}})", fmt::join(rows, ","));
}

std::string local(const UdpStandIn& s) {
    return fmt::format("127.0.0.1:{}", s.port());
}

class ResolveTest : public ::testing::Test {
protected:
    rt::Runtime& rt = test_runtime();

    QueryServices services(const WebStandIn& web) {
        QueryServices s;
        QuerierConfig q;
        q.timeout = 300ms;
        s.querier = new_querier(q);
        s.http = client_trusting(web.ca_file());
        s.steam_web_api = web.base() + "/";
        return s;
    }

    Result<std::vector<QueryPortAnswer>, QueryPortError>
    resolve(const QueryServices& s, std::string host, std::optional<std::uint16_t> game_port,
            rt::CancelToken token = {}) {
        return run(rt, resolve_query_port(s, std::move(token), std::move(host), game_port));
    }
};

} // namespace

TEST(GuessQueryPorts, TriesTheUsualNeighboursThenSteamsDefaults) {
    using V = std::vector<std::uint16_t>;
    EXPECT_EQ(guess_query_ports(2302),
              (V{2303, 2302, 2304, 2305, 2306, 2307, 2308, 2309, 2310, 2311, 2312, 27016, 27015}));
    EXPECT_EQ(guess_query_ports(27015),
              (V{27016, 27015, 27017, 27018, 27019, 27020, 27021, 27022, 27023, 27024, 27025}));
    EXPECT_EQ(guess_query_ports(65535), (V{65535, 27016, 27015}));
    EXPECT_EQ(guess_query_ports(0), (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 27016, 27015}));
}

TEST(SteamList, ReadsRowsAndDropsThoseWithoutAUsableAddress) {
    auto rows = parse_servers_at_address(
        R"({"response":{"success":true,"servers":[
            {"addr":"1.2.3.4:27016","gameport":2302,"steamid":"+90000000000000001","appid":221100,"x":1},
            {"addr":"[2001:db8::1]:27017","steamid":null},
            {"addr":"1.2.3.4","gameport":2302,"appid":221100},
            {"addr":"dayz.example.org:27016","gameport":2302,"appid":221100},
            {"addr":"1.2.3.4:99999","gameport":2302,"appid":221100},
            {"addr":"1.2.3.4:27018","steamid":"abc","gameport":65535,"appid":4294967295}]}})");
    ASSERT_TRUE(rows) << rows.error().display();
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].addr.to_string(), "1.2.3.4:27016");
    EXPECT_EQ((*rows)[0].game_port, 2302);
    EXPECT_EQ((*rows)[0].app_id, 221100u);
    EXPECT_EQ((*rows)[0].steam_id, 90000000000000001ull);
    EXPECT_EQ((*rows)[1].addr.to_string(), "[2001:db8::1]:27017");
    EXPECT_EQ((*rows)[1].game_port, 0);
    EXPECT_FALSE((*rows)[1].steam_id);
    EXPECT_FALSE((*rows)[2].steam_id);
    EXPECT_EQ((*rows)[2].app_id, 4294967295u);

    EXPECT_TRUE(parse_servers_at_address(R"({"response":{"success":true}})")->empty());
}

TEST(SteamList, UnreadableRepliesSayWhatWasExpected) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "invalid type: sequence, expected struct Envelope"},
        {R"({})", "missing field `response`"},
        {R"({"response":[]})", "invalid type: sequence, expected struct Body"},
        {R"({"response":{}})", "missing field `success`"},
        {R"({"response":{"success":"yes"}})", "invalid type: string \"yes\", expected a boolean"},
        {R"({"response":{"success":true,"servers":{}}})", "invalid type: map, expected a sequence"},
        {R"({"response":{"success":true,"servers":[1]}})",
         "invalid type: integer `1`, expected struct Row"},
        {R"({"response":{"success":true,"servers":[{"gameport":1}]}})", "missing field `addr`"},
        {R"({"response":{"success":true,"servers":[{"addr":5}]}})",
         "invalid type: integer `5`, expected a string"},
        {R"({"response":{"success":false,"servers":[{"addr":"1.2.3.4:1","gameport":70000}]}})",
         "invalid value: integer `70000`, expected u16"},
    };
    for (auto [body, text] : cases) {
        auto r = parse_servers_at_address(body);
        ASSERT_FALSE(r) << body;
        EXPECT_EQ(r.error().kind, SteamListError::Kind::Unreadable) << body;
        EXPECT_EQ(r.error().display(), std::string("Steam's server list was unreadable: ") + text);
    }
    auto bad_json = parse_servers_at_address("{");
    ASSERT_FALSE(bad_json);
    EXPECT_EQ(bad_json.error().kind, SteamListError::Kind::Unreadable);
    auto failure = parse_servers_at_address(R"({"response":{"success":false}})");
    EXPECT_EQ(failure.error().display(), "Steam's server list reported a failure");
}

TEST(Lookup, UsesIpLiteralsAsTheyAreAndPrefersIpv4) {
    rt::Runtime& rt = test_runtime();
    auto literal = run(rt, lookup_server_host("::1", 2302));
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->to_string(), "[::1]:2302");
    auto named = run(rt, lookup_server_host("localhost", 2402));
    ASSERT_TRUE(named) << named.error();
    EXPECT_EQ(named->to_string(), "127.0.0.1:2402");

    using boost::asio::ip::make_address;
    EXPECT_EQ(prefer_ipv4({make_address("::1"), make_address("10.0.0.1")}),
              make_address("10.0.0.1"));
    EXPECT_EQ(prefer_ipv4({make_address("::2"), make_address("::1")}), make_address("::2"));
    EXPECT_FALSE(prefer_ipv4({}));
}

TEST_F(ResolveTest, KeepsEveryListedDayzServerThatConfirmsItsGamePort) {
    auto a = dayz_at(2302), b = dayz_at(2402), c = dayz_at(2502), other_game = dayz_at(2602);
    auto silent = std::make_unique<UdpStandIn>([](ByteView) { return std::vector<Datagram>{}; });
    WebStandIn web([&](const WebRequest&) {
        return WebReply{200,
                        listing({row(221100, 2502, local(*c)), row(221100, 2302, local(*a)),
                                 row(440, 2602, local(*other_game)), row(1024020, 2402, local(*b)),
                                 row(221100, 2302, local(*a)), row(221100, 2702, local(*silent)),
                                 row(221100, 2302, "dayz.example.org:27016")})};
    });
    const auto s = services(web);
    auto r = resolve(s, "127.0.0.1", std::nullopt);
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->size(), 3u);
    EXPECT_EQ((*r)[0].addr, a->addr());
    EXPECT_EQ((*r)[0].info.name, "server for 2302");
    EXPECT_EQ((*r)[1].addr, b->addr());
    EXPECT_EQ((*r)[2].addr, c->addr());
    EXPECT_EQ(a->requests(), 1u) << "identical rows make one probe";
    EXPECT_EQ(other_game->requests(), 0u) << "another game's server is not asked";
    EXPECT_EQ(web.field_values("addr"), std::vector<std::string>{"127.0.0.1"});
}

TEST_F(ResolveTest, ForOneGamePortTheLowestAnsweringQueryPortWins) {
    LogCapture log("tarnik_a2s::resolve");
    auto first = dayz_at(2302), second = dayz_at(2302), liar = dayz_at(2402),
         elsewhere = dayz_at(2602);
    WebStandIn web([&](const WebRequest&) {
        return WebReply{
            200, listing({row(221100, 2302, local(*first)), row(221100, 2302, local(*second)),
                          row(221100, 2302, local(*liar)), row(221100, 2602, local(*elsewhere))})};
    });
    const auto s = services(web);
    auto r = resolve(s, "localhost", 2302);
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].addr.port, std::min(first->port(), second->port()));
    EXPECT_EQ(elsewhere->requests(), 0u);
    EXPECT_EQ(log.count(fmt::format("a server answered for another game port addr={} "
                                    "game_port=2302 answered_for=2402",
                                    local(*liar))),
              1u);
}

TEST_F(ResolveTest, FailsWithTheStepThatFailed) {
    auto liar = dayz_at(2402);
    auto no_port = dayz_at(std::nullopt);
    struct Case {
        WebReply reply;
        std::string text;
    } cases[] = {
        {{200, listing({row(221100, 2302, local(*liar)), row(221100, 2302, local(*no_port))})},
         "Steam lists no DayZ server there that answers"},
        {{200, R"({"response":{"success":true}})"},
         "Steam lists no DayZ server there that answers"},
        {{200, R"({"response":{"success":false}})"},
         "Steam's server list couldn't be read: Steam's server list reported a failure"},
        {{200, R"({"response":{}})"},
         "Steam's server list couldn't be read: Steam's server list "
         "was unreadable: missing field `success`"},
        {{503, "busy"},
         "Steam's server list couldn't be read: Steam's server list couldn't be fetched: HTTP 503"},
    };
    for (const auto& c : cases) {
        WebStandIn web([&](const WebRequest&) { return c.reply; });
        auto r = resolve(services(web), "127.0.0.1", 2302);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().display(), c.text);
    }
}

TEST_F(ResolveTest, RefusesAWebServerItCannotTrust) {
    WebStandIn web([](const WebRequest&) { return WebReply{200, listing({})}; });
    TestCertificates strangers; // an authority that never signed the stand-in's certificate
    auto s = services(web);
    s.http = client_trusting(strangers.ca_file.string());
    s.steam_list_timeout = 60s;
    auto r = resolve(s, "127.0.0.1", 2302);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, QueryPortError::Kind::SteamList);
    EXPECT_EQ(r.error().steam.kind, SteamListError::Kind::Fetch) << r.error().display();
    EXPECT_TRUE(web.field_values("addr").empty());
}

TEST_F(ResolveTest, TimeLimitsAndCancellationEndTheSearch) {
    WebStandIn web([](const WebRequest&) { return WebReply::nothing(); });
    auto s = services(web);
    s.steam_list_timeout = 100ms;
    auto slow_list = resolve(s, "127.0.0.1", 2302);
    ASSERT_FALSE(slow_list);
    EXPECT_EQ(slow_list.error().display(),
              "Steam's server list couldn't be read: Steam's server list didn't answer in time");

    s.steam_list_timeout = 5000ms;
    s.resolve_timeout = 100ms;
    auto slow_all = resolve(s, "127.0.0.1", 2302);
    ASSERT_FALSE(slow_all);
    EXPECT_EQ(slow_all.error().kind, QueryPortError::Kind::Resolve);
    EXPECT_EQ(slow_all.error().display(), "resolution ran out of time");

    rt::CancelToken token;
    token.cancel();
    auto cancelled = resolve(s, "127.0.0.1", 2302, token);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().resolve.kind, ResolveError::Kind::Cancelled);
}

TEST(ErrorTexts, NestAsTheUserReadsThem) {
    auto no_port = ResolveError::make(ResolveError::Kind::NoQueryPort);
    EXPECT_EQ(no_port.display(), "no query port answered");
    no_port.steam = SteamListError::make(SteamListError::Kind::Timeout);
    EXPECT_EQ(no_port.display(),
              "no query port answered (Steam's server list didn't answer in time)");
    EXPECT_EQ(ResolveError::lookup_failed("no address for the host").display(),
              "the address couldn't be looked up: no address for the host");
    EXPECT_EQ(QueryPortError::resolving(ResolveError::lookup_failed("x")).display(),
              "the address couldn't be looked up: x");
}

// On this process's own loopback address: the guessed ports there are
// served only by the test's stand-ins.
TEST(ProbeQueryPort, TriesTheGuessedPortsInOrder) {
    rt::Runtime& rt = test_runtime();
    QuerierConfig cfg;
    cfg.timeout = 300ms;
    const auto q = new_querier(cfg);
    const auto here = own_loopback();
    std::unique_ptr<UdpStandIn> wrong, broken, right;
    try {
        wrong = dayz_at(49999, 40001, here);
        broken = std::make_unique<UdpStandIn>(
            [](ByteView) { return std::vector<Datagram>{{reply_head(0x6D).bytes}}; }, here, 40002);
        right = dayz_at(std::nullopt, 40003, here);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "the fixed test ports 40001 to 40003 are taken: " << e.what();
    }
    auto found = run(rt, probe_query_port(q, here.to_string(), 40000));
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->query_port, 40003);
    EXPECT_EQ(found->name, "server for 0");
    EXPECT_EQ(found->map, "chernarusplus");
    EXPECT_EQ(wrong->requests(), 1u);
    EXPECT_EQ(broken->requests(), 1u);

    auto none = run(rt, probe_query_port(q, here.to_string(), 40100));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "40101, 40100, 40102, 40103, 40104, 40105, 40106, 40107, 40108, "
                            "40109, 40110, 27016, 27015");
}
