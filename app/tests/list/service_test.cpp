// The list service's loop: commands from many tasks in send order, and the
// end of the loop when every sender has gone or it is told to stop.

#include "app/src/list/service.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/src/services/window_posts.hpp"
#include "app/tests/list/list_fixture.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <future>
#include <map>
#include <thread>

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

TEST(ListService, CommandsFromManySendersAreAppliedInSendOrder) {
    rt::Runtime runtime(2);
    auto queue = std::make_shared<HeldPostQueue>();
    auto window = std::make_shared<RecordingWindow>();
    auto [tx, rx] = rt::channel<ListCommand>();

    ListStateInit init;
    init.window = ListPosts(queue, window, nullptr);
    init.task_executor = runtime.executor();
    // No sender of its own: the loop ends once the test's senders are gone.
    auto state = make_list_state(std::move(init));
    auto done =
        boost::asio::co_spawn(runtime.make_strand(), list_service(std::move(state), std::move(rx)),
                              boost::asio::use_future);

    tx.send(cmd::StartupReady{std::make_shared<StartupResults>()});
    constexpr int senders = 4;
    constexpr int per_sender = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < senders; ++t) {
        threads.emplace_back([t, tx = tx] {
            for (int i = 0; i < per_sender; ++i)
                tx.send(cmd::SetSearch{std::to_string(t) + ":" + std::to_string(i)});
        });
    }
    for (auto& th : threads)
        th.join();
    { auto last = std::move(tx); }
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    done.get();

    queue->run_pending();
    // Each search asks for a publish at once, so every one reaches the
    // window, each sender's in the order it sent them.
    std::map<int, int> next;
    int seen = 0;
    for (const auto& p : window->publishes) {
        const auto& s = p.view.search;
        if (s.empty())
            continue;
        const auto colon = s.find(':');
        const int t = std::stoi(s.substr(0, colon));
        const int i = std::stoi(s.substr(colon + 1));
        EXPECT_EQ(i, next[t]) << "sender " << t;
        next[t] = i + 1;
        ++seen;
    }
    EXPECT_EQ(seen, senders * per_sender);
    runtime.shutdown(std::chrono::seconds(5));
}

TEST(ListService, EndsWhenStoppedThoughItsStateHoldsASender) {
    rt::Runtime runtime(2);
    auto queue = std::make_shared<HeldPostQueue>();
    auto window = std::make_shared<RecordingWindow>();
    auto [tx, rx] = rt::channel<ListCommand>();

    ListStateInit init;
    init.window = ListPosts(queue, window, nullptr);
    init.task_executor = runtime.executor();
    init.list_sender = tx;
    auto state = make_list_state(std::move(init));
    rt::CancelToken stop;
    auto done = boost::asio::co_spawn(
        runtime.make_strand(), list_service(std::move(state), std::move(rx), stop),
        boost::asio::use_future);
    tx.send(cmd::StartupReady{std::make_shared<StartupResults>()});
    { auto last = std::move(tx); }
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "the state's own sender keeps the channel open";
    stop.cancel();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    done.get();
    runtime.shutdown(std::chrono::seconds(5));
}

} // namespace
