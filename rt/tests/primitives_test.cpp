#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/own_strand.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/semaphore.hpp"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

namespace {
using PoolStrand = asio::strand<asio::thread_pool::executor_type>;

// Blocking work gives its value, void work gives Unit, thrown work gives
// nullopt, and after each the caller is back on its own strand.
asio::awaitable<void> blocking_results(PoolStrand strand, std::vector<std::string>* seen) {
    auto on_strand = [&] { return strand.running_in_this_thread() ? "strand" : "elsewhere"; };
    auto owned = std::make_unique<int>(7);
    auto value = [p = std::move(owned), &strand] {
        if (strand.running_in_this_thread())
            throw std::logic_error("the work ran on the caller's strand");
        return std::make_unique<int>(*p * 6);
    };
    auto got = co_await spawn_blocking(std::move(value));
    seen->push_back(got && *got ? std::to_string(**got) : "none");
    seen->push_back(on_strand());

    int touched = 0;
    auto nothing = [&touched] { ++touched; };
    auto unit = co_await spawn_blocking(std::move(nothing));
    seen->push_back(unit && touched == 1 ? "unit" : "none");
    seen->push_back(on_strand());

    auto failing = []() -> int { throw std::runtime_error("boom"); };
    auto failed = co_await spawn_blocking(std::move(failing));
    seen->push_back(failed ? "value" : "nullopt");
    seen->push_back(on_strand());
}

} // namespace

TEST(SpawnBlocking, GivesTheWorksValueAndResumesTheCallerOnItsStrand) {
    asio::thread_pool pool(2);
    auto strand = asio::make_strand(pool.get_executor());
    std::vector<std::string> seen;
    std::promise<void> done;
    asio::co_spawn(strand, blocking_results(strand, &seen), [&](std::exception_ptr e) {
        if (e)
            seen.push_back("threw");
        done.set_value();
    });
    done.get_future().wait();
    pool.join();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"42", "strand", "unit", "strand", "nullopt", "strand"}));
}

// The work can't be stopped once it runs, so a caller cancelled meanwhile
// waits for its end and gets its value; the cancel is emitted while the
// work runs, as at shutdown.
TEST(SpawnBlocking, ACancelledCallerStillWaitsForTheWorkAndGetsItsValue) {
    asio::thread_pool pool(2);
    auto strand = asio::make_strand(pool.get_executor());
    std::promise<void> started, gate;
    std::atomic<bool> finished{false};
    std::optional<int> got;
    bool finished_when_resumed = false;
    auto caller = [&]() -> asio::awaitable<void> {
        auto slow = [&] {
            started.set_value();
            gate.get_future().wait();
            finished = true;
            return 1;
        };
        got = co_await spawn_blocking(std::move(slow));
        finished_when_resumed = finished;
    };
    asio::cancellation_signal cancel;
    std::promise<std::exception_ptr> done;
    asio::co_spawn(strand, caller(),
                   asio::bind_cancellation_slot(cancel.slot(),
                                                [&](std::exception_ptr e) { done.set_value(e); }));
    started.get_future().wait();
    // The signal belongs to the caller's strand: emitted there.
    asio::post(strand, [&] {
        cancel.emit(asio::cancellation_type::all);
        gate.set_value();
    });
    EXPECT_EQ(done.get_future().get(), nullptr);
    pool.join();
    EXPECT_EQ(got, 1);
    EXPECT_TRUE(finished_when_resumed);
}

namespace {
// Waits once on its strand first: the body's own cancellation state must
// last while it waits, though its caller has none to pass on.
asio::awaitable<int> six_times(int n) {
    asio::steady_timer turn(co_await asio::this_coro::executor, std::chrono::milliseconds(0));
    co_await turn.async_wait(asio::use_awaitable);
    co_return n * 6;
}
asio::awaitable<int> failing_body() {
    throw std::runtime_error("boom");
    co_return 0;
}
asio::awaitable<void> nothing_body(bool* ran) {
    *ran = true;
    co_return;
}
// Waits on a channel no one sends on until it closes or is cancelled.
asio::awaitable<int> waiting_body(Receiver<int>& rx, std::atomic<int>* aborted) {
    try {
        auto got = co_await rx.receive();
        co_return got ? 1 : 0;
    } catch (const boost::system::system_error&) {
        ++*aborted;
        throw;
    }
}
} // namespace

