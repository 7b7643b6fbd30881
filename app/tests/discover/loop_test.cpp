// The Discover service's one loop on a test clock: its first tick, the
// fetch's schedule and the probe batches' quiet second.

#include "app/tests/discover/discover_fixture.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;
using net::testing::WebReply;
using rt::testing::test_runtime;

// Runs the service's loop on a strand of its own while the test thread moves the clock, sends
// commands and runs the window's posts.
struct Served : DiscoverService {
    rt::CancelToken stop;
    std::future<void> done;
    std::optional<rt::Sender<DiscoverCommand>> to;

    void serve() {
        to = *own_tx;
        // The state and the receiver move into the loop here, so a test sets up `s` before `serve`
        // and afterwards looks only at the window and the directory.
        done =
            serve_until_stopped(test_runtime().make_strand(), std::move(s), std::move(own), stop);
    }
    ~Served() override {
        // The loop must have ended before the fixture's members go. The future is invalid if the
        // test never served.
        stop.cancel();
        if (done.valid())
            done.wait();
    }
    std::size_t publishes() {
        // A publish counts only once its post has run, and the posts run here, on the test's
        // thread.
        queue->run_pending();
        return window->publishes();
    }
    // Sends a command that posts without publishing, and waits until the
    // loop has got to it: what was sent before it has been handled.
    void settle() {
        // Counted before the send, so the wait is for one more call and `settle` can be used
        // repeatedly.
        const auto before = window->calls_of("sign_in").size();
        to->send(discover_cmd::OpenLists{});
        ASSERT_TRUE(eventually([&] {
            queue->run_pending();
            return window->calls_of("sign_in").size() > before;
        }));
    }
};

TEST_F(Served, TheFirstTickPublishesAtOnceOnceReady) {
    s.ready = true;
    serve();
    EXPECT_TRUE(eventually([&] { return publishes() == 1; }));
    // Real time, with the test clock standing still: a chance for a wrong second publish to show
    // up.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(publishes(), 1u) << "the next tick waits for its 30 seconds";
    clock->advance(30s);
    EXPECT_TRUE(eventually([&] { return publishes() == 2; }));
}

TEST_F(Served, NothingIsFetchedBeforeTheCacheIsLoadedThenAtOnce) {
    // A client and a context, but nothing loaded: the ticks neither fetch
    // nor publish.
    s.client = directory.client();
    s.context = context();
    serve();
    for (int i = 0; i < 3; ++i) {
        // Each step is longer than the 30-second tick, and settling lets the loop act before the
        // clock moves on.
        clock->advance(31s);
        settle();
    }
    EXPECT_EQ(directory.asked("/export/check"), 0u);
    EXPECT_EQ(publishes(), 0u);
    to->send(discover_cmd::Start{std::nullopt, context()});
    EXPECT_TRUE(eventually([&] { return directory.asked("/export/check") == 1; }));
}

TEST_F(Served, AFailedFetchIsTriedAgainInFiveMinutesAndADoneOneInAnHour) {
    directory.answer("/export/check", WebReply::status_only(500));
    serve();
    to->send(discover_cmd::Start{std::nullopt, context()});
    ASSERT_TRUE(eventually([&] { return directory.asked("/export/check") == 1; }));
    // The failure's publish: the fetch has ended.
    ASSERT_TRUE(eventually([&] {
        queue->run_pending();
        std::lock_guard lk(window->m);
        return !window->published.empty() && !ui::task_running(window->published.back().sync) &&
               window->published.back().fetch_status == ui::DiscoverFetchStatus::Unavailable;
    }));
    const auto step = [&](std::chrono::seconds d) {
        clock->advance(d);
        settle();
    };
    // Nine steps make 270 seconds, 30 short of the retry.
    for (int i = 0; i < 9; ++i) // 4:30
        step(30s);
    EXPECT_EQ(directory.asked("/export/check"), 1u);
    directory.answer("/export/check", {200, R"({"hash": "h", "timestamp": 1})"});
    // 301 seconds after the failure, then 331, so a tick falls past the five minutes.
    step(31s);
    step(30s);
    ASSERT_TRUE(eventually([&] { return directory.asked("/export/check") == 2; }));
    ASSERT_TRUE(eventually([&] {
        queue->run_pending();
        std::lock_guard lk(window->m);
        return !ui::task_running(window->published.back().sync) &&
               window->published.back().fetch_status == ui::DiscoverFetchStatus::Listed;
    }));
    // The second fetch may have run at either of the two steps above, so these 3540 seconds leave
    // it at most 3570 old, still under the hour.
    for (int i = 0; i < 118; ++i) // 59 minutes
        step(30s);
    EXPECT_EQ(directory.asked("/export/check"), 2u);
    // Now at least 3601 seconds have passed, and the next step brings another tick.
    step(61s);
    step(30s);
    EXPECT_TRUE(eventually([&] { return directory.asked("/export/check") == 3; }));
}

TEST_F(Served, ProbeBatchesArePublishedOnceASecondAfterTheLast) {
    s.ready = true;
    s.fetch_status = ui::DiscoverFetchStatus::Listed;
    set_listings(s, {listing(1, "192.0.2.1"), listing(2, "192.0.2.2")});
    serve();
    ASSERT_TRUE(eventually([&] { return publishes() == 1; }));
    // The batches come at 0, 300 and 600 ms. If the second ran from the first batch, a publish
    // would come at 1000 ms, inside the 999 ms step that ends at 1599.
    for (int batch = 0; batch < 3; ++batch) {
        ListingProbe p;
        p.answering = Answering::Yes;
        p.players = batch;
        discover_send_task_result(*to, discover_result::ProbeResults{{{1, p}}});
        settle();
        // Not after the last batch, so the clock still stands where that one was handled.
        if (batch < 2)
            clock->advance(300ms);
    }
    // A second after the last batch, not before.
    clock->advance(999ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(publishes(), 1u);
    clock->advance(1ms);
    ASSERT_TRUE(eventually([&] { return publishes() == 2; }));
    std::lock_guard lk(window->m);
    // All three probes were for listing 1, which counts once; listing 2 was never probed.
    EXPECT_EQ(window->published.back().answering_count, 1);
}

} // namespace
} // namespace tarnik::app::test
