#pragma once
// The offline profiles service: the one task behind the Offline screen. It
// owns the stored profiles as last read, the working copy of the profile on
// the page, the searches and the mod picker; it turns the screen's
// callbacks into edits of the working copy, stores profiles through its
// tasks, starts launches through the server list service and posts the
// list and the page. It never waits inside a command: slow work runs in a
// task that answers with a further command.

#include "app/src/offline/state.hpp"

#include <boost/asio/awaitable.hpp>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app {

// Runs the service (rt::serve) on a strand of its own until shutdown.
void spawn_offline_service(rt::Runtime& runtime, OfflineState state,
                           rt::Receiver<OfflineCommand> commands);

} // namespace tarnik::app
