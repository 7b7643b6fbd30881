/*
 * Runs refresh_task as a whole against a real database, local UDP servers and a local web server
 * in place of Steam's list. A test adds servers, calls start(), then sends RefreshRequest messages
 * and reads the feed, where a pass appears as PassStarted, one ServerRefreshed per server and
 * NextRefreshAt. Timed passes follow a manual clock that the tests advance, while query timeouts
 * run in real time. Results are checked both in the feed and in the database.
 */
#include "a2s/tests/support/harness.hpp"
#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/src/refresh/refresh.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_mods.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/tests/support/manual_clock.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <random>
#include <thread>

using namespace tarnik;
using namespace tarnik::a2s;
using namespace tarnik::a2s::testing;
using namespace tarnik::app;
using tarnik::rt::testing::ManualClock;
using namespace tarnik::net::testing;
using namespace std::chrono_literals;

namespace {

// The third id is above the largest signed 64-bit number, so of these four mods three are expected
// to reach the outcome and the database.
DayzBlock three_mods() {
    DayzBlock b;
    b.dlc = {{0, 7}};
    b.mods = {{11, 1559212036, "CF"},
              {22, 2545327648ull, "Dabs Framework"},
              {33, 0x8000000000000001ull, "too large an id"},
              {44, 1828439124, "VPPAdminTools"}};
    b.keys = {"cf", "dabs"};
    return b;
}

// The servers' address, this process's own: a server whose query port is
// silent is probed around its game port, and on 127.0.0.1 whatever another
// program serves there would answer for it.
const std::string refresh_host = own_loopback_host();

// A DayZ server whose answers the test can change, hold back or count; at
// `refresh_host` unless given another address.
class TestServer {
public:
    explicit TestServer(std::uint16_t game_port, std::uint16_t port = 0,
                        boost::asio::ip::address_v4 at = own_loopback())
        : info_(info_for(game_port)),
          server_(
              [this](ByteView req) {
                  // The lock is given up while waiting and held again while the reply is built, so
                  // answer_with can't change info_ halfway through.
                  std::unique_lock lk(mutex_);
                  cv_.wait(lk, [&] { return open_; });
                  // A RULES request that answers the challenge: one fetch.
                  if (req.size() == 9 && req[4] == 0x56 && req[5] != 0xFF)
                      ++rules_asked_;
                  return scripted_server({.info = info_,
                                          .rules = rules_reply({}, three_mods()),
                                          .split_payload = 300})(req);
              },
              at, port) {}

    static Bytes info_for(std::uint16_t game_port) {
        InfoFields f;
        f.game_port = game_port;
        return info_reply(f);
    }
    SocketAddr addr() const { return server_.addr(); }
    std::uint16_t port() const { return server_.port(); }
    std::size_t requests() const { return server_.requests(); }
    // Counts mod list fetches, not packets: the opening request, whose challenge bytes are 0xFF,
    // is left out, so one fetch of two requests counts once.
    std::size_t rules_asked() const {
        std::lock_guard lk(mutex_);
        return rules_asked_;
    }
    // Takes effect with the next reply; a request now waiting in hold() gets the new bytes as
    // well.
    void answer_with(Bytes info) {
        std::lock_guard lk(mutex_);
        info_ = std::move(info);
    }
    // While held, requests wait unanswered.
    void hold(bool held) {
        {
            std::lock_guard lk(mutex_);
            open_ = !held;
        }
        // Wakes every waiting handler; each checks open_ again, so calling this with held set to
        // true does no harm.
        cv_.notify_all();
    }
    // A handler may still be waiting when a test ends early. It has to be let go before cv_ and
    // mutex_ are destroyed.
    ~TestServer() { hold(false); }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = true;
    std::size_t rules_asked_ = 0;
    Bytes info_;
    // Declared last because its handler uses the members above: they exist before the first
    // request can arrive, and this is destroyed before them.
    UdpStandIn server_;
};

class RefreshTest : public ::testing::Test {
protected:
    rt::Runtime& rt = test_runtime();
    std::filesystem::path dir;
    db::DatabaseService db;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Guards listing, which the web server's handler reads while a test may be replacing it.
    std::mutex listing_mutex;
    std::string listing = R"({"response":{"success":true,"servers":[]}})";
    WebStandIn web{[this](const WebRequest&) {
        std::lock_guard lk(listing_mutex);
        return WebReply{200, listing};
    }};
    // The test's ends of the two channels; start() hands the other ends to the task. Resetting
    // this sender is how a test tells the task that nobody will ask any more.
    rt::Sender<RefreshRequest> requests;
    rt::Receiver<RefreshFeed> feed;
    rt::CancelToken shutdown;
    // Empty until start() is called, which is why TearDown checks it.
    std::optional<std::future<void>> task;

