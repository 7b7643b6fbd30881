#pragma once
// How the windowed program starts each of its services: one function per
// service, each in a file of its own (start_list.cpp, start_setup.cpp, ...),
// so that each service's start-up is compiled apart from the others. The
// order in which they start and stop stays in program.cpp.

#include "app/src/accounts/command.hpp"
#include "app/src/discover/command.hpp"
#include "app/src/list/command.hpp"
#include "app/src/list/links.hpp"
#include "app/src/mods_screen/command.hpp"
#include "app/src/settings/command.hpp"
#include "app/src/setup/command.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "db/src/paths.hpp"
#include "rt/src/channel.hpp"
#include "steam-install/src/watch_task.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

class WindowBridge;
struct SetupWindow;
struct AccountsWindow;
struct SettingsWindow;
struct ModsWindow;
struct DiscoverWindow;
struct ModcheckWiring;

// The channels between main and the services, all made before the first
// service starts: the list service is handed a sender to each of the others
// and they one to it. A start function takes the ends its service owns;
// main keeps a sender to each service until shutdown. Made and destroyed
// out of line: the channels' item types are the program's largest.
struct ServiceChannels {
    // `demo`: the list's demo scenes, which only a snapshot run opens.
    explicit ServiceChannels(bool demo);
    ~ServiceChannels();
    ServiceChannels(const ServiceChannels&) = delete;
    ServiceChannels& operator=(const ServiceChannels&) = delete;

    rt::Sender<ListCommand> list_tx;
    rt::Receiver<ListCommand> list_rx;
    rt::Sender<SetupCommand> setup_tx;
    rt::Receiver<SetupCommand> setup_rx;
    rt::Sender<ToSetup> to_setup_tx;
    rt::Receiver<ToSetup> to_setup_rx;
    rt::Sender<SettingsCommand> settings_tx;
    rt::Receiver<SettingsCommand> settings_rx;
    rt::Sender<ToSettings> to_settings_tx;
    rt::Receiver<ToSettings> to_settings_rx;
    rt::Sender<AccountsCommand> accounts_tx;
    rt::Receiver<AccountsCommand> accounts_rx;
    rt::Sender<ToAccounts> to_accounts_tx;
    rt::Receiver<ToAccounts> to_accounts_rx;
    rt::Sender<ModsCommand> mods_tx;
    rt::Receiver<ModsCommand> mods_rx;
    rt::Sender<ToModsScreen> to_mods_tx;
    rt::Receiver<ToModsScreen> to_mods_rx;
    rt::Sender<DiscoverCommand> discover_tx;
    rt::Receiver<DiscoverCommand> discover_rx;
    rt::Sender<ToDiscover> to_discover_tx;
    rt::Receiver<ToDiscover> to_discover_rx;
    std::optional<rt::Sender<DemoScene>> demo_tx;
    std::optional<rt::Receiver<DemoScene>> demo_rx;
    // Steam's state: the watcher (started by the accounts service) writes
    // it, the services read it. The notice channel keeps the watcher
    // running until shutdown.
    steam_install::SteamStatusSender steam_status;
    steam_install::SteamStatusReceiver steam_status_reader;
    rt::Sender<steam_install::SteamNotice> steam_notice_tx;
    rt::Receiver<steam_install::SteamNotice> steam_notice_rx;
};

// The server list service, first of all: it takes the list's receiver, the
// senders to the other services and the demo scenes' receiver.
// `start_time`: the origin of the list's instants (Unix ms).
void start_list(rt::Runtime& runtime, const WindowBridge& bridge, ServiceChannels& channels,
                std::int64_t start_time);

// The first-run setup service and its window side, which lives as long as
// the window (its posts find nothing once it has gone).
std::shared_ptr<SetupWindow> start_setup(rt::Runtime& runtime,
                                         const std::shared_ptr<ui::MainWindow>& main,
                                         const WindowBridge& bridge, ServiceChannels& channels,
                                         bool snapshot_mode);

// The accounts service (which starts Steam's watcher) and its window side.
std::shared_ptr<AccountsWindow> start_accounts(rt::Runtime& runtime,
                                               const std::shared_ptr<ui::MainWindow>& main,
                                               const WindowBridge& bridge,
                                               ServiceChannels& channels,
                                               const db::StartPaths& folders);

// The settings service and its window side, with the two window-wide
// effects it may ask for.
std::shared_ptr<SettingsWindow> start_settings(rt::Runtime& runtime,
                                               const std::shared_ptr<ui::MainWindow>& main,
                                               const WindowBridge& bridge,
                                               ServiceChannels& channels);

// The Mods screen's service, the forwarder of the list's messages to it,
// and its window side.
std::shared_ptr<ModsWindow> start_mods_screen(rt::Runtime& runtime,
                                              const std::shared_ptr<ui::MainWindow>& main,
                                              const WindowBridge& bridge, ServiceChannels& channels,
                                              std::int64_t start_time);

// The snapshot run's way to show the Mods screen's demo states.
SnapshotModsFixtures mods_screen_fixtures(const rt::Sender<ModsCommand>& mods);

// How the Discover service's start differs by the run: a snapshot run asks
// nothing and probes nothing; --seed plays its probes and fetches only
// from a directory TARNIK_DISCOVER_API names.
struct DiscoverStart {
    bool snapshots = false;
    bool seeded = false;
};

// The Discover service, the forwarder of the list's messages to it, and
// its window side.
std::shared_ptr<DiscoverWindow> start_discover(rt::Runtime& runtime,
                                               const std::shared_ptr<ui::MainWindow>& main,
                                               const WindowBridge& bridge,
                                               ServiceChannels& channels, DiscoverStart start);

// The snapshot run's way to show the Discover screen's demo states.
SnapshotModsFixtures discover_fixtures(const rt::Sender<DiscoverCommand>& discover);

// What the start-up task is given besides the channels.
struct StartupStart {
    std::optional<std::uint64_t> seed;
    bool snapshots = false;
    db::StartPaths folders;
    std::shared_ptr<ModsWindow> mods_window;
};

// The one-shot start-up task, which hands the installed-mods check its Start.
void start_startup_task(rt::Runtime& runtime, const WindowBridge& bridge, ServiceChannels& channels,
                        const ModcheckWiring& modcheck, StartupStart start);

} // namespace tarnik::app
