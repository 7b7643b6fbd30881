#pragma once
// The server list service: one long-lived task that owns ListState, takes
// ListCommands one at a time in arrival order and publishes the list to the
// window every 150 ms and right after the commands that ask for it.

#include "app/src/list/state.hpp"
#include "app/src/list_inbox/command.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <optional>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app {

inline constexpr std::chrono::milliseconds list_publish_period{150};

// The task body; ends when every sender of the channel has gone or `stop`
// is cancelled (the state keeps a sender of its own for its tasks, so in the
// program it is the stop that ends it). Run it on a strand of its own.
boost::asio::awaitable<void> list_service(ListState state, rt::Receiver<ListCommand> commands,
                                          rt::CancelToken stop = rt::CancelToken());

// Builds the state from what main holds and runs list_service on its own
// strand of the runtime. `init.task_executor` defaults to the runtime's
// workers when empty. `demo`: the demo scenes of a snapshot run, when there
// is one, handed on to the service as its commands.
void spawn_list_service(rt::Runtime& runtime, ListStateInit init,
                        rt::Receiver<ListCommand> commands,
                        std::optional<rt::Receiver<DemoScene>> demo = std::nullopt);

} // namespace tarnik::app
