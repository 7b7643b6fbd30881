#include "rt/src/channel.hpp"
#include "rt/src/oneshot.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/watch.hpp"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <memory>
#include <thread>
#include <vector>

using namespace tarnik::rt;
using namespace boost::asio::experimental::awaitable_operators;
namespace asio = boost::asio;

namespace {
template <class F>
void run_coro(asio::io_context& io, F f) {
    bool done = false;
    asio::co_spawn(io, f(), [&](std::exception_ptr e) {
        done = true;
        if (e)
            std::rethrow_exception(e);
    });
    io.run();
    ASSERT_TRUE(done);
}
} // namespace

TEST(Channel, ItemsFromManyThreadsArriveInEachSendersOrder) {
    auto [tx, rx] = channel<std::pair<int, int>>();
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> ts;
    for (int t = 0; t < kThreads; ++t)
        ts.emplace_back([t, tx = tx] {
            for (int i = 0; i < kEach; ++i)
                ASSERT_TRUE(tx.send({t, i}));
        });
    tx.reset();
    asio::io_context io;
    std::vector<int> next(kThreads, 0);
    int total = 0;
    run_coro(io, [&, rx = std::move(rx)]() mutable -> asio::awaitable<void> {
        while (auto item = co_await rx.receive()) {
            EXPECT_EQ(item->second, next[item->first]++);
            ++total;
        }
    });
    for (auto& t : ts)
        t.join();
    EXPECT_EQ(total, kThreads * kEach);
}

TEST(Channel, QueuedItemsStillArriveAfterTheLastSenderGoes) {
    auto [tx, rx] = channel<int>();
    tx.send(1);
    tx.send(2);
    tx.reset();
    EXPECT_EQ(rx.receive_blocking(), 1);
    EXPECT_EQ(rx.receive_blocking(), 2);
    EXPECT_EQ(rx.receive_blocking(), std::nullopt);
}

TEST(Channel, SendFailsAndDestroysTheItemWhenReceiverHasGone) {
    auto [tx, rx] = channel<std::shared_ptr<int>>();
    auto item = std::make_shared<int>(5);
    std::weak_ptr<int> w = item;
    tx.send(item);
    item.reset();
    rx.close();
    EXPECT_TRUE(w.expired()) << "queued item must be destroyed with the receiver";
    EXPECT_FALSE(tx.send(std::make_shared<int>(1)));
    EXPECT_TRUE(tx.is_closed());
}

TEST(Channel, AReceiveThatLostARaceLeavesItsItemQueued) {
    // The moment `receive() || timer` could lose an item: an item has woken
    // the parked receive, but the other branch won and the receive's
    // cancellation arrives before the receive runs again.
    asio::io_context io;
    auto [tx, rx] = channel<int>();
    asio::cancellation_signal cancel;
    std::optional<int> taken;
    bool finished = false;
    std::exception_ptr ended;
    auto receiving = [&]() -> asio::awaitable<void> { taken = co_await rx.receive(); };
    asio::co_spawn(io, receiving(),
                   asio::bind_cancellation_slot(cancel.slot(), [&](std::exception_ptr e) {
                       finished = true;
                       ended = e;
                   }));
    io.poll(); // the receive parks: nothing is queued yet
    ASSERT_FALSE(finished);
    // As the other branch of `||` would: on the receive's own executor, after
    // the item's wake-up was queued and before it runs.
    asio::post(io, [&, tx = tx] {
        ASSERT_TRUE(tx.send(7));
        cancel.emit(asio::cancellation_type::terminal);
    });
    io.poll();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(ended) << "the cancelled receive ends with operation_aborted";
    EXPECT_FALSE(taken);
    EXPECT_EQ(rx.try_receive(), 7) << "the item waits for the next receive";
}

TEST(Oneshot, DeliversValueOrNulloptWhenSenderDrops) {
    asio::io_context io;
    auto [tx, rx] = oneshot<std::string>();
    auto [tx2, rx2] = oneshot<int>();
    std::thread t([tx = std::move(tx), tx2 = std::move(tx2)]() mutable {
        tx.send("hello");
        // tx2 dropped without a value
    });
    run_coro(io, [&]() -> asio::awaitable<void> {
        EXPECT_EQ(co_await rx.receive(), std::optional<std::string>("hello"));
        EXPECT_EQ(co_await rx2.receive(), std::nullopt);
    });
    t.join();
}

