#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/semaphore.hpp"

#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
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
    bool timer_won = false, woke = false;
    std::promise<void> raced;
    auto waiting = [&]() -> asio::awaitable<void> {
        // The token isn't cancelled yet: the timer, due at once, wins, and
        // the losing wait must give its registration back.
        asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::milliseconds(0));
        auto r = co_await (t.cancelled() || timer.async_wait(asio::use_awaitable));
        timer_won = r.index() == 1;
        raced.set_value();
        co_await t.cancelled();
        woke = true;
    };
    std::thread canceller([&, lost = raced.get_future()]() mutable {
        lost.wait();
        t.cancel();
    });
    asio::co_spawn(io, waiting(), asio::detached);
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
    // The shutdown waits for every worker to end.
    EXPECT_TRUE(rt.shutdown(std::chrono::seconds(60)));
    EXPECT_EQ(c.done.load(), 40);
    EXPECT_LE(c.peak.load(), 3);
    EXPECT_EQ(sem.available(), 3u);
}

namespace {
asio::awaitable<void> wait_for(CancelToken stop, std::atomic<bool>* finished) {
    co_await stop.cancelled();
    // One more turn of the pool after the wake-up.
    asio::steady_timer t(co_await asio::this_coro::executor, std::chrono::milliseconds(0));
    co_await t.async_wait(asio::use_awaitable);
    *finished = true;
}
} // namespace

TEST(Runtime, ShutdownWaitsForTheRunningWorkToEnd) {
    Runtime rt(2);
    CancelToken stop;
    std::atomic<bool> finished{false};
    spawn_detached(rt.make_strand(), "waiter", wait_for(stop, &finished));
    auto shutting =
        std::async(std::launch::async, [&] { return rt.shutdown(std::chrono::seconds(60)); });
    // The task still waits for its token: the shutdown can't have ended,
    // however long we look.
    EXPECT_EQ(shutting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the shutdown didn't wait for the task";
    stop.cancel();
    EXPECT_TRUE(shutting.get());
    EXPECT_TRUE(finished);
}

// Run in child processes of their own: they end the process-wide token and
// the process-wide blocking pool.
namespace {
int services_end_on_the_token() {
    Runtime rt(2);
    auto [tx, rx] = channel<int>();
    auto listening = [](Receiver<int> items) -> asio::awaitable<void> {
        for (;;) {
            auto item = co_await items.receive();
            if (!item)
                co_return;
        }
    };
    spawn_service(rt, "listener", listening(std::move(rx)));
    shutdown_token().cancel();
    // The sender lives on: only the token can end the service.
    const bool ended = rt.shutdown(std::chrono::seconds(60));
    return ended && rt.running_services().empty() ? 0 : 1;
}

// Abandoned work can't be freed: the child ends without the leak check.
int a_service_that_doesnt_end_is_named_and_abandoned() {
    Runtime rt(2);
    CancelToken never;
    std::atomic<bool> finished{false};
    spawn_service(rt, "stuck_task", wait_for(never, &finished));
    spawn_service(rt, "quick_task", []() -> asio::awaitable<void> { co_return; }());
    const bool ended = rt.shutdown(std::chrono::milliseconds(100));
    const bool named = rt.running_services() == std::vector<std::string>{"stuck_task"};
    // Woken after the pool stopped: the task never runs again.
    never.cancel();
    return !ended && named && !finished ? 0 : 1;
}

int a_hung_blocking_job_is_given_up_on() {
    std::promise<void> never;
    asio::post(blocking_pool(), [f = never.get_future()] { f.wait(); });
    return shutdown_blocking_pool(std::chrono::milliseconds(100)) ? 1 : 0;
}
} // namespace

TEST(RuntimeDeathTest, ServicesEndOnTheTokenOrAreNamedAndAbandonedAtTheLimit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(services_end_on_the_token()), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::_Exit(a_service_that_doesnt_end_is_named_and_abandoned()),
                ::testing::ExitedWithCode(0), "abandoned services: stuck_task");
    EXPECT_EXIT(std::_Exit(a_hung_blocking_job_is_given_up_on()), ::testing::ExitedWithCode(0),
                "blocking work didn't end within 100 ms");
}
