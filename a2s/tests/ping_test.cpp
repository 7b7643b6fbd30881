#include "a2s/src/icmp.hpp"
#include "a2s/src/ping.hpp"
#include "a2s/tests/support/harness.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

using namespace tarnik;
using namespace tarnik::a2s;
using namespace tarnik::a2s::testing;
using namespace std::chrono_literals;

namespace {

// Whether this process's group may open unprivileged ICMP sockets here.
bool machine_allows_ping() {
    std::ifstream f("/proc/sys/net/ipv4/ping_group_range");
    long lo = 1, hi = 0;
    f >> lo >> hi;
    const long gid = static_cast<long>(::getgid());
    return f && gid >= lo && gid <= hi;
}

struct ProbeOutput {
    int status = -1;
    std::multimap<std::string, std::string> lines;
};

// Runs the probe program under `unshare` as `how` says.
ProbeOutput run_probe(const std::string& how) {
    ProbeOutput out;
    const std::string cmd = "unshare " + how + " " TARNIK_PING_PROBE " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::istringstream in(line);
        std::string key, rest;
        in >> key;
        std::getline(in >> std::ws, rest);
        out.lines.emplace(key, rest);
    }
    out.status = ::pclose(p);
    return out;
}

// Runs the probe program in a network namespace of its own: inside a user
// namespace with the caller mapped to its root first, which an ordinary
// user can make as well as root, then plainly (CAP_SYS_ADMIN) where user
// namespaces are off. The output of the first whose set-up went well, or
// else of the last.
ProbeOutput run_probe_in_namespace() {
    ProbeOutput out;
    for (const char* how : {"--user --map-root-user --net", "--net"}) {
        out = run_probe(how);
        if (out.lines.count("setup-ok") != 0)
            break;
    }
    return out;
}

} // namespace

TEST(IcmpEcho, CarriesTheInternetChecksum) {
    const auto p = build_icmp_echo(1);
    EXPECT_EQ(p[0], 8);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[5], 0);
    EXPECT_EQ(p[6], 0);
    EXPECT_EQ(p[7], 1);
    EXPECT_EQ(std::string(p.begin() + 8, p.end()), "tarnik-ping-tarnik-ping-tarnik-p");
    // Summing a packet with its checksum in place folds to all ones.
    std::uint32_t sum = icmp_checksum(p, 0);
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    EXPECT_EQ(sum, 0xFFFFu);

    const std::uint8_t odd[] = {0x12, 0x34, 0x56};
    EXPECT_EQ(icmp_checksum(odd, 1), 0x1234u + 0x5600u + 1);
}

TEST(IcmpEcho, AcceptsOnlyTheEchoReplyToSequenceOne) {
    using B = std::vector<std::uint8_t>;
    EXPECT_TRUE(is_our_echo_reply(B{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_FALSE(is_our_echo_reply(B{0, 0, 0, 0, 0, 0, 0, 2})) << "another sequence number";
    EXPECT_FALSE(is_our_echo_reply(B{3, 3, 0, 0, 0, 0, 0, 1})) << "another message type";
    EXPECT_FALSE(is_our_echo_reply(B{0, 0, 0, 0, 0, 0, 0})) << "shorter than 8 bytes";
}

TEST(IcmpEcho, RoundTripsBecomeWholeMillisecondsOfAtLeastOne) {
    EXPECT_EQ(round_trip_ms(300us), 1u);
    EXPECT_EQ(round_trip_ms(0ns), 1u);
    EXPECT_EQ(round_trip_ms(1999us), 1u);
    EXPECT_EQ(round_trip_ms(42ms), 42u);
    EXPECT_EQ(round_trip_ms(std::chrono::hours(24 * 365 * 200)), 4294967295u);
}

TEST(Ping, Ipv6TargetsGetNoAnswerWithoutASocket) {
    auto r = icmp_ping(boost::asio::ip::make_address("::1"), 1000ms);
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
}

// The only test in this program that pings from the host's own network, so
// the once-per-process warning is still unused when it starts.
TEST(Ping, OnThisMachineEitherAnswersOrWarnsOnce) {
    LogCapture log("tarnik::ping");
    const auto lo = boost::asio::ip::make_address("127.0.0.1");
    if (machine_allows_ping()) {
        auto r = ping_address(lo, 1000ms);
        EXPECT_TRUE(r) << "loopback answers when ping is allowed";
        return;
    }
    auto refused = icmp_ping(lo, 1000ms);
    ASSERT_FALSE(refused) << "the system forbids unprivileged ICMP here";

    rt::Runtime& rt = test_runtime();
    auto [targets_tx, targets_rx] = latest<PingTargets>({{1, lo}, {2, lo}, {3, lo}});
    auto [results_tx, results_rx] = rt::channel<PingSweep>();
    rt::CancelToken shutdown;
    auto done = boost::asio::co_spawn(rt.make_strand(),
                                      ping_task(std::move(targets_rx), std::move(results_tx),
                                                shutdown, {.period = 20ms, .limit = 1000ms}),
                                      boost::asio::use_future);
    // Two sweeps: the pinger keeps going, and every server says no ping.
    for (int sweep = 0; sweep < 2; ++sweep) {
        auto results = results_rx.receive_blocking();
        ASSERT_TRUE(results);
        ASSERT_EQ(results->size(), 3u);
        for (const auto& r : *results)
            EXPECT_EQ(r.answered, 0u);
    }
    shutdown.cancel();
    done.get();
    EXPECT_EQ(log.count("ping isn't available on this PC, so every server says no ping: "), 1u);
}

TEST(PingTask, SendsNothingForNoTargetsAndEndsWhenTheListServiceHasGone) {
    rt::Runtime& rt = test_runtime();
    auto [targets_tx, targets_rx] = latest<PingTargets>({});
    auto [results_tx, results_rx] = rt::channel<PingSweep>();
    rt::CancelToken shutdown;
    auto done = boost::asio::co_spawn(
        rt.make_strand(),
        ping_task(std::move(targets_rx), std::move(results_tx), shutdown, {.period = 10ms}),
        boost::asio::use_future);
    // Empty sweeps send nothing; a new list is read at the next sweep.
    targets_tx.send({{5, boost::asio::ip::make_address("::1")}});
    auto sweep = results_rx.receive_blocking();
    ASSERT_TRUE(sweep);
    EXPECT_EQ(*sweep, (PingSweep{{5, 0, 0}}));
    results_rx.close();
    done.get(); // ends by itself after its next sweep finds nobody listening
    EXPECT_FALSE(shutdown.is_cancelled());
}

TEST(PingTask, MeasuresRealEchoRepliesInANamespaceOfItsOwn) {
    const auto out = run_probe_in_namespace();
    if (out.lines.count("setup-ok") == 0) {
        std::string said;
        for (const auto& [k, v] : out.lines)
            said += k + " " + v + "; ";
        GTEST_SKIP() << "a network namespace with ICMP allowed couldn't be made here, "
                        "neither in a user namespace of its own nor plainly: "
                     << said;
    }
    ASSERT_EQ(out.lines.count("direct-ms"), 1u) << "loopback answers inside the namespace";
    EXPECT_GE(std::stoul(out.lines.find("direct-ms")->second), 1u);
    std::map<std::string, std::string> results;
    for (auto [it, end] = out.lines.equal_range("result"); it != end; ++it) {
        std::istringstream in(it->second);
        std::string id, answered;
        in >> id >> answered;
        results[id] = answered;
    }
    EXPECT_EQ(results, (std::map<std::string, std::string>{{"7", "1"}, {"8", "0"}, {"9", "1"}}));
}
