#pragma once
// The first-run setup service: one long-lived task behind the first-run
// flow. It decides at start-up whether the flow opens, fills it, stores
// the choices as they are made, runs the PC check, and at the end moves the
// window to the chosen page, raises the funding notice while it is due and
// starts the tour.

#include "app/src/services/shared_services.hpp"
#include "app/src/setup/command.hpp"
#include "app/src/setup/state.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app {

// Handles one command to its end. Whatever waits runs in tasks.
void setup_dispatch(SetupState& state, SetupCommand command);

// The task body: takes commands one at a time until `stop` is cancelled or
// every sender has gone.
boost::asio::awaitable<void> setup_service(SetupState state, rt::Receiver<SetupCommand> commands,
                                           rt::CancelToken stop);

// Runs the service on a strand of its own, ending on the shutdown token.
// `init.task_executor` defaults to the runtime's workers.
void spawn_setup_service(rt::Runtime& runtime, SetupStateInit init,
                         rt::Receiver<SetupCommand> commands);

} // namespace tarnik::app