    void SetUp() override {
        std::random_device rd;
        // The random number keeps runs at the same time from sharing a database.
        dir = std::filesystem::temp_directory_path() / fmt::format("tarnik-refresh-{}", rd());
        std::filesystem::create_directories(dir);
        auto opened = run(rt, db::open_database_service(dir / "client.db", 1));
        ASSERT_TRUE(opened) << opened.error().display();
        db = std::move(*opened);
    }

    void TearDown() override {
        // The order matters: cancel the task, wait for it to finish, stop the database it uses,
        // then delete the files. get() also rethrows an exception that ended the task, so such a
        // failure isn't lost.
        shutdown.cancel();
        if (task)
            task->get();
        run(rt, db::stop_database_service(db));
        std::filesystem::remove_all(dir);
    }

    void set_listing(std::string body) {
        std::lock_guard lk(listing_mutex);
        listing = std::move(body);
    }

    // Saves a server and returns its id. The first pass begins as soon as the task starts, so
    // servers meant for it have to be added before start().
    std::int64_t add(const std::string& address, std::uint16_t game_port,
                     std::uint16_t query_port) {
        auto id = run(rt, db::add_server(db, {address, game_port, query_port, "saved name",
                                              db::NameSource::Server, std::nullopt}));
        EXPECT_TRUE(id) << id.error().display();
        return *id;
    }

    // `query_timeout` bounds each attempt at a server: a silent server's step
    // lasts it, twice over with the retry.
    void start(std::chrono::seconds interval = 60s, std::size_t at_once = 10,
               std::chrono::milliseconds query_timeout = 400ms) {
        QueryServices s;
        QuerierConfig q;
        q.timeout = query_timeout;
        s.querier = new_querier(q);
        s.http = client_trusting(web.ca_file());
        s.steam_web_api = web.base();
        s.steam_list_timeout = 3s;
        s.resolve_timeout = 6s;
        auto [req_tx, req_rx] = rt::channel<RefreshRequest>();
        auto [feed_tx, feed_rx] = rt::channel<RefreshFeed>();
        requests = std::move(req_tx);
        feed = std::move(feed_rx);
        // use_future turns the coroutine's end into a future that the test's thread can wait on.
        // The token and the clock are shared with the task, so cancelling or advancing them here
        // reaches it.
        task = boost::asio::co_spawn(rt.make_strand(),
                                     refresh_task({interval, db, std::move(s), std::move(req_rx),
                                                   std::move(feed_tx), shutdown, clock, at_once}),
                                     boost::asio::use_future);
    }

