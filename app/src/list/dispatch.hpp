#pragma once
// Applying one ListCommand to the list's state.

#include "app/src/list/list_log.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list_inbox/command.hpp"

#include <spdlog/logger.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace tarnik::app {

using ListClock = std::chrono::steady_clock;

// Applies the command; true when the list is to be published at once.
bool list_dispatch(ListState& state, ListCommand command);

// Launches a saved server unless a launch or a mod fix is under way.
void launch_server(ListState& state, std::int64_t server_id);

// Shows the window and hands the link to the import; queued until the
// start-up results have been applied.
void open_link(ListState& state, StartLink link);

} // namespace tarnik::app
