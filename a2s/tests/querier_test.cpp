#include "a2s/src/querier.hpp"
#include "a2s/src/rules.hpp"
#include "a2s/tests/support/harness.hpp"
#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace tarnik;
using namespace tarnik::a2s;
using namespace tarnik::a2s::testing;
using namespace std::chrono_literals;
using Kind = QueryError::Kind;

namespace {

// Short limits keep the tests that wait for silence quick.
QuerierConfig quick(std::chrono::milliseconds timeout = 300ms) {
    QuerierConfig c;
    c.timeout = timeout;
    return c;
}

DayzBlock many_mods(int n) {
    DayzBlock b;
    b.dlc = {{1, 42}};
    for (int i = 0; i < n; ++i)
        b.mods.push_back({static_cast<std::uint32_t>(i * 7919), 1559212036ull + i,
                          "Mod number " + std::to_string(i)});
    b.keys = {"k1"};
    return b;
}

// Waits (bounded) until the stand-in has seen `n` requests.
bool wait_for_requests(const UdpStandIn& s, std::size_t n) {
    for (int i = 0; i < 500 && s.requests() < n; ++i)
        std::this_thread::sleep_for(2ms);
    return s.requests() >= n;
}

class QuerierTest : public ::testing::Test {
protected:
    rt::Runtime& rt = test_runtime();

    Queried<Bytes> ask(const Querier& q, SocketAddr to, QueryKind kind,
                       rt::CancelToken token = {}) {
        return run(rt, query_with_retry(q, to, kind, std::move(token)));
    }
};

} // namespace

TEST_F(QuerierTest, AnswersInfoAndRulesThroughChallengesAndSplitReplies) {
    const auto rules = rules_reply({{"dedicated", "1"}}, many_mods(60));
    ASSERT_GT(rules.size(), 1200u) << "split into several fragments";
    UdpStandIn server(scripted_server({.info = info_reply(),
                                       .rules = rules,
                                       .challenge_info = true,
                                       .challenge_rules = true,
                                       .split_payload = 400}));
    const auto q = new_querier(quick(2000ms));

    auto info = run(rt, query_info(q, server.addr(), {}));
    ASSERT_TRUE(info) << info.error().display();
    EXPECT_EQ(info->name, "Tarnik Test 1PP");
    EXPECT_EQ(info->game_port, 2302);

    auto reply = ask(q, server.addr(), QueryKind::Rules);
    ASSERT_TRUE(reply) << reply.error().display();
    EXPECT_EQ(*reply, rules);
    auto parsed = parse_a2s_rules(*reply);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->dayz.mods.size(), 60u);
    EXPECT_EQ(parsed->dayz.mods_state.kind, DayzModsState::Kind::Complete);
    EXPECT_EQ(server.requests(), 4u) << "two requests per kind: the first and the answer";
}

TEST_F(QuerierTest, ReassemblesFragmentsOutOfOrderRepeatedAndMixedWithStrangers) {
    const auto rules = rules_reply({}, many_mods(30));
    const auto parts = split_datagrams(rules, 99, 200);
    ASSERT_GE(parts.size(), 3u);
    const auto stranger = split_datagrams(info_reply(), 98, 50);
    UdpStandIn server([&](ByteView) {
        std::vector<Datagram> out;
        out.push_back({parts.back()});
        out.push_back({stranger[0]});
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            out.push_back({parts[i]});
            out.push_back({parts[0]});
        }
        return out;
    });
    auto reply = ask(new_querier(quick()), server.addr(), QueryKind::Rules);
    ASSERT_TRUE(reply) << reply.error().display();
    EXPECT_EQ(*reply, rules);
}

TEST_F(QuerierTest, SilenceIsNoAnswerAfterOneRetry) {
    LogCapture log("tarnik_a2s::querier");
    UdpStandIn silent([](ByteView) { return std::vector<Datagram>{}; });
    // A split reply that never completes is silence too.
    UdpStandIn missing(
        [](ByteView) { return std::vector<Datagram>{{split_datagrams(info_reply(), 5, 50)[0]}}; });
    for (auto* server : {&silent, &missing}) {
        auto r = ask(new_querier(quick()), server->addr(), QueryKind::Info);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, Kind::NoAnswer);
        EXPECT_EQ(r.error().display(), "no answer");
        EXPECT_EQ(server->requests(), 2u);
    }
    EXPECT_EQ(log.count("no reply; trying once more addr=127.0.0.1:"), 2u);
    EXPECT_EQ(log.count("kind=Info error=no answer"), 2u);
}

TEST_F(QuerierTest, AClosedPortIsUnreachableAndRetriedOnce) {
    LogCapture log("tarnik_a2s::querier");
    const SocketAddr closed{boost::asio::ip::address_v4::loopback(), closed_udp_port()};
    auto r = ask(new_querier(quick(5000ms)), closed, QueryKind::Info);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, Kind::PortUnreachable);
    EXPECT_EQ(r.error().display(), "nothing answers on that port");
    EXPECT_EQ(log.count("error=nothing answers on that port"), 1u);
}