// The body's value, its exception or its end come back to the caller, and
// a caller that loses a race cancels the body where it waits.
TEST(OwnStrand, GivesTheBodysEndAndPassesTheCallersCancelOn) {
    asio::io_context io;
    std::vector<std::string> seen;
    std::atomic<int> aborted{0};
    auto [tx, rx] = channel<int>();
    auto caller = [&]() -> asio::awaitable<void> {
        auto valued = on_own_strand(six_times(7));
        const auto value = co_await std::move(valued);
        seen.push_back(std::to_string(value));
        try {
            auto failing = on_own_strand(failing_body());
            co_await std::move(failing);
            seen.push_back("no throw");
        } catch (const std::runtime_error& e) {
            seen.push_back(e.what());
        }
        bool ran = false;
        auto nothing = on_own_strand(nothing_body(&ran));
        co_await std::move(nothing);
        seen.push_back(ran ? "ran" : "didn't run");
        asio::steady_timer now(co_await asio::this_coro::executor, std::chrono::milliseconds(0));
        auto waiting = on_own_strand(waiting_body(rx, &aborted));
        auto due = now.async_wait(asio::use_awaitable);
        auto r = co_await (std::move(waiting) || std::move(due));
        seen.push_back(r.index() == 1 ? "timer" : "body");
    };
    asio::co_spawn(io, caller(), [&](std::exception_ptr e) {
        if (e)
            seen.push_back("threw");
    });
    io.run();
    EXPECT_EQ(seen, (std::vector<std::string>{"42", "boom", "ran", "timer"}));
    EXPECT_EQ(aborted.load(), 1);
    tx.reset();
}

// The program's end, as a stopped launch meets its mod fix: the caller is
// cancelled from another thread just as the body ends by itself (its
// channel closes). The cancel that crosses to the body's strand must not
// outlive what it points at; under AddressSanitizer a use after free here
// is the fault.
TEST(OwnStrand, ACancelThatMeetsTheBodysEndLeavesNothingBehind) {
    Runtime rt(4);
    for (int i = 0; i < 400; ++i) {
        CancelToken stop;
        auto [tx, rx] = channel<int>();
        std::atomic<int> aborted{0};
        std::promise<void> waiting, done;
        auto body = [&]() -> asio::awaitable<int> {
            waiting.set_value();
            auto got = co_await waiting_body(rx, &aborted);
            co_return got;
        };
        auto caller = [&]() -> asio::awaitable<void> {
            auto run = on_own_strand(body());
            auto stopped = stop.cancelled();
            co_await (std::move(run) || std::move(stopped));
            done.set_value();
        };
        spawn_detached(rt.make_strand(), "caller", caller());
        waiting.get_future().wait();
        stop.cancel();
        tx.reset();
        ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "round " << i;
    }
    EXPECT_TRUE(rt.shutdown(std::chrono::seconds(60)));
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
    std::atomic<int> quick_done{0};
    auto quick = [&]() -> asio::awaitable<void> {
        ++quick_done;
        co_return;
    };
    spawn_service(rt, "stuck_task", wait_for(never, &finished));
    spawn_service(rt, "quick_task", quick());
    // A task spawned outside the services keeps the pool just as busy.
    std::atomic<bool> detached_finished{false};
    spawn_detached(rt.executor(), "stuck_detached", wait_for(never, &detached_finished));
    spawn_detached(rt.executor(), "quick_detached", quick());
    // The quick ones have run before the limit starts, and the limit leaves
    // their ends a second: on a loaded machine a pool's fresh threads may
    // not run them within a tenth of one, and they'd be named as abandoned.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((quick_done < 2 || rt.running_services().size() > 1) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool ended = rt.shutdown(std::chrono::seconds(1));
    const bool named = rt.running_services() == std::vector<std::string>{"stuck_task"};
    // Woken after the pool stopped: the task never runs again.
    never.cancel();
    return !ended && named && !finished && !detached_finished ? 0 : 1;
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
                ::testing::ExitedWithCode(0),
                "abandoned services: stuck_task; tasks: stuck_detached\n");
    EXPECT_EXIT(std::_Exit(a_hung_blocking_job_is_given_up_on()), ::testing::ExitedWithCode(0),
                "blocking work didn't end within 100 ms");
}
