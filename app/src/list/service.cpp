#include "app/src/list/service.hpp"

#include "app/src/list/dispatch.hpp"
#include "app/src/list/publish.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <variant>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// What the service takes next: a command, or a demo scene while a snapshot
// run shows them. Taken through one select, as two receives raced against
// each other could drop one.
using ListInput = std::variant<std::optional<ListCommand>, std::optional<DemoScene>>;

asio::awaitable<ListInput> next_input(rt::Receiver<ListCommand>& commands,
                                      std::optional<rt::Receiver<DemoScene>>& demo) {
    if (demo) {
        auto got = co_await rt::select(commands, *demo);
        co_return got;
    }
    auto command = co_await commands.receive();
    co_return ListInput(std::in_place_index<0>, std::move(command));
}

} // namespace

asio::awaitable<void> list_service(ListState state, rt::Receiver<ListCommand> commands,
                                   rt::CancelToken stop,
                                   std::optional<rt::Receiver<DemoScene>> demo) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    // The first tick is due at once.
    auto due = ListClock::now();
    for (;;) {
        // A tick that is due goes first, so that a steady stream of
        // commands can't hold the publishing back.
        if (stop.is_cancelled())
            co_return;
        if (ListClock::now() < due) {
            // A command that is already queued is taken without a wait:
            // racing the wait for each of a refresh pass's thousands of
            // results would start and cancel the timer's, the stop's and the
            // demo's waits for every one, which costs far more than the
            // result itself.
            if (auto queued = commands.try_receive()) {
                const auto now = ListClock::now();
                if (list_dispatch(state, std::move(*queued)))
                    list_tick(state, now);
                continue;
            }
            timer.expires_at(due);
            auto wait = timer.async_wait(asio::use_awaitable);
            auto next = next_input(commands, demo);
            // The state holds a sender of its own (its tasks report back
            // through it), so the channel never closes by itself: the
            // service also ends when it is told to stop.
            auto stopped = stop.cancelled();
            // One variant of all four: the command (0) and the scene (1)
            // of the input, the tick (2), the stop (3).
            auto got = co_await (std::move(next) || std::move(wait) || std::move(stopped));
            if (got.index() == 3)
                co_return;
            if (got.index() == 1) {
                auto shown = std::get<1>(std::move(got));
                if (!shown)
                    demo.reset(); // the snapshot run has ended
                else if (list_demo(state, *shown))
                    list_tick(state, ListClock::now());
                continue;
            }
            if (got.index() == 0) {
                auto command = std::get<0>(std::move(got));
                if (!command)
                    co_return;
                const auto now = ListClock::now();
                if (list_dispatch(state, std::move(*command)))
                    list_tick(state, now);
                continue;
            }
        }
        const auto now = ListClock::now();
        list_tick(state, now);
        // A late tick is followed by the next one a full period later.
        due = (now > due ? now : due) + list_publish_period;
    }
}

void spawn_list_service(rt::Runtime& runtime, ListStateInit init,
                        rt::Receiver<ListCommand> commands,
                        std::optional<rt::Receiver<DemoScene>> demo) {
    if (!init.task_executor)
        init.task_executor = runtime.executor();
    auto state = make_list_state(std::move(init));
    auto stop = rt::shutdown_token().child();
    rt::spawn_service(
        runtime, "list_service",
        list_service(std::move(state), std::move(commands), std::move(stop), std::move(demo)));
}

} // namespace tarnik::app