TEST_F(QuerierTest, BadDataEndsTheQueryWithoutARetry) {
    struct Case {
        const char* what;
        Script script;
        std::string text;
        std::size_t requests;
    };
    std::uint8_t next = 0;
    Case cases[] = {
        {"a new challenge every time",
         [&next](ByteView) {
             ++next;
             return std::vector<Datagram>{{challenge_reply({next, 0, 0, 0})}};
         },
         "bad data: the server kept answering with a new challenge", 6},
        {"a RULES reply to INFO",
         [](ByteView) {
             return std::vector<Datagram>{{rules_reply({{"a", "b"}})}};
         },
         "bad data: unexpected reply type 0x45", 1},
        {"a short challenge",
         [](ByteView) { return std::vector<Datagram>{{reply_head(0x41).u8(1).u8(2).u8(3).bytes}}; },
         "bad data: the reply ended inside the challenge", 1},
        {"a bare header", [](ByteView) { return std::vector<Datagram>{{reply_head(0x49).bytes}}; },
         "bad data: the reply ended inside the protocol", 1},
        {"a compressed split reply",
         [](ByteView) {
             auto d = split_datagrams(info_reply(), -5, 50);
             return std::vector<Datagram>{{d[0]}};
         },
         "bad data: a compressed split reply, which isn't supported", 1},
        {"a truncated field",
         [](ByteView) {
             auto r = info_reply();
             r.resize(r.size() - 3);
             return std::vector<Datagram>{{r}};
         },
         "bad data: the reply ended inside the game ID", 1},
    };
    for (auto& c : cases) {
        UdpStandIn server(c.script);
        auto r = run(rt, query_info(new_querier(quick()), server.addr(), {}));
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().kind, Kind::BadData) << c.what;
        EXPECT_EQ(r.error().display(), c.text) << c.what;
        EXPECT_EQ(server.requests(), c.requests) << c.what;
    }
}

TEST_F(QuerierTest, TooManyPacketsInOnePhaseIsBadData) {
    auto cfg = quick(2000ms);
    cfg.max_packets = 20;
    const auto foreign = split_datagrams(info_reply(), 1, 50);
    UdpStandIn server([&](ByteView) {
        std::vector<Datagram> out;
        auto mine = split_datagrams(info_reply(), 2, 50);
        for (int i = 0; i < 15; ++i) {
            out.push_back({foreign[0]});
            out.push_back({mine[0]});
        }
        return out;
    });
    auto r = ask(new_querier(cfg), server.addr(), QueryKind::Info);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "bad data: too many packets for one reply");
    EXPECT_EQ(server.requests(), 1u);
}

TEST_F(QuerierTest, CancellingStopsAQueryWaitingForAPermitOrAReply) {
    auto cfg = quick(10000ms);
    cfg.concurrency = 1;
    const auto q = new_querier(cfg);
    UdpStandIn silent([](ByteView) { return std::vector<Datagram>{}; });
    UdpStandIn other(scripted_server({.info = info_reply()}));

    rt::CancelToken holder, waiter;
    auto first = boost::asio::co_spawn(rt.make_strand(),
                                       query_once(q, silent.addr(), QueryKind::Info, holder),
                                       boost::asio::use_future);
    ASSERT_TRUE(wait_for_requests(silent, 1));
    auto second = boost::asio::co_spawn(rt.make_strand(),
                                        query_once(q, other.addr(), QueryKind::Info, waiter),
                                        boost::asio::use_future);
    waiter.cancel();
    auto r2 = second.get();
    ASSERT_FALSE(r2);
    EXPECT_EQ(r2.error().kind, Kind::Cancelled);
    EXPECT_EQ(other.requests(), 0u) << "nothing is sent without a permit";

    holder.cancel();
    auto r1 = first.get();
    ASSERT_FALSE(r1);
    EXPECT_EQ(r1.error().display(), "cancelled");
    EXPECT_EQ(q.bound().available(), 1u) << "the permit came back";

    rt::CancelToken already;
    already.cancel();
    EXPECT_EQ(ask(q, other.addr(), QueryKind::Info, already).error().kind, Kind::Cancelled);
    EXPECT_EQ(other.requests(), 0u);
}

TEST_F(QuerierTest, WaitingForAPermitDoesNotCountAgainstTheTimeLimit) {
    // Two permits, four queries, replies after 200 ms and a limit of 300 ms:
    // the second pair waits about 200 ms for permits and still succeeds.
    auto cfg = quick(300ms);
    cfg.concurrency = 2;
    cfg.retries = 0;
    const auto q = new_querier(cfg);
    UdpStandIn slow(scripted_server({.info = info_reply(), .delay = 200ms}));
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::future<Queried<InfoReply>>> all;
    for (int i = 0; i < 4; ++i)
        all.push_back(boost::asio::co_spawn(rt.make_strand(), query_info(q, slow.addr(), {}),
                                            boost::asio::use_future));
    for (auto& f : all) {
        auto r = f.get();
        EXPECT_TRUE(r) << r.error().display();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms) << "two rounds of two";
    EXPECT_EQ(slow.requests(), 4u);
}

TEST_F(QuerierTest, AsksAnIpv6ServerFromAnIpv6Socket) {
    std::unique_ptr<UdpStandIn> server;
    try {
        server = std::make_unique<UdpStandIn>(scripted_server({.info = info_reply()}), true);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no IPv6 loopback here: " << e.what();
    }
    auto r = run(rt, query_info(new_querier(quick()), server->addr(), {}));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->map, "chernarusplus");
}
