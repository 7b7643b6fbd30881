#pragma once
// What several services follow, each kept as its latest value: one service
// writes it, any other reads it (`borrow()`) or subscribes to it
// (`rt::subscribe` turns each change into one of its commands, in order with
// the rest). A service that follows one is handed a clone of its reader
// (`watches.account_reader.clone()`); the writer takes the sender once, at
// its start.

#include "app/src/launch/launch_state.hpp"
#include "app/src/list/links.hpp"
#include "db/src/accounts.hpp"
#include "db/src/settings.hpp"
#include "rt/src/watch.hpp"
#include "steam-install/src/watch_task.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace tarnik::app {

using AccountWatch = rt::WatchReceiver<std::optional<db::SteamAccount>>;
using SettingsWatch = rt::WatchReceiver<std::shared_ptr<const db::Settings>>;
using SavedServersWatch = rt::WatchReceiver<std::shared_ptr<const std::vector<SavedServerRef>>>;
using LaunchWatch = rt::WatchReceiver<LaunchView>;

struct SharedWatches {
    SharedWatches()
        : steam_status(steam_install::steam_status_channel()), account(std::nullopt),
          settings(std::shared_ptr<const db::Settings>()),
          saved_servers(std::shared_ptr<const std::vector<SavedServerRef>>()),
          launch(LaunchView{}) {
        steam_status_reader = steam_status.subscribe();
        account_reader = account.subscribe();
        settings_reader = settings.subscribe();
        saved_servers_reader = saved_servers.subscribe();
        launch_reader = launch.subscribe();
    }

    // Steam's state as its watcher sees it: the accounts service, which
    // starts the watcher, takes the writer.
    steam_install::SteamStatusSender steam_status;
    steam_install::SteamStatusReceiver steam_status_reader;
    // The active account, none until start-up has read it or without one;
    // the list service writes it at start-up and on every switch.
    rt::WatchSender<std::optional<db::SteamAccount>> account;
    AccountWatch account_reader;
    // The settings in force (the global row and every account's), none until
    // start-up has read them; the list service writes them each time it
    // applies them (start-up, an account switch, a change elsewhere).
    rt::WatchSender<std::shared_ptr<const db::Settings>> settings;
    SettingsWatch settings_reader;
    // The saved servers, none until start-up has read them; the list
    // service writes them after every addition, edit, removal and import.
    rt::WatchSender<std::shared_ptr<const std::vector<SavedServerRef>>> saved_servers;
    SavedServersWatch saved_servers_reader;
    // The launch as the launch service shows it (its status, the fix bar,
    // whether a start may go); the list follows it.
    rt::WatchSender<LaunchView> launch;
    LaunchWatch launch_reader;
};

} // namespace tarnik::app
