#pragma once
// How the windowed program starts each of its services: one function per
// service, each in a file of its own (start_list.cpp, start_setup.cpp, ...),
// so that each service's start-up is compiled apart from the others. The
// table of subsystems (subsystems.cpp) names them in their order.

#include "app/src/startup/subsystems.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace tarnik::app {

class FileDialogs;
struct ModcheckWiring;
struct SnapshotModsFixtures;
struct SnapshotServiceDemos;

// The desktop's file choosers for a service: the portal's, else Qt's own
// dialog over the main window, which says on screen when neither can be
// shown.
std::shared_ptr<FileDialogs> desktop_file_dialogs(StartContext& ctx);

// The server list service, first of all.
void start_list(StartContext& ctx);

// The launch service, and the list's subscription to its watch.
void start_launch_service(StartContext& ctx);

// The Discord presence service, following the settings, the launch and
// the saved servers.
void start_discord(StartContext& ctx);

// The tray service, with the tray icon and notifications on the session bus.
void start_tray(StartContext& ctx);

// The overlay service and its window side.
void start_overlay(StartContext& ctx);

// The backup service, the forwarder of the list's messages to it, and its
// window side.
void start_backup(StartContext& ctx);

// The first-run setup service and its window side.
void start_setup(StartContext& ctx);

// The offline profiles service, the forwarder of the list's messages to it,
// and its window side. Its profile folder chooser starts in the data
// folder's "Profiles".
void start_offline(StartContext& ctx);

// The accounts service (which starts Steam's watcher) and its window side.
void start_accounts(StartContext& ctx);

// The Mods screen's service, the forwarder of the list's messages to it,
// and its window side.
void start_mods_screen(StartContext& ctx);

// The settings service and its window side, with the two window-wide
// effects it may ask for.
void start_settings(StartContext& ctx);

// The updates service and its window side; the start-up task sends it
// DatabaseReady.
void start_updates(StartContext& ctx);

// The maintenance service and its window side; the start-up task sends it
// its Configure.
void start_maintenance(StartContext& ctx);

// The Help page's topics and its search, answered by the help code on the
// interface thread (no service).
void start_help(StartContext& ctx);

// The snapshot run's way to show the Mods screen's demo states.
SnapshotModsFixtures mods_screen_fixtures(ServiceHub& hub);

// The snapshot run's way to show the offline profiles and backup services'
// demo states.
SnapshotServiceDemos service_demos(ServiceHub& hub);

// The Discover service, the forwarder of the list's messages to it, the
// watch of the saved servers, and its window side. A snapshot run asks no
// web service and probes nothing; --seed plays its probes and fetches only
// from a directory TARNIK_DISCOVER_API names.
void start_discover(StartContext& ctx);

// The snapshot run's way to show the Discover screen's demo states.
SnapshotModsFixtures discover_fixtures(ServiceHub& hub);

// What the start-up task is given besides the hub.
struct StartupStart {
    std::optional<std::uint64_t> seed;
    bool snapshots = false;
    db::StartPaths folders;
    std::shared_ptr<ModsWindow> mods_window;
};

// The one-shot start-up task, which hands the installed-mods check its Start.
void start_startup_task(rt::Runtime& runtime, const WindowBridge& bridge, ServiceHub& hub,
                        SharedWatches& watches, const ModcheckWiring& modcheck, StartupStart start);

} // namespace tarnik::app
