#pragma once
// What several services follow, each kept as its latest value: one service
// writes it, any other reads it (`borrow()`) or subscribes to it
// (`rt::subscribe` turns each change into one of its commands). A service
// that follows one is handed a clone of the reader (`reader.clone()`); the
// writer takes the sender once.

#include "steam-install/src/watch_task.hpp"

namespace tarnik::app {

struct SharedWatches {
    SharedWatches() : steam_status(steam_install::steam_status_channel()) {
        steam_status_reader = steam_status.subscribe();
    }
    // Steam's state as its watcher sees it: the accounts service, which
    // starts the watcher, takes the writer.
    steam_install::SteamStatusSender steam_status;
    steam_install::SteamStatusReceiver steam_status_reader;
};

} // namespace tarnik::app
