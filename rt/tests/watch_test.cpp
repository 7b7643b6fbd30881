/*
 * Drives a watch channel's sender and receivers as coroutines on one `io_context`, run by the
 * test's own thread, so they take turns only where one awaits. They report through pointers into
 * the test's locals, which outlive `io.run()`, and the results are checked once it returns.
 */
#include "rt/src/watch.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include <vector>

using namespace tarnik::rt;
using namespace boost::asio::experimental::awaitable_operators;
namespace asio = boost::asio;

namespace {

// Reads every change until the writer has gone, noting the values seen.
asio::awaitable<void> follow(WatchReceiver<int> rx, std::vector<int>* seen) {
    for (;;) {
        bool more = co_await rx.changed();
        if (!more)
            break;
        seen->push_back(rx.borrow());
    }
}

asio::awaitable<void> write_twice_and_go(WatchSender<int> tx) {
    // Nothing here awaits, so no reader runs between the sends and 1 is replaced before anyone
    // looks.
    tx.send(1);
    EXPECT_FALSE(tx.send_if_changed(1)) << "an equal value wakes nobody";
    EXPECT_TRUE(tx.send_if_changed(2));
    tx.close();
    co_return;
}

// The fields start out different from what the test expects, so a coroutine that ends early can't
// pass.
struct RaceResult {
    bool timer_won = false;
    bool then_changed = false;
    int value = 0;
    bool changed_after_close = true;
};

asio::awaitable<void> lose_to_a_timer(WatchSender<int> tx, WatchReceiver<int> rx, RaceResult* out) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    timer.expires_after(std::chrono::milliseconds(0));
    // Nothing has been sent yet, so the timer wins (index 1) and `||` cancels the wait on
    // `changed()`. The 7 sent afterwards must still reach a new wait.
    auto r = co_await (rx.changed() || timer.async_wait(asio::use_awaitable));
    out->timer_won = r.index() == 1;
    tx.send(7);
    out->then_changed = co_await rx.changed();
    out->value = rx.borrow();
    tx.close();
    out->changed_after_close = co_await rx.changed();
}

} // namespace

TEST(Watch, EveryReaderWakesAndSeesTheLatestValueUntilTheWriterGoes) {
    asio::io_context io;
    auto [tx, rx] = watch(0);
    // Cloned before `rx` is moved into the first reader.
    auto second = rx.clone();
    std::vector<int> a, b;
    asio::co_spawn(io, follow(std::move(rx), &a), asio::detached);
    asio::co_spawn(io, follow(std::move(second), &b), asio::detached);
    asio::co_spawn(io, write_twice_and_go(std::move(tx)), asio::detached);
    io.run();
    // Both readers were parked while the writer wrote twice: each wakes once,
    // sees only the newest value, then learns that the writer has gone.
    EXPECT_EQ(a, std::vector<int>{2});
    EXPECT_EQ(b, std::vector<int>{2});
}

TEST(Watch, AWaitThatLosesToATimerLosesNoValue) {
    asio::io_context io;
    auto [tx, rx] = watch(0);
    RaceResult r;
    asio::co_spawn(io, lose_to_a_timer(std::move(tx), std::move(rx), &r), asio::detached);
    io.run();
    EXPECT_TRUE(r.timer_won);
    EXPECT_TRUE(r.then_changed);
    EXPECT_EQ(r.value, 7);
    EXPECT_FALSE(r.changed_after_close);
}
