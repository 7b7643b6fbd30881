// Posting to a window side through a held queue: posts run in queue order,
// a post whose window side has gone runs nothing, and a post that can't be
// queued is dropped and logged by its poster.

#include "app/src/services/window_posts.hpp"
#include "app/tests/log_capture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnik::app;

namespace {

struct FakeWindow : NoticeWindow {
    std::vector<std::string> seen;
    void show_toast(std::int32_t kind, std::string text) override {
        seen.push_back("toast " + std::to_string(kind) + " " + text);
    }
};

struct Fixture {
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    WindowPosts<FakeWindow> posts{queue, window, tarnik::log::get("tarnik_app::posts_test")};
};

} // namespace

TEST(WindowPosts, RunInQueueOrderOnlyWhenRun) {
    Fixture f;
    EXPECT_TRUE(f.posts.post([](FakeWindow& w) { w.seen.push_back("a"); }));
    EXPECT_TRUE(show_toast(f.posts, 3, "x"));
    EXPECT_TRUE(f.posts.post([](FakeWindow& w) { w.seen.push_back("b"); }));
    EXPECT_TRUE(f.window->seen.empty());
    EXPECT_EQ(f.queue->run_pending(), 3u);
    EXPECT_EQ(f.window->seen, (std::vector<std::string>{"a", "toast 3 x", "b"}));
}

TEST(WindowPosts, QueuedPostFindsWindowGoneAndDoesNothing) {
    test::LogCapture log;
    Fixture f;
    bool ran = false;
    ASSERT_TRUE(f.posts.post([&](FakeWindow&) { ran = true; }));
    f.window.reset();
    EXPECT_EQ(f.queue->run_pending(), 1u);
    EXPECT_FALSE(ran);
    // Nothing is logged for a post that finds the window gone when it runs.
    EXPECT_FALSE(log.has("the window has closed"));
}

TEST(WindowPosts, PostThatCannotBeQueuedIsDroppedAndLogged) {
    test::LogCapture log;
    Fixture f;
    bool ran = false;

    f.window.reset(); // the window has gone before the post
    EXPECT_FALSE(f.posts.post([&](FakeWindow&) { ran = true; }));
    EXPECT_EQ(log.count("debug tarnik_app::posts_test: the window has closed"), 1u);

    Fixture closed;
    closed.queue->close(); // no event loop any more
    EXPECT_FALSE(closed.posts.post([&](FakeWindow&) { ran = true; }));
    EXPECT_EQ(log.count("the window has closed"), 2u);

    // A notice that can't be queued is dropped without a log line.
    EXPECT_FALSE(show_toast(closed.posts, 1, "freed"));
    EXPECT_EQ(log.count("the window has closed"), 2u);

    WindowPosts<FakeWindow> nowhere;
    EXPECT_FALSE(nowhere.post([&](FakeWindow&) { ran = true; }));
    EXPECT_EQ(closed.queue->run_pending(), 0u);
    EXPECT_FALSE(ran);
}

TEST(WindowPosts, ClosingDropsWaitingPostsUnrun) {
    Fixture f;
    bool ran = false;
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> watch = payload;
    ASSERT_TRUE(f.posts.post([&ran, p = std::move(payload)](FakeWindow&) { ran = *p == 7; }));
    f.queue->close();
    EXPECT_TRUE(watch.expired()); // the payload went with the post
    EXPECT_EQ(f.queue->run_pending(), 0u);
    EXPECT_FALSE(ran);
}