    // The refresher's next message (waiting a bounded time for it).
    RefreshFeed next() {
        // 5000 tries of 2 ms make about ten seconds. After that it throws, so a missing message
        // fails the test instead of hanging it.
        for (int i = 0; i < 5000; ++i) {
            if (auto m = feed.try_receive())
                return std::move(*m);
            std::this_thread::sleep_for(2ms);
        }
        throw std::runtime_error("the refresher sent nothing");
    }
    template <class M>
    M next_as() {
        // A message of another kind is an error, not something to skip, so reading by type also
        // checks the order of the feed.
        auto m = next();
        if (!std::holds_alternative<M>(m))
            throw std::runtime_error(fmt::format("another message came: {}", m.index()));
        return std::get<M>(std::move(m));
    }
    // A whole pass: its start, one outcome per server (by id), its end.
    struct Pass {
        PassStarted started;
        std::map<std::int64_t, QueryOutcome> outcomes;
        NextRefreshAt next;
    };
    Pass pass() {
        Pass p;
        p.started = next_as<PassStarted>();
        // Outcomes may come in any order, so they are filed by id. For a pass of no servers the
        // loop doesn't run and NextRefreshAt follows directly.
        for (std::size_t i = 0; i < p.started.server_ids.size(); ++i) {
            auto o = next_as<ServerRefreshed>().outcome;
            p.outcomes[o.server_id] = std::move(o);
        }
        p.next = next_as<NextRefreshAt>();
        return p;
    }

    // Reads the database afresh, so it shows what was really saved rather than what the feed
    // reported.
    db::SavedServer stored(std::int64_t id) {
        auto all = run(rt, db::load_saved_servers(db));
        EXPECT_TRUE(all);
        for (auto& s : *all)
            if (s.id == id)
                return s;
        throw std::runtime_error("no such server");
    }
};

// The doubled braces are fmt's escapes for single ones. With game port 2302 and query port 27016,
// the entry has "addr" ending in ":27016" and "gameport" 2302.
std::string listed(std::uint16_t game_port, std::uint16_t query_port) {
    return fmt::format(R"({{"response":{{"success":true,"servers":[{{"addr":"{}:{}",)"
                       R"("gameport":{},"appid":221100}}]}}}})",
                       refresh_host, query_port, game_port);
}

} // namespace

TEST_F(RefreshTest, TheFirstPassRunsAtOnceAndIsStoredInOneBatch) {
    LogCapture log("tarnik_a2s::resolve");
    TestServer answering(2302);
    // This port is open but sends nothing back, so the query has to run into its timeout.
    UdpStandIn silent([](ByteView) { return std::vector<Datagram>{}; }, own_loopback());
    const auto a = add(refresh_host, 2302, answering.port());
    const auto b = add(refresh_host, 40300, silent.port());
    start();

    const auto p = pass();
    EXPECT_EQ(p.started.server_ids, (std::vector<std::int64_t>{a, b}));
    EXPECT_FALSE(p.started.manual);
    const auto& oa = p.outcomes.at(a);
    EXPECT_EQ(oa.status, RefreshStatus::Answered);
    ASSERT_TRUE(oa.answer);
    EXPECT_EQ(oa.answer->map, "chernarusplus");
    EXPECT_EQ(oa.answer->server_time, "14:27");
    EXPECT_EQ(oa.answer->time_acceleration, 4.0);
    EXPECT_EQ(oa.answer->required_dlc_flags, 1);
    EXPECT_TRUE(oa.query_ms);
    EXPECT_EQ(oa.queried_at, clock->unix_ms());
    ASSERT_TRUE(oa.mods);
    EXPECT_EQ(oa.mods->size(), 3u) << "an id beyond a signed 64-bit number is left out";
    // The mod's first number, 44, comes through as the last field of the outcome.
    EXPECT_EQ((*oa.mods)[2], (OutcomeMod{1828439124, "VPPAdminTools", 44}));
    EXPECT_EQ(oa.keys, (std::vector<std::string>{"cf", "dabs"}));

    const auto& ob = p.outcomes.at(b);
    EXPECT_EQ(ob.status, RefreshStatus::NotResponding);
    EXPECT_FALSE(ob.answer);
    EXPECT_FALSE(ob.query_ms);
    // One line in the log for the whole step, although the query is tried more than once.
    EXPECT_EQ(log.count("not responding host=" + refresh_host +
                        " game_port=40300 error=no query port answered"),
              1u);

    // The manual clock hasn't moved during the pass, so the next one is due exactly one interval
    // of 60,000 ms later.
    EXPECT_EQ(p.next.unix_ms, clock->unix_ms() + 60000);
    EXPECT_TRUE(p.next.rules_read);

    const auto sa = stored(a);
    EXPECT_EQ(sa.last_known.map, "chernarusplus");
    EXPECT_EQ(sa.last_known.mods_fetched_at, clock->unix_ms());
    EXPECT_EQ(sa.last_known.required_dlc_flags, 1);
    EXPECT_EQ(run(rt, db::load_server_mods(db, a))->size(), 3u);
    const auto sb = stored(b);
    // A silent server still gets the time it was asked; its map stays empty because it never gave
    // one.
    EXPECT_EQ(sb.last_known.queried_at, clock->unix_ms());
    EXPECT_FALSE(sb.last_known.map);
}

