// The availability checks against loopback game server stand-ins: one ping
// per IP and one query per query address, records in batches of 64, and a
// silent port that doesn't answer. The ping is the test's own (it counts
// what it is asked and how many at once); the queries are real A2S.

#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/src/discover/probe.hpp"
#include "app/src/discover/task_result.hpp"
#include "app/tests/discover/discover_fixture.hpp"
#include "rt/tests/support/harness.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;
using rt::testing::test_runtime;

struct Probes : ::testing::Test {
    std::shared_ptr<rt::testing::ManualClock> clock = std::make_shared<rt::testing::ManualClock>();
    rt::Receiver<DiscoverCommand> reply;
    std::optional<rt::WatchSender<ProbeTargets>> targets;
    std::future<void> task;
    std::mutex m;
    std::map<std::string, int> pinged;
    std::atomic<int> in_flight{0};
    std::atomic<int> most_in_flight{0};

    void start(std::vector<ProbeTarget> list) {
        auto [tx, rx] = rt::channel<DiscoverCommand>();
        reply = std::move(rx);
        auto [wtx, wrx] =
            rt::watch<ProbeTargets>(std::make_shared<const std::vector<ProbeTarget>>());
        ProbeSetup setup{a2s::new_querier(a2s::QuerierConfig{300ms, 32, 0}), std::move(wrx),
                         std::move(tx)};
        setup.clock = clock;
        setup.ping = [this](const boost::asio::ip::address& ip,
                            std::chrono::milliseconds) -> std::optional<std::uint32_t> {
            const int now = ++in_flight;
            for (int seen = most_in_flight;
                 now > seen && !most_in_flight.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(20ms);
            --in_flight;
            std::lock_guard lk(m);
            ++pinged[ip.to_string()];
            return 7;
        };
        targets = std::move(wtx);
        task =
            boost::asio::co_spawn(test_runtime().make_strand(),
                                  discover_probe_task(std::move(setup)), boost::asio::use_future);
        targets->send(std::make_shared<const std::vector<ProbeTarget>>(std::move(list)));
    }
    ~Probes() override {
        targets.reset();
        clock->advance(61s);
        if (task.valid())
            task.wait();
    }
    // The batches of one pass, until `entries` records have come.
    std::vector<ProbeBatch> batches(std::size_t entries) {
        std::vector<ProbeBatch> out;
        std::size_t got = 0;
        eventually([&] {
            while (auto c = reply.try_receive()) {
                auto& r = *std::get<discover_cmd::TaskResult>(c->messages()).result;
                auto& batch = std::get<discover_result::ProbeResults>(r.value).batch;
                got += batch.size();
                out.push_back(std::move(batch));
            }
            return got >= entries;
        });
        return out;
    }
};

TEST_F(Probes, ListingsOnOneAddressShareAPingAndAQuery) {
    a2s::testing::ServerScript script;
    a2s::testing::InfoFields info;
    info.players = 33;
    info.keywords = "battleye,lqs3,14:27";
    script.info = a2s::testing::info_reply(info);
    a2s::testing::UdpStandIn server(a2s::testing::scripted_server(script));
    const auto silent = a2s::testing::closed_udp_port();
    start({{"127.0.0.1", 1, server.port()},
           {"127.0.0.1", 2, server.port()},
           {"127.0.0.1", 3, silent}});
    // The one ping gives each of the three listings a record, the two
    // queries two and one.
    const auto got = batches(6);
    ProbeBatch all;
    for (const auto& b : got)
        all.insert(all.end(), b.begin(), b.end());
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(server.requests(), 1u) << "one query for the two listings on one address";
    EXPECT_EQ(pinged["127.0.0.1"], 1);
    std::map<std::int64_t, ListingProbe> last;
    for (const auto& [id, p] : all)
        last[id] = p;
    EXPECT_EQ(last[1].answering, Answering::Yes);
    EXPECT_EQ(last[1].players, 33);
    EXPECT_EQ(last[1].queue, 3);
    EXPECT_EQ(last[1].ping, 7u);
    EXPECT_EQ(last[2], last[1]);
    EXPECT_EQ(last[3].answering, Answering::No) << "a silent port doesn't answer";
    EXPECT_EQ(last[3].ping, 7u);
    EXPECT_FALSE(last[3].answered_at);
}

TEST_F(Probes, AHundredResultsComeAs64ThenTheRest) {
    std::vector<ProbeTarget> list;
    const auto closed = a2s::testing::closed_udp_port();
    for (int i = 1; i <= 50; ++i)
        list.push_back({"127.0.0." + std::to_string(i), i, closed});
    start(std::move(list));
    const auto got = batches(100);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].size(), 64u);
    EXPECT_EQ(got[1].size(), 36u);
    std::lock_guard lk(m);
    EXPECT_EQ(pinged.size(), 50u);
    EXPECT_LE(most_in_flight.load(), 16) << "at most 16 pings at once";
    EXPECT_GT(most_in_flight.load(), 1);
}

TEST_F(Probes, ANewListStartsAPassAtOnceAndNoneWaitsForAMinute) {
    const auto closed = a2s::testing::closed_udp_port();
    start({{"127.0.0.1", 1, closed}});
    ASSERT_EQ(batches(2).size(), 1u);
    // Nothing more until a minute has gone or the list is replaced.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(reply.try_receive());
    targets->send(std::make_shared<const std::vector<ProbeTarget>>(
        std::vector<ProbeTarget>{{"127.0.0.2", 2, closed}}));
    const auto next = batches(2);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0][0].first, 2);
    // A minute on, the next pass (the clock moves until the task waits on it).
    std::vector<ProbeBatch> again;
    for (int i = 0; i < 50 && again.empty(); ++i) {
        clock->advance(60s);
        eventually([&] { return !(again = batches(2)).empty(); }, 100ms);
    }
    EXPECT_EQ(again.size(), 1u);
}

} // namespace
} // namespace tarnik::app::test
