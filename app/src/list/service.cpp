/*
 * Runs the server list as a service that rt::serve drives: commands go to list_dispatch and ticks
 * to list_tick, both on the one ListState that ListService holds. list_service is the awaitable
 * for a caller that brings its own stop token, while spawn_list_service builds the state and
 * starts the same service on a runtime. Demo scenes come in through the list's own command
 * channel, so they take their turn among the other commands.
 */
#include "app/src/list/service.hpp"

#include "app/src/list/dispatch.hpp"
#include "app/src/list/publish.hpp"
#include "rt/src/serve.hpp"

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

// The service's shape (rt/src/serve.hpp): the list publishes once a tick
// and at once after the commands that ask for it.
struct ListService {
    ListState state;
    bool handle(ListCommand command) { return list_dispatch(state, std::move(command)); }
    void publish() { list_tick(state, ListClock::now()); }
    void tick() { list_tick(state, ListClock::now()); }
};

// The snapshot run's demo scenes, handed on as the list's commands.
asio::awaitable<void> forward_demo_scenes(rt::Receiver<DemoScene> scenes,
                                          rt::Sender<ListCommand> list) {
    for (;;) {
        auto scene = co_await scenes.receive();
        // No scene means the scenes have ended, and the forwarding ends with them; a refused send
        // below ends it too.
        if (!scene)
            co_return;
        if (!list.send(cmd::ShowDemoScene{std::move(scene->scene)}))
            co_return;
    }
}

} // namespace

asio::awaitable<void> list_service(ListState state, rt::Receiver<ListCommand> commands,
                                   rt::CancelToken stop) {
    rt::ServeOptions options;
    options.stop = std::move(stop);
    options.tick = rt::ServeTick{list_publish_period, nullptr};
    return rt::serve(std::move(commands), ListService{std::move(state)}, std::move(options));
}

void spawn_list_service(rt::Runtime& runtime, ListStateInit init,
                        rt::Receiver<ListCommand> commands,
                        std::optional<rt::Receiver<DemoScene>> demo) {
    // Has to come before make_list_state, which moves the executor into the state.
    if (!init.task_executor)
        init.task_executor = runtime.executor();
    auto state = make_list_state(std::move(init));
    // Copies the state's sender, so this must stand before the state is moved into ListService.
    if (demo)
        rt::spawn_service(runtime, "list_demo_scenes",
                          forward_demo_scenes(std::move(*demo), state.list_sender));
    rt::spawn_serve(runtime, "list_service", std::move(commands), ListService{std::move(state)},
                    rt::ServeTick{list_publish_period, nullptr});
}

} // namespace tarnik::app