TEST_F(RefreshTest, TimedPassesLeaveFreshModListsAloneAndRequestsDoNot) {
    TestServer server(2302);
    const auto id = add(refresh_host, 2302, server.port());
    start(60s);
    pass();
    EXPECT_EQ(server.rules_asked(), 1u);

    // Far beyond the 60 s interval, so a timed pass falls due, but still too soon for the mod list
    // to be read again.
    clock->advance(30min);
    auto timed = pass();
    EXPECT_FALSE(timed.started.manual);
    EXPECT_FALSE(timed.outcomes.at(id).mods) << "read 30 minutes ago";
    EXPECT_FALSE(timed.next.rules_read);
    EXPECT_EQ(server.rules_asked(), 1u);
    // 30 minutes are 1,800,000 ms: the stored time is still that of the first pass.
    EXPECT_EQ(stored(id).last_known.mods_fetched_at, clock->unix_ms() - 30 * 60000)
        << "the stored mods stay";

    requests.send(RefreshRequest::one(id));
    auto asked = pass();
    EXPECT_TRUE(asked.started.manual);
    EXPECT_TRUE(asked.outcomes.at(id).mods) << "a pass asked for always reads the mod list";
    EXPECT_EQ(server.rules_asked(), 2u);

    // A new interval is answered with a new NextRefreshAt and no pass. 5 s is raised to 30 s,
    // while 30.5 s, sent next, is above the minimum and taken to the millisecond.
    requests.send(RefreshRequest::interval(5s));
    EXPECT_EQ(next_as<NextRefreshAt>().unix_ms, clock->unix_ms() + 30000) << "at least 30 s";
    requests.send(RefreshRequest::interval(30500ms));
    EXPECT_EQ(next_as<NextRefreshAt>().unix_ms, clock->unix_ms() + 30500);
    // Reaching the due time exactly is enough to start the pass.
    clock->advance(30500ms);
    EXPECT_FALSE(pass().started.manual);
}

TEST_F(RefreshTest, APassLongerThanTheIntervalIsFollowedAtOnce) {
    // The stand-in moves the clock on by two minutes while it answers its
    // first request.
    auto c = clock;
    // Held by a shared pointer so that copies of the handler share one flag; exchange returns
    // false just for the first request, so the clock jumps once.
    auto moved = std::make_shared<std::atomic<bool>>(false);
    UdpStandIn slow(
        [c, moved, inner = scripted_server({.info = info_reply()})](ByteView req) {
            if (!moved->exchange(true))
                c->advance(2min);
            return inner(req);
        },
        own_loopback());
    add(refresh_host, 2302, slow.port());
    start(60s);
    auto first = pass();
    // Counted from the pass's start, the next one was due after 60 s, but the clock already stands
    // at 120 s. The time reported is now, not one in the past.
    EXPECT_EQ(first.next.unix_ms, clock->unix_ms()) << "the next pass is already due";
    auto second = pass();
    EXPECT_FALSE(second.started.manual);
}