namespace {
// Keeps the calling thread (and the threads it starts) on the one CPU it is
// on now, until destroyed, so that a thread it wakes takes that CPU at once.
class OnOneCpu {
public:
    OnOneCpu() {
        pinned_ = pthread_getaffinity_np(pthread_self(), sizeof(before_), &before_) == 0;
        if (!pinned_)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        pinned_ = pthread_setaffinity_np(pthread_self(), sizeof(one), &one) == 0;
    }
    ~OnOneCpu() {
        if (pinned_)
            pthread_setaffinity_np(pthread_self(), sizeof(before_), &before_);
    }
    OnOneCpu(const OnOneCpu&) = delete;
    OnOneCpu& operator=(const OnOneCpu&) = delete;

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};
} // namespace

TEST(Oneshot, AReplyFromAThreadIsDoneWithTheWaitersStrandWhenRunReturns) {
    // As the database threads reply: a plain thread sends, the waiting
    // coroutine on a strand ends, and its io_context is destroyed as soon as
    // run() returns. The replying thread runs at the lowest priority on the
    // waiter's CPU, so it is set aside right after its wake-up, as a loaded
    // machine does now and then; whatever it still holds of the waiter's
    // strand is then freed after the io_context, unless run() waits for it.
    OnOneCpu pinned;
    for (int i = 0; i < 100; ++i) {
        auto io = std::make_unique<asio::io_context>();
        auto [tx, rx] = oneshot<int>();
        std::optional<int> got;
        auto waiting = [&rx = rx, &got]() -> asio::awaitable<void> { got = co_await rx.receive(); };
        asio::co_spawn(asio::make_strand(*io), waiting(), asio::detached);
        io->poll(); // the waiter parks: nothing has been sent yet
        std::thread replier([tx = std::move(tx), i]() mutable {
            sched_param lowest{};
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
            tx.send(i);
        });
        io->run();
        io.reset();
        replier.join();
        ASSERT_EQ(got, i);
    }
}

TEST(Oneshot, SendAfterReceiverGoneReportsFailure) {
    auto [tx, rx] = oneshot<int>();
    rx.close();
    EXPECT_TRUE(tx.is_closed());
    EXPECT_FALSE(tx.send(3));
}

TEST(Watch, ReadersSeeOnlyTheNewestValueAndOnlyRealChanges) {
    WatchSender<int> tx(0);
    auto a = tx.subscribe();
    auto b = tx.subscribe();
    EXPECT_FALSE(tx.send_if_changed(0)) << "an equal value is no change";
    EXPECT_FALSE(a.has_changed());
    EXPECT_TRUE(tx.send_if_changed(1));
    EXPECT_TRUE(tx.send_if_changed(2));
    EXPECT_TRUE(a.has_changed());
    EXPECT_EQ(a.borrow_and_mark_seen(), 2);
    EXPECT_FALSE(a.has_changed());
    EXPECT_TRUE(b.has_changed()) << "each reader keeps its own place";
    auto c = a.clone(); // a clone has seen what `a` has seen
    EXPECT_FALSE(c.has_changed());
}

TEST(Watch, ChangedWakesEveryReaderAndEndsWhenTheWriterGoes) {
    asio::io_context io;
    std::optional<WatchSender<int>> tx(std::in_place, 0);
    auto a = tx->subscribe();
    auto b = tx->subscribe();
    std::vector<int> seen_a, seen_b;
    auto reader = [](WatchReceiver<int> r, std::vector<int>& seen) -> asio::awaitable<void> {
        for (;;) {
            const bool more = co_await r.changed();
            if (!more)
                break;
            seen.push_back(r.borrow());
        }
    };
    asio::co_spawn(io, reader(std::move(a), seen_a), asio::detached);
    asio::co_spawn(io, reader(std::move(b), seen_b), asio::detached);
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            // A wait raced against a timer loses nothing: the value stays.
            auto r = tx->subscribe();
            asio::steady_timer t(co_await asio::this_coro::executor, std::chrono::milliseconds(1));
            auto first = co_await (r.changed() || t.async_wait(asio::use_awaitable));
            EXPECT_EQ(first.index(), 1u);
            tx->send_if_changed(5);
            EXPECT_TRUE(co_await r.changed());
            EXPECT_EQ(r.borrow(), 5);
            tx.reset();
            EXPECT_FALSE(co_await r.changed());
        },
        asio::detached);
    io.run();
    EXPECT_EQ(seen_a, std::vector<int>{5});
    EXPECT_EQ(seen_b, std::vector<int>{5});
}
