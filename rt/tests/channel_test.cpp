#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"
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
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <memory>
#include <string>
#include <thread>
#include <variant>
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

// What a look from outside reads: a count only while the receiver waits on
// an empty queue (in a receive, a select or a blocking receive) or has gone;
// two looks with one count saw no send in between.
TEST(Channel, IdleCountShowsOnlyAReceiverWaitingOnAnEmptyQueue) {
    asio::io_context io;
    auto [tx, rx] = channel<int>();
    auto [other_tx, other_rx] = channel<int>();
    EXPECT_EQ(tx.idle_count(), std::nullopt) << "nobody receives yet";
    int handled = 0;
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            while (true) {
                auto got = co_await select(rx, other_rx);
                if (got.index() != 0 || !std::get<0>(got))
                    co_return;
                handled += *std::get<0>(got);
            }
        },
        asio::detached);
    io.poll();
    EXPECT_EQ(tx.idle_count(), 0u);
    EXPECT_EQ(other_tx.idle_count(), 0u) << "a select waits on both";
    ASSERT_TRUE(tx.send(2));
    ASSERT_TRUE(tx.send(3));
    EXPECT_EQ(tx.idle_count(), std::nullopt) << "items wait";
    io.poll();
    EXPECT_EQ(handled, 5);
    EXPECT_EQ(tx.idle_count(), 2u) << "handled, and waiting again";
    other_tx.reset();
    io.run();
    rx.close();
    EXPECT_EQ(tx.idle_count(), 2u) << "the receiver has gone";

    auto [btx, brx] = channel<int>();
    std::thread blocked([brx = std::move(brx)]() mutable {
        while (brx.receive_blocking()) {
        }
    });
    while (!btx.idle_count())
        std::this_thread::yield();
    EXPECT_EQ(btx.idle_count(), 0u);
    ASSERT_TRUE(btx.send(1));
    while (btx.idle_count() != 1u)
        std::this_thread::yield();
    btx.reset();
    blocked.join();
}

// News are idle only while every follower waits on an empty queue: the
// count is what reached them all, so two looks with one count saw no item.
TEST(News, IdleCountWaitsForEveryFollower) {
    asio::io_context io;
    NewsSender<int> news;
    EXPECT_EQ(news.idle_count(), 0u) << "nobody follows";
    auto first = news.follow();
    auto second = news.follow();
    int handled = 0;
    asio::co_spawn(
        io,
        [&, rx = std::move(first)]() mutable -> asio::awaitable<void> {
            while (true) {
                auto got = co_await rx.receive();
                if (!got)
                    co_return;
                handled += *got;
            }
        },
        asio::detached);
    io.poll();
    EXPECT_EQ(news.idle_count(), std::nullopt) << "the second follower doesn't wait yet";
    second.close();
    EXPECT_EQ(news.idle_count(), 0u);
    ASSERT_TRUE(news.send(4));
    EXPECT_EQ(news.idle_count(), std::nullopt) << "an item waits";
    io.poll();
    EXPECT_EQ(handled, 4);
    EXPECT_EQ(news.idle_count(), 1u) << "handled, and waiting again";
}

TEST(ChannelSelect, TakesFromTheFirstReadyInTheOrderGivenAndSaysWhichEnded) {
    asio::io_context io;
    auto a = channel<int>();
    auto b = channel<std::string>();
    std::vector<std::string> seen;
    auto note = [&](std::variant<std::optional<int>, std::optional<std::string>> got) {
        if (got.index() == 0) {
            const auto& item = std::get<0>(got);
            seen.push_back(item ? "a " + std::to_string(*item) : "a ended");
        } else {
            const auto& item = std::get<1>(got);
            seen.push_back(item ? "b " + *item : "b ended");
        }
    };
    auto selecting = [&a, &b, &note]() -> asio::awaitable<void> {
        b.first.send("x");
        a.first.send(1);
        for (int i = 0; i < 2; ++i) { // both hold one: the first given goes first
            auto got = co_await select(a.second, b.second);
            note(std::move(got));
        }
        // Nothing is queued: the select parks until a thread sends.
        std::thread late([tx = b.first] { tx.send("y"); });
        auto woken = co_await select(a.second, b.second);
        note(std::move(woken));
        late.join();
        b.first.reset();
        auto ended = co_await select(a.second, b.second);
        note(std::move(ended));
    };
    run_coro(io, selecting);
    EXPECT_EQ(seen, (std::vector<std::string>{"a 1", "b x", "b y", "b ended"}));
}

TEST(ChannelSelect, NoItemIsLostWhileSelectsRaceEachOtherAndATimer) {
    // Two threads fill two channels while a coroutine on a strand of a pool
    // takes from both, every other time racing its select against a timer
    // that is already due, so that selects are cancelled mid-way over and
    // over: each item must still arrive, once, in its sender's order.
    constexpr int kEach = 20000;
    asio::thread_pool pool(3);
    auto [atx, a_rx] = channel<int>();
    auto [btx, b_rx] = channel<int>();
    auto& arx = a_rx;
    auto& brx = b_rx;
    auto sending = [](Sender<int> tx) {
        for (int i = 0; i < kEach; ++i)
            tx.send(i);
    };
    std::thread a_sender(sending, std::move(atx));
    std::thread b_sender(sending, std::move(btx));
    int next_a = 0, next_b = 0;
    bool in_order = true;
    auto taking = [&]() -> asio::awaitable<void> {
        asio::steady_timer timer(co_await asio::this_coro::executor);
        bool a_open = true, b_open = true;
        for (int round = 0; a_open && b_open; ++round) {
            std::size_t from = 0;
            std::optional<int> item;
            if (round % 2 == 0) {
                auto got = co_await select(arx, brx);
                from = got.index();
                item = from == 0 ? std::get<0>(got) : std::get<1>(got);
            } else {
                // The select's two results and the timer's come as one
                // variant: 0 and 1 from the select, 2 from the timer.
                timer.expires_after(std::chrono::seconds(0));
                auto either = select(arx, brx);
                auto due = timer.async_wait(asio::use_awaitable);
                auto got = co_await (std::move(either) || std::move(due));
                if (got.index() == 2)
                    continue;
                from = got.index();
                item = from == 0 ? std::get<0>(got) : std::get<1>(got);
            }
            if (!item) {
                (from == 0 ? a_open : b_open) = false;
                continue;
            }
            auto& next = from == 0 ? next_a : next_b;
            in_order = in_order && *item == next;
            ++next;
        }
        // One has ended: the rest of the other.
        auto& rest = a_open ? arx : brx;
        auto& next = a_open ? next_a : next_b;
        for (;;) {
            auto item = co_await rest.receive();
            if (!item)
                break;
            in_order = in_order && *item == next;
            ++next;
        }
    };
    auto done = asio::co_spawn(asio::make_strand(pool), taking(), asio::use_future);
    a_sender.join();
    b_sender.join();
    done.get();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(next_a, kEach);
    EXPECT_EQ(next_b, kEach);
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