TEST_F(RefreshTest, FollowsAServerToItsNewQueryPortAtMostEvery600Seconds) {
    LogCapture log("tarnik_a2s::resolve");
    // "localhost" is 127.0.0.1: the server found by its name lives there.
    TestServer moved(2302, 0, boost::asio::ip::address_v4::loopback());
    std::unique_ptr<TestServer> guessed;
    try {
        // The query port sits two above the game port, near enough for probing to find it. It
        // can't be picked freely, so the test is skipped when another program holds it.
        guessed = std::make_unique<TestServer>(40400, 40402);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "the fixed test port 40402 is taken: " << e.what();
    }
    // All three servers are saved with query ports where nothing listens, so the first pass has to
    // look for each: one is found through the listing, one by probing, and one not at all.
    const auto by_name = add("localhost", 2302, closed_udp_port());
    const auto by_guess = add(refresh_host, 40400, closed_udp_port(own_loopback()));
    const auto gone = add(refresh_host, 40500, closed_udp_port(own_loopback()));
    // The single entry has game port 2302 and so fits the server saved as localhost, not the other
    // two.
    set_listing(listed(2302, moved.port()));
    start(60s);

    auto first = pass();
    const auto& named = first.outcomes.at(by_name);
    EXPECT_EQ(named.status, RefreshStatus::Answered);
    EXPECT_FALSE(named.query_ms) << "a step that moved the server reports no time";
    EXPECT_EQ(stored(by_name).query_port, moved.port());
    EXPECT_EQ(log.count(fmt::format("query port changed host=localhost game_port=2302 from=none "
                                    "to={} via=Listing",
                                    moved.port())),
              1u);
    EXPECT_EQ(first.outcomes.at(by_guess).status, RefreshStatus::Answered);
    EXPECT_EQ(stored(by_guess).query_port, 40402);
    EXPECT_EQ(log.count("game_port=40400 from="), 1u);
    EXPECT_EQ(log.count("to=40402 via=Probe"), 1u);
    EXPECT_EQ(first.outcomes.at(gone).status, RefreshStatus::NotResponding);
    const auto asked_web = web.field_values("addr").size();
    // One lookup for each of the three servers; the later checks compare with this count.
    EXPECT_EQ(asked_web, 3u);

    clock->advance(60s);
    auto second = pass();
    EXPECT_TRUE(second.outcomes.at(by_name).query_ms) << "asked at its new port directly";
    EXPECT_EQ(second.outcomes.at(gone).status, RefreshStatus::NotResponding);
    EXPECT_EQ(web.field_values("addr").size(), asked_web) << "no follow within 600 s";

    // Now 660 s after the first search, past the limit. The count rises by one, not three, because
    // the two servers that were found answer at their stored ports.
    clock->advance(600s);
    pass();
    EXPECT_EQ(web.field_values("addr").size(), asked_web + 1)
        << "the silent server is followed again";
}

TEST_F(RefreshTest, BadDataKeepsTheStoredAnswer) {
    TestServer server(2302);
    const auto id = add(refresh_host, 2302, server.port());
    start(60s);
    pass();
    auto cut = TestServer::info_for(2302);
    // Dropping the last three bytes leaves a reply that begins properly but ends too soon, which
    // is reported differently from silence.
    cut.resize(cut.size() - 3);
    server.answer_with(cut);
    clock->advance(60s);
    auto p = pass();
    EXPECT_EQ(p.outcomes.at(id).status, RefreshStatus::Truncated);
    EXPECT_FALSE(p.outcomes.at(id).answer);
    EXPECT_EQ(stored(id).last_known.map, "chernarusplus");
    // The time of the query moves on although the answer is refused, so the saved map is older
    // than queried_at.
    EXPECT_EQ(stored(id).last_known.queried_at, clock->unix_ms());
    EXPECT_TRUE(web.field_values("addr").empty()) << "bad data is not followed";
}

