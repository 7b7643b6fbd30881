#include "rt/src/serve.hpp"

#include "rt/src/news.hpp"
#include "rt/tests/support/harness.hpp"
#include "rt/tests/support/manual_clock.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tarnik::rt;
using tarnik::rt::testing::test_runtime;

namespace {

// What a test service did, in order, readable from the test's thread.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> lines;
    void note(std::string line) {
        std::lock_guard lk(mutex);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> read() {
        std::lock_guard lk(mutex);
        return lines;
    }
    bool wait_for(std::size_t n) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (read().size() < n && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return read().size() >= n;
    }
};

// Notes each command; a negative one asks for a publish, and 0 starts the
// tick, which stops after its second round.
struct Noting {
    std::shared_ptr<Journal> journal;
    int ticks_left = 0;
    bool handle(int command) {
        journal->note("handle " + std::to_string(command));
        if (command == 0)
            ticks_left = 2;
        return command < 0;
    }
    void publish() { journal->note("publish"); }
    bool wants_tick() const { return ticks_left > 0; }
    void tick() {
        --ticks_left;
        journal->note("tick");
    }
};

struct Plain {
    std::shared_ptr<Journal> journal;
    void handle(int command) { journal->note("handle " + std::to_string(command)); }
};

std::future<void> start(boost::asio::awaitable<void> task) {
    return boost::asio::co_spawn(test_runtime().make_strand(), std::move(task),
                                 boost::asio::use_future);
}

bool ended(std::future<void>& done) {
    return done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

} // namespace

TEST(Serve, HandlesInOrderPublishesWhenAskedAndEndsWhenTheSendersGo) {
    auto journal = std::make_shared<Journal>();
    auto [tx, rx] = channel<int>();
    for (int c : {1, -2, 3})
        tx.send(c);
    auto done = start(serve(std::move(rx), Plain{journal}));
    ASSERT_TRUE(journal->wait_for(3));
    tx.send(4);
    ASSERT_TRUE(journal->wait_for(4));
    tx.reset();
    ASSERT_TRUE(ended(done));
    EXPECT_EQ(journal->read(),
              (std::vector<std::string>{"handle 1", "handle -2", "handle 3", "handle 4"}));

    // A handler that answers publishes after the command that asks.
    auto second = std::make_shared<Journal>();
    auto [tx2, rx2] = channel<int>();
    tx2.send(-1);
    tx2.send(2);
    tx2.reset();
    auto done2 = start(serve(std::move(rx2), Noting{second}));
    ASSERT_TRUE(ended(done2));
    EXPECT_EQ(second->read(), (std::vector<std::string>{"handle -1", "publish", "handle 2"}));
}

TEST(Serve, EndsOnItsStopWhileItsOwnSenderStaysOpen) {
    auto journal = std::make_shared<Journal>();
    auto [tx, rx] = channel<int>();
    ServeOptions options;
    CancelToken stop;
    options.stop = stop;
    auto done = start(serve(std::move(rx), Plain{journal}, options));
    tx.send(7);
    ASSERT_TRUE(journal->wait_for(1));
    // The test's sender is still open: the stop alone ends the service,
    // whose receiver goes with it.
    stop.cancel();
    ASSERT_TRUE(ended(done));
    EXPECT_FALSE(tx.send(8));
    EXPECT_EQ(journal->read(), std::vector<std::string>{"handle 7"});
}

// The tick runs only while the service wants it, at once when it is due
// and then once a period, never between two periods however many commands
// arrive.
TEST(Serve, TicksOncePerPeriodWhileWanted) {
    auto journal = std::make_shared<Journal>();
    auto clock = std::make_shared<tarnik::rt::testing::ManualClock>();
    auto [tx, rx] = channel<int>();
    ServeOptions options;
    CancelToken stop;
    options.stop = stop;
    options.tick = ServeTick{std::chrono::milliseconds(150), clock};
    auto done = start(serve(std::move(rx), Noting{journal}, options));

    tx.send(0); // wanted from now on, due at once
    ASSERT_TRUE(journal->wait_for(2));
    for (int c : {5, 6})
        tx.send(c);
    ASSERT_TRUE(journal->wait_for(4));
    clock->advance(std::chrono::milliseconds(149));
    tx.send(9);
    ASSERT_TRUE(journal->wait_for(5));
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(journal->wait_for(6));
    // No longer wanted: no more ticks however late it gets.
    clock->advance(std::chrono::seconds(10));
    tx.send(10);
    ASSERT_TRUE(journal->wait_for(7));
    stop.cancel();
    ASSERT_TRUE(ended(done));
    EXPECT_EQ(journal->read(), (std::vector<std::string>{"handle 0", "tick", "handle 5", "handle 6",
                                                         "handle 9", "tick", "handle 10"}));
}

// A positive command moves the deadline one second on; 0 leaves it.
struct Quiet {
    std::shared_ptr<Journal> journal;
    std::shared_ptr<Clock> clock;
    std::optional<Clock::TimePoint> until;
    void handle(int command) {
        journal->note("handle " + std::to_string(command));
        if (command > 0)
            until = clock->now() + std::chrono::seconds(1);
    }
    std::optional<Clock::TimePoint> deadline() const { return until; }
    void at_deadline() {
        until.reset();
        journal->note("deadline");
    }
};

// The deadline fires once it has passed, a full second after the last
// command that moved it, and not again until one moves it anew.
TEST(Serve, WakesAtTheServicesOwnDeadline) {
    auto journal = std::make_shared<Journal>();
    auto clock = std::make_shared<tarnik::rt::testing::ManualClock>();
    auto [tx, rx] = channel<int>();
    ServeOptions options;
    CancelToken stop;
    options.stop = stop;
    options.tick = ServeTick{std::chrono::hours(1), clock};
    auto done = start(serve(std::move(rx), Quiet{journal, clock, std::nullopt}, options));

    tx.send(1);
    ASSERT_TRUE(journal->wait_for(1));
    clock->advance(std::chrono::milliseconds(300));
    tx.send(2);
    ASSERT_TRUE(journal->wait_for(2));
    clock->advance(std::chrono::milliseconds(999));
    tx.send(0); // handled before the deadline, which still waits
    ASSERT_TRUE(journal->wait_for(3));
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(journal->wait_for(4));
    clock->advance(std::chrono::seconds(10));
    tx.send(0);
    ASSERT_TRUE(journal->wait_for(5));
    stop.cancel();
    ASSERT_TRUE(ended(done));
    EXPECT_EQ(journal->read(), (std::vector<std::string>{"handle 1", "handle 2", "handle 0",
                                                         "deadline", "handle 0"}));
}

TEST(Serve, ASubscriptionTurnsEachNewValueIntoACommand) {
    auto journal = std::make_shared<Journal>();
    WatchSender<int> value(1);
    auto [tx, rx] = channel<int>();
    CancelToken stop;
    auto feed = start(forward_changes(
        value.subscribe(), tx, [](int v) { return v * 10; }, stop));
    ServeOptions options;
    options.stop = stop;
    auto done = start(serve(std::move(rx), Plain{journal}, options));
    value.send(2);
    ASSERT_TRUE(journal->wait_for(1));
    value.send(3);
    ASSERT_TRUE(journal->wait_for(2));
    // The writer goes: the subscription ends, the service goes on.
    value.close();
    ASSERT_TRUE(ended(feed));
    tx.send(4);
    ASSERT_TRUE(journal->wait_for(3));
    stop.cancel();
    ASSERT_TRUE(ended(done));
    EXPECT_EQ(journal->read(), (std::vector<std::string>{"handle 20", "handle 30", "handle 4"}));
}

// News reach every follower, each item in order; a `make` that gives an
// optional command skips the items it has none for; a follower that has
// gone is dropped, and the followers end once the writer has gone.
TEST(Serve, NewsReachEveryFollowerAndAnOptionalMakeSkips) {
    auto journal = std::make_shared<Journal>();
    auto [tx, rx] = channel<int>();
    CancelToken stop;
    auto news = std::make_optional<NewsSender<int>>();
    auto odd = start(forward_news(news->follow(), tx, [](int v) -> std::optional<int> {
        if (v % 2 == 0)
            return std::nullopt;
        return v;
    }));
    auto all = start(forward_news(news->follow(), tx, [](int v) { return v * 100; }));
    auto dropped = news->follow();
    { auto gone = std::move(dropped); }
    ServeOptions options;
    options.stop = stop;
    auto done = start(serve(std::move(rx), Plain{journal}, options));
    EXPECT_TRUE(news->send(1));
    ASSERT_TRUE(journal->wait_for(2));
    EXPECT_TRUE(news->send(2));
    ASSERT_TRUE(journal->wait_for(3));
    news.reset();
    ASSERT_TRUE(ended(odd));
    ASSERT_TRUE(ended(all));
    stop.cancel();
    ASSERT_TRUE(ended(done));
    auto lines = journal->read();
    // The two followers' items may interleave; each keeps its order.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"handle 1", "handle 100", "handle 200"}));
}
