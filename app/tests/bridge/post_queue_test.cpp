// Posts into the Qt event loop: from several threads they run on the
// interface thread in the order they were queued; after the queue closes
// they are refused and logged; a queued post whose window side has gone
// runs nothing.

#include "app/src/bridge/post_queue.hpp"
#include "app/tests/bridge/bridge_support.hpp"
#include "app/tests/log_capture.hpp"

#include <QThread>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace tarnik::app;

namespace {

struct Side {
    std::vector<int> order;
    bool off_thread = false;
};

} // namespace

TEST(QtPostQueue, PostsFromSeveralThreadsRunOnTheInterfaceThreadInQueueOrder) {
    auto queue = std::make_shared<QtPostQueue>();
    auto side = std::make_shared<Side>();
    const auto posts = make_window_posts<Side>(queue, side, nullptr);
    QThread* ui_thread = QThread::currentThread();

    constexpr int threads = 4;
    constexpr int each = 250;
    std::mutex order_lock;
    int next = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, posts] {
            for (int i = 0; i < each; ++i) {
                // The number and the queueing happen together, so the
                // numbers give the queue order across threads.
                std::lock_guard lock(order_lock);
                const int n = next++;
                ASSERT_TRUE(posts.post([n, ui_thread](Side& s) {
                    s.order.push_back(n);
                    s.off_thread |= QThread::currentThread() != ui_thread;
                }));
            }
        });
    }
    for (auto& p : posters)
        p.join();
    ASSERT_TRUE(test::run_until([&] { return side->order.size() == threads * each; }));
    for (int i = 0; i < threads * each; ++i)
        ASSERT_EQ(side->order[i], i);
    EXPECT_FALSE(side->off_thread);
}

TEST(QtPostQueue, ClosedQueueRefusesAndDropsWaitingPosts) {
    test::LogCapture log;
    auto queue = std::make_shared<QtPostQueue>();
    auto side = std::make_shared<Side>();
    const auto posts = make_window_posts<Side>(queue, side, tarnik::log::get("tarnik_app::test"));

    ASSERT_TRUE(posts.post([](Side& s) { s.order.push_back(1); }));
    queue->close();
    EXPECT_FALSE(posts.post([](Side& s) { s.order.push_back(2); }));
    test::run_pending_events();
    EXPECT_TRUE(side->order.empty());
    EXPECT_EQ(log.count("debug tarnik_app::test: the window has closed"), 1u);
}

TEST(QtPostQueue, PostQueuedBeforeTheWindowWentDoesNothing) {
    test::LogCapture log;
    auto queue = std::make_shared<QtPostQueue>();
    auto side = std::make_shared<Side>();
    const auto posts = make_window_posts<Side>(queue, side, tarnik::log::get("tarnik_app::test"));
    bool ran = false;
    ASSERT_TRUE(posts.post([&](Side&) { ran = true; }));
    side.reset();
    test::run_pending_events();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(log.has("the window has closed"));
    // Later posts find no window to queue for.
    EXPECT_FALSE(posts.post([&](Side&) { ran = true; }));
    EXPECT_TRUE(log.has("the window has closed"));
}