// A pass ends only once a has answered, and a answers only when the test
// lets it: every request sent while a is held reaches the refresher during
// the pass, however late the test sends it. a is held before the request
// that starts a pass (the pass may ask it at once), and its time limit lies
// beyond any wait of the test, so that no step gives up on it meanwhile.
TEST_F(RefreshTest, RequestsDuringAPassAreFoldedInAfterIt) {
    TestServer a_server(2302), b_server(2402);
    const auto a = add(refresh_host, 2302, a_server.port());
    const auto b = add(refresh_host, 2402, b_server.port());
    a_server.hold(true);
    start(60s, 10, 60s);
    EXPECT_EQ(next_as<PassStarted>().server_ids.size(), 2u);
    requests.send(RefreshRequest::one(a)); // covered by the running full pass
    a_server.hold(false);
    next_as<ServerRefreshed>();
    next_as<ServerRefreshed>();
    next_as<NextRefreshAt>();

    // Held again before the request goes out, since the pass it starts may ask a straight away.
    a_server.hold(true);
    requests.send(RefreshRequest::one(a));
    EXPECT_EQ(next_as<PassStarted>().server_ids, std::vector<std::int64_t>{a});
    requests.send(RefreshRequest::one(a)); // covered by this pass
    requests.send(RefreshRequest::one(b));
    a_server.hold(false);
    next_as<ServerRefreshed>();
    next_as<NextRefreshAt>();
    // Of the two requests sent during the pass, the one for a was covered by it, so b alone is
    // left. The follow-up counts as manual because it was asked for, not timed.
    auto folded = pass();
    EXPECT_EQ(folded.started.server_ids, std::vector<std::int64_t>{b});
    EXPECT_TRUE(folded.started.manual);
}

// "Servers asked at once" bounds a pass: a silent server's step lasts the
// query's whole timeout (400 ms), so with three at once the fourth server
// is first asked only after the first one's step has ended.
TEST_F(RefreshTest, APassAsksNoMoreServersAtOnceThanTheSettingSays) {
    std::mutex lock;
    std::vector<std::chrono::steady_clock::time_point> first_asked;
    std::vector<std::unique_ptr<UdpStandIn>> silent;
    for (int i = 0; i < 6; ++i) {
        auto asked = std::make_shared<std::atomic<bool>>(false);
        silent.push_back(std::make_unique<UdpStandIn>(
            [&, asked](ByteView) {
                // Notes a server's first request and ignores its retry, which would otherwise add
                // a second time for the same server.
                if (!asked->exchange(true)) {
                    std::lock_guard lk(lock);
                    first_asked.push_back(std::chrono::steady_clock::now());
                }
                return std::vector<Datagram>{};
            },
            own_loopback()));
        add(refresh_host, static_cast<std::uint16_t>(40400 + i), silent.back()->port());
    }
    start(60s, 3);
    const auto p = pass();
    ASSERT_EQ(p.outcomes.size(), 6u);
    std::lock_guard lk(lock);
    ASSERT_EQ(first_asked.size(), 6u);
    std::sort(first_asked.begin(), first_asked.end());
    // After sorting, the request three places later must wait for a slot to come free: with six
    // servers the pairs are 0 and 3, 1 and 4, 2 and 5. 200 ms is half the query timeout, which
    // leaves room for uneven scheduling, while servers asked together would lie much closer.
    for (std::size_t k = 0; k + 3 < first_asked.size(); ++k)
        EXPECT_GT(first_asked[k + 3] - first_asked[k], 200ms) << k;
}

TEST_F(RefreshTest, EndsWhenTheListServiceHasGone) {
    start(60s);
    auto p = pass();
    EXPECT_TRUE(p.started.server_ids.empty()) << "a pass of no servers still reports";
    // Dropping the last sender closes the request channel, and the task takes that as its end.
    requests.reset();
    ASSERT_EQ(task->wait_for(5s), std::future_status::ready);
    // Shows that the task ended because of the closed channel, not because shutdown was cancelled.
    EXPECT_FALSE(shutdown.is_cancelled());
}
