#include "rt/src/cancel.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/semaphore.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tarnik::rt;
using namespace boost::asio::experimental::awaitable_operators;
namespace asio = boost::asio;

TEST(CancelToken, CancellingAParentCancelsChildrenButNotTheOtherWay) {
    CancelToken root;
    auto a = root.child();
    auto b = a.child();
    auto sibling = root.child();
    a.cancel();
    EXPECT_TRUE(a.is_cancelled());
    EXPECT_TRUE(b.is_cancelled());
    EXPECT_FALSE(root.is_cancelled());
    EXPECT_FALSE(sibling.is_cancelled());
    root.cancel();
    EXPECT_TRUE(sibling.is_cancelled());
    EXPECT_TRUE(root.child().is_cancelled()) << "a child of a cancelled token starts cancelled";
}

TEST(CancelToken, CallbacksRunOnceAndUnregisterWhenDropped) {
    CancelToken t;
    int fired = 0, dropped_fired = 0;
    auto keep = t.on_cancel([&] { ++fired; });
    {
        auto gone = t.on_cancel([&] { ++dropped_fired; });
    }
    t.cancel();
    t.cancel();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(dropped_fired, 0);
    int late = 0;
    auto r = t.on_cancel([&] { ++late; });
    EXPECT_EQ(late, 1) << "registering on a cancelled token runs at once";
}

TEST(CancelToken, AwaitingCancelledWakesFromAnotherThreadAndCanLoseARace) {
    asio::io_context io;
    CancelToken t;
    bool woke = false, timer_won = false;
    CancelToken never;
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            asio::steady_timer timer(co_await asio::this_coro::executor,
                                     std::chrono::milliseconds(5));
            auto r = co_await (never.cancelled() || timer.async_wait(asio::use_awaitable));
            timer_won = r.index() == 1;
            co_await t.cancelled();
            woke = true;
        },
        asio::detached);
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        t.cancel();
    });
    io.run();
    canceller.join();
    EXPECT_TRUE(timer_won);
    EXPECT_TRUE(woke);
}

namespace {
struct Counters {
    std::atomic<int> in_flight{0}, peak{0}, done{0};
};

asio::awaitable<void> bounded_worker(Semaphore sem, Counters* c) {
    auto permit = co_await sem.acquire();
    int now = ++c->in_flight;
    int p = c->peak.load();
    while (now > p && !c->peak.compare_exchange_weak(p, now)) {
    }
    asio::steady_timer t(co_await asio::this_coro::executor, std::chrono::milliseconds(2));
    co_await t.async_wait(asio::use_awaitable);
    --c->in_flight;
    ++c->done;
}
} // namespace

TEST(Semaphore, BoundsWorkInFlightAndServesEveryone) {
    Runtime rt(4);
    Semaphore sem(3);
    Counters c;
    for (int i = 0; i < 40; ++i)
        spawn_detached(rt.make_strand(), "worker", bounded_worker(sem, &c));
    for (int i = 0; i < 500 && c.done < 40; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(c.done.load(), 40);
    EXPECT_LE(c.peak.load(), 3);
    EXPECT_EQ(sem.available(), 3u);
    EXPECT_TRUE(rt.shutdown(std::chrono::seconds(2)));
}

TEST(SpawnBlocking, RunsOffTheCallerAndReportsFailureAsNullopt) {
    asio::io_context io;
    std::thread::id caller, worker;
    std::optional<int> ok;
    std::optional<tarnik::Unit> failed = tarnik::Unit{};
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            caller = std::this_thread::get_id();
            ok = co_await spawn_blocking([&] {
                worker = std::this_thread::get_id();
                return 42;
            });
            failed = co_await spawn_blocking([]() -> void { throw std::runtime_error("disk"); });
            EXPECT_EQ(std::this_thread::get_id(), caller) << "resumes on the caller's executor";
        },
        asio::detached);
    io.run();
    EXPECT_EQ(ok, 42);
    EXPECT_NE(caller, worker);
    EXPECT_FALSE(failed.has_value());
}
