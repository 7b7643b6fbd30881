// Refreshing 1,000 servers against a loopback stand-in that answers every
// request after a fixed delay. With the querier's bound of 32 exchanges in
// flight, the ideal is ceil(1000 / 32) rounds of one delay each; the
// benchmark prints the wall time as a ratio to that ideal; the target is a
// ratio of at most 1.5, and a run where a server didn't answer says nothing.

#include "a2s/src/querier.hpp"
#include "a2s/src/task_group.hpp"
#include "a2s/tests/support/harness.hpp"
#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/src/refresh/refresh.hpp"
#include "db/src/servers_edit.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/bench/verdict.hpp"
#include "rt/tests/support/manual_clock.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <random>

using namespace tarnik;
using namespace tarnik::a2s;
using namespace tarnik::a2s::testing;
using namespace tarnik::app;
using tarnik::rt::testing::ManualClock;
using namespace std::chrono_literals;
namespace asio = boost::asio;

namespace {

constexpr std::size_t servers = 1000;
constexpr auto delay = 25ms;

double ideal_ms(std::size_t bound) {
    const auto rounds = (servers + bound - 1) / bound;
    return static_cast<double>(rounds) * static_cast<double>(delay.count());
}

// The slowest of a benchmark's runs against the time of its rounds alone.
void report(benchmark::State& state, const char* what, double worst_wall_ms, std::size_t bound) {
    const double ratio = worst_wall_ms / ideal_ms(bound);
    state.counters["wall_ms"] = worst_wall_ms;
    state.counters["ratio"] = ratio;
    tarnik::bench::keep({.what = fmt::format("{}, {} servers: the slowest run against ceil({} / "
                                             "{}) x {} ms",
                                             what, servers, servers, bound, delay.count()),
                         .value = ratio,
                         .target = tarnik::bench::at_most(1.5),
                         .unit = "x",
                         .decimals = 3,
                         .detail = fmt::format("{:.0f} ms", worst_wall_ms)});
}

DayzBlock one_mod() {
    DayzBlock b;
    b.mods = {{1, 2, "m"}};
    return b;
}

// The refresher's shape without the store: INFO of every server, at most 64
// steps at once, through one querier.
asio::awaitable<std::size_t> query_all(Querier q, SocketAddr at) {
    auto ex = co_await asio::this_coro::executor;
    rt::CancelToken token;
    TaskGroup<Queried<InfoReply>> steps(ex, token);
    std::size_t next = 0, answered = 0;
    const auto start_more = [&] {
        for (; next < servers && steps.running() < 64; ++next)
            steps.spawn(next, query_info(q, at, steps.token()));
    };
    start_more();
    while (auto done = co_await steps.next()) {
        start_more();
        if (done->value && *done->value)
            ++answered;
    }
    co_return answered;
}

void BM_QueryThousandServers(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    rt::Runtime& rt = test_runtime();
    UdpStandIn server(scripted_server({.info = info_reply(), .delay = delay}));
    const auto q = new_querier({});
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto answered = run(rt, query_all(q, server.addr()));
        const std::chrono::duration<double, std::milli> wall =
            std::chrono::steady_clock::now() - t0;
        if (answered != servers) {
            state.SkipWithError("not every server answered");
            return;
        }
        worst = std::max(worst, wall.count());
    }
    report(state, "querier", worst, q.config().concurrency);
}
BENCHMARK(BM_QueryThousandServers)->Iterations(3)->Unit(benchmark::kMillisecond);

// A whole timed pass of the refresher over 1,000 saved servers whose mod
// lists are fresh (INFO only), with the store's read and batch write.
void BM_RefreshPassOfThousandServers(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    rt::Runtime& rt = test_runtime();
    UdpStandIn server(scripted_server({.info = info_reply(),
                                       .rules = rules_reply({}, one_mod()),
                                       .challenge_rules = false,
                                       .delay = delay}));
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("tarnik-bench-{}", rd());
    std::filesystem::create_directories(dir);
    auto db = run(rt, db::open_database_service(dir / "client.db", 2));
    if (!db) {
        state.SkipWithError("the database couldn't be opened");
        return;
    }
    for (std::size_t i = 0; i < servers; ++i)
        (void)run(rt, db::add_server(*db, {"127.0.0.1", static_cast<std::uint16_t>(2302 + i),
                                           server.port(), "bench", db::NameSource::Server,
                                           std::nullopt}));
    auto clock = std::make_shared<ManualClock>();
    auto [req_tx, req_rx] = rt::channel<RefreshRequest>();
    auto [feed_tx, feed_rx] = rt::channel<RefreshFeed>();
    rt::CancelToken shutdown;
    const auto q = new_querier({});
    QueryServices services;
    services.querier = q;
    // A server that misses a reply sends the refresher to Steam's Web API
    // for its query port: that stays on loopback too.
    net::testing::WebStandIn web([](const net::testing::WebRequest&) {
        return net::testing::WebReply::ok(R"({"response":{"success":true,"servers":[]}})");
    });
    net::HttpConfig http;
    http.ca_file = web.ca_file();
    services.http = net::HttpClient(std::move(http));
    services.steam_web_api = web.base();
    auto task = asio::co_spawn(
        rt.make_strand(),
        refresh_task({60s, *db, services, std::move(req_rx), std::move(feed_tx), shutdown, clock,
                      // The most a user can choose, more than the querier's bound.
                      50}),
        asio::use_future);
    // The servers that answered in the pass.
    const auto pass_end = [&] {
        std::size_t answered = 0;
        for (;;) {
            auto m = feed_rx.receive_blocking();
            if (!m || std::holds_alternative<NextRefreshAt>(*m))
                return answered;
            if (const auto* r = std::get_if<ServerRefreshed>(&*m))
                answered += r->outcome.status == RefreshStatus::Answered;
        }
    };
    pass_end(); // the first pass also reads every mod list
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        clock->advance(60s);
        const auto answered = pass_end();
        const std::chrono::duration<double, std::milli> wall =
            std::chrono::steady_clock::now() - t0;
        if (answered != servers) {
            state.SkipWithError("not every server answered in the pass");
            break;
        }
        worst = std::max(worst, wall.count());
    }
    if (worst > 0)
        report(state, "refresh pass", worst, q.config().concurrency);
    shutdown.cancel();
    task.get();
    run(rt, db::stop_database_service(*db));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RefreshPassOfThousandServers)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

TARNIK_BENCHMARK_MAIN();
