#pragma once
// The launch service: one launch (or one Mods screen download through the
// mod fix) at a time, its record kept here alone and shown through a watch
// the list follows. The list builds a launch's input and sends it; the
// service refuses a start while another runs, and tells its followers the
// launch's question and end as news.

#include "app/src/launch/command.hpp"
#include "app/src/launch/launch_state.hpp"
#include "app/src/launch/news.hpp"
#include "app/src/services/settings_in_force.hpp"
#include "app/src/services/shared_services.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/watch.hpp"

#include <optional>

namespace tarnik::app {

struct LaunchServiceInit {
    // The service's own channel, for its tasks.
    rt::Sender<LaunchCommand> own_sender;
    // What must reach the launch's followers: its question, its end, a
    // refused start, the end of Update mods, a cancelled download.
    rt::NewsSender<LaunchNews> news;
    // Where the launch's tasks run.
    rt::Executor task_executor;
    // What the service shows of its launch; none in a test that doesn't
    // follow it.
    std::optional<rt::WatchSender<LaunchView>> view;
    // What a launch runs with, read as it starts: the services' handles and
    // the settings in force with their account (the start-up's watches).
    std::optional<rt::WatchReceiver<SharedServicesValue>> services;
    std::optional<rt::WatchReceiver<SettingsValue>> settings;
};

struct LaunchServiceState {
    LaunchState launch;
    std::optional<rt::WatchReceiver<SharedServicesValue>> services;
    std::optional<rt::WatchReceiver<SettingsValue>> settings;
    rt::Sender<LaunchCommand> own_sender;
    rt::NewsSender<LaunchNews> news;
    rt::Executor task_executor;
    std::optional<rt::WatchSender<LaunchView>> view;
};

LaunchServiceState make_launch_service_state(LaunchServiceInit init);

// Handles one command and shows the launch's record as it now stands.
void launch_dispatch(LaunchServiceState& state, LaunchCommand command);

// Runs the service on a strand of its own until the program's shutdown.
void spawn_launch_service(rt::Runtime& runtime, LaunchServiceInit init,
                          rt::Receiver<LaunchCommand> commands);

} // namespace tarnik::app
