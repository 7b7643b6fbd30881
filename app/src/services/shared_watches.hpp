#pragma once
// What several services follow, each kept as its latest value: one service
// writes it, any other reads it (`borrow()`) or subscribes to it
// (`rt::subscribe` turns each change into one of its commands, in order with
// the rest). A service that follows one is handed a clone of its reader
// (`watches.account_reader.clone()`); the writer takes the sender at its
// start.
//
// The start-up task writes the first value of the account, then the
// services, then the settings, in that order: a start that subscribes to
// the services and borrows the account, or subscribes to the settings and
// borrows the services, finds what it borrows already written.

#include "app/src/services/launch_view.hpp"
#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/settings_in_force.hpp"
#include "app/src/services/shared_services.hpp"
#include "app/src/services/watch_writers.hpp"
#include "db/src/accounts.hpp"
#include "rt/src/watch.hpp"
#include "steam-install/src/watch_task.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace tarnik::app {

using ServicesWatch = rt::WatchReceiver<SharedServicesValue>;
using AccountWatch = rt::WatchReceiver<AccountValue>;
using SettingsWatch = rt::WatchReceiver<SettingsValue>;
using SavedServersWatch = rt::WatchReceiver<SavedServersValue>;
using LaunchWatch = rt::WatchReceiver<LaunchView>;

struct SharedWatches {
    SharedWatches()
        : steam_status(steam_install::steam_status_channel()), services(SharedServicesValue()),
          account(std::make_shared<const rt::WatchSender<AccountValue>>(AccountValue())),
          settings(std::make_shared<const rt::WatchSender<SettingsValue>>(SettingsValue())),
          saved_servers(SavedServersValue()), launch(LaunchView{}) {
        steam_status_reader = steam_status.subscribe();
        services_reader = services.subscribe();
        account_reader = account->subscribe();
        settings_reader = settings->subscribe();
        saved_servers_reader = saved_servers.subscribe();
        launch_reader = launch.subscribe();
    }

    // Steam's state as its watcher sees it: the accounts service, which
    // starts the watcher, takes the writer.
    steam_install::SteamStatusSender steam_status;
    steam_install::SteamStatusReceiver steam_status_reader;
    // The services' handles, none until start-up has opened the store (and
    // none for good when it couldn't make them): the start-up task writes
    // them once.
    rt::WatchSender<SharedServicesValue> services;
    ServicesWatch services_reader;
    // The active account, none without one: the start-up task writes it
    // once it has read the store, the accounts service at every switch.
    SharedWatchWriter<AccountValue> account;
    AccountWatch account_reader;
    // The settings in force, none until start-up has read them: the
    // start-up task writes them first, the settings service on every
    // change and every read after it (an account switch, an import).
    SharedWatchWriter<SettingsValue> settings;
    SettingsWatch settings_reader;
    // The saved servers, none until start-up has read them; the list
    // service writes them after every addition, edit, removal and import,
    // and as the players of the server DayZ runs for change.
    rt::WatchSender<SavedServersValue> saved_servers;
    SavedServersWatch saved_servers_reader;
    // The launch as the launch service shows it (its status, the fix bar,
    // whether a start may go); the list and the presence follow it.
    rt::WatchSender<LaunchView> launch;
    LaunchWatch launch_reader;
};

} // namespace tarnik::app
