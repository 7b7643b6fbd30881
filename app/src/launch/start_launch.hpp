#pragma once
// The launch service's starts: the launch task with its channels, its
// statuses turned into the service's commands and its question into its
// news, and the launch's record (LaunchState) kept as it starts. The list
// builds the launch's input (app/src/list/launching.hpp) and sends it.

#include "app/src/launch/command.hpp"
#include "app/src/launch/launch_state.hpp"
#include "app/src/launch/news.hpp"
#include "app/src/services/shared_services.hpp"
#include "launch/src/mod_fix.hpp"
#include "launch/src/offline.hpp"
#include "launch/src/pipeline.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"
#include "rt/src/runtime.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// What a launch reaches the program through.
struct LaunchPorts {
    SharedServicesValue services;
    // Where the launch's question, the launched server's record, the end
    // of Update mods and a cancelled download go.
    rt::NewsSender<LaunchNews> news;
    // The launch service's own channel, for its tasks' statuses.
    rt::Sender<LaunchCommand> launch;
    // Where the launch's tasks run; none drops them with a debug line.
    rt::Executor executor;
};

// The launch's status as the program keeps it.
LaunchStatus list_launch_status(const launch::LaunchStatus& s);

// Starts the launch of a server (a saved one, or one joined once under the
// id 0); the caller has made sure no launch or fix runs.
void start_server_launch(LaunchState& state, const LaunchPorts& ports, launch::LaunchInput input);

// Starts the launch of an offline profile; the caller has made sure no
// launch or fix runs.
void start_offline_launch(LaunchState& state, const LaunchPorts& ports,
                          launch::OfflineLaunchInput input);

// Downloads mods through the mod fix with nothing to launch (the Mods
// screen's download), shown in the fix bar; the caller has made sure no
// launch or fix runs.
void start_fix_download(LaunchState& state, const LaunchPorts& ports,
                        std::vector<launch::ModFixEntry> entries);

// Update mods on the saved server `server_id` named `name`: its mods that
// need a download go through the mod fix, shown in the fix bar; the caller
// has made sure no launch or fix runs.
void start_update_mods(LaunchState& state, const LaunchPorts& ports, std::int64_t server_id,
                       std::string name);

} // namespace tarnik::app
