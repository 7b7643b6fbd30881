#include "app/src/bridge/window_bridge.hpp"
#include "app/src/list/command.hpp"
#include "app/src/mods/mods_startup.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/startup_task.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

namespace tarnik::app {

void start_startup_task(rt::Runtime& runtime, const WindowBridge& bridge, ServiceHub& hub,
                        SharedWatches& watches, const ModcheckWiring& modcheck,
                        StartupStart start) {
    StartupInputs inputs;
    inputs.runtime = &runtime;
    inputs.modcheck = modcheck.sender;
    inputs.app_posts = bridge.app_posts(tarnik::log::get("tarnik::modcheck"));
    inputs.mods_posts =
        ModsPosts(bridge.queue(), start.mods_window, tarnik::log::get("tarnik::modcheck"));
    inputs.seed = start.seed;
    inputs.snapshots = start.snapshots;
    inputs.paths = start.folders.paths;
    inputs.previous = start.folders.previous;
    inputs.list = hub.sender<ListCommand>();
    inputs.shutdown = rt::shutdown_token().child();
    inputs.steam_watch = std::make_shared<const steam_install::SteamStatusReceiver>(
        watches.steam_status_reader.clone());
    inputs.steam_notices = hub.sender<steam_install::SteamNotice>();
    inputs.steam_status = [reader = std::make_shared<steam_install::SteamStatusReceiver>(
                               watches.steam_status_reader.clone())] { return reader->borrow(); };
    rt::spawn_service(runtime, "startup_task", startup_task(std::move(inputs)));
}

} // namespace tarnik::app
