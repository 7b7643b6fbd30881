/*
 * Gathers what the start-up task needs and spawns it. The task gets the writing ends of the
 * settings, account and services watches, and what it publishes there sets off the followers the
 * other starts have set up. When the database is open it calls back through a hook, which passes
 * the result on to updates and maintenance as commands.
 */
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/list_inbox/command.hpp"
#include "app/src/maintenance/command.hpp"
#include "app/src/mods/mods_startup.hpp"
#include "app/src/process/shell_flags.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/startup_task.hpp"
#include "app/src/updates/command.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

namespace tarnik::app {

void start_startup_task(rt::Runtime& runtime, const WindowBridge& bridge, ServiceHub& hub,
                        SharedWatches& watches, const ModcheckWiring& modcheck,
                        StartupStart start) {
    StartupInputs inputs;
    // A plain pointer, so the runtime has to outlive the task.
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
    inputs.settings_watch = watches.settings;
    inputs.account_watch = watches.account;
    // Moved, where the settings and account watches are copied: the task becomes the holder of
    // this one, and the caller's is not to be used for publishing afterwards.
    inputs.services_watch = std::move(watches.services);
    // A child of the program's shutdown token, so the task hears of the shutdown through a token
    // of its own.
    inputs.shutdown = rt::shutdown_token().child();
    inputs.steam_watch = std::make_shared<const steam_install::SteamStatusReceiver>(
        watches.steam_status_reader.clone());
    inputs.steam_notices = hub.sender<steam_install::SteamNotice>();
    // A second clone of the reader, apart from the one above. The shared pointer lets copies of
    // this function share it.
    inputs.steam_status = [reader = std::make_shared<steam_install::SteamStatusReceiver>(
                               watches.steam_status_reader.clone())] { return reader->borrow(); };
    // Updates hears of the database first, then maintenance. The database and paths are copied
    // while the rest is moved, as the database is needed for both commands. A send that fails is
    // ignored, since a service that has gone needs no news.
    inputs.opened = [maintenance = hub.sender<MaintenanceCommand>(),
                     updates = hub.sender<UpdatesCommand>()](StartupOpened o) {
        (void)updates.send(updates_cmd::DatabaseReady{o.db});
        maintenance_cmd::Configure c;
        c.paths = o.paths;
        c.libraries = std::move(o.libraries);
        c.backups_folder = std::move(o.backups_folder);
        c.profile_folder = std::move(o.profile_folder);
        c.db = o.db;
        c.mods = std::move(o.mods);
        c.data_from_command_line = data_folder_from_command_line();
        (void)maintenance.send(std::move(c));
    };
    rt::spawn_service(runtime, "startup_task", startup_task(std::move(inputs)));
}

} // namespace tarnik::app
