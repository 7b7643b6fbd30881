#pragma once
// Restarting Steam signed in as another account: "-shutdown" when Steam
// runs, a wait of up to a minute for it to close, a backup of Steam's
// registry.vdf, the account written as its AutoLoginUser, and Steam started
// again. Nothing restarts while DayZ runs or mods download or wait.

#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/servers.hpp"
#include "rt/src/result.hpp"
#include "steam-install/src/clock.hpp"
#include "steam-install/src/watch_task.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::app {

// Why Steam mustn't be restarted now.
enum class RestartRefusal {
    None,
    DayzRunning, // closing Steam under a running game ends its session
    ModsBusy,    // closing Steam stops the downloads and empties its queue
};

// The first reason that holds, DayZ before mods.
RestartRefusal restart_refusal(bool dayz_running, bool mods_busy);

struct RestartInput {
    // Empty: Steam asks who signs in.
    std::string login_name;
    std::optional<SteamInstall> install;
    // Steam's state when the restart was asked for; the watch has seen it.
    bool was_running = false;
    // Where registry.vdf is copied before it is written; empty: no copy.
    std::filesystem::path backup_folder;
    // Looked at again just before "-shutdown": the process table DayZ is
    // looked for in (empty: not looked for) and whether mods download or
    // wait (none: never).
    std::filesystem::path proc;
    std::function<bool()> mods_busy;
};

struct RestartFailure {
    std::string error;
    // Set when the restart didn't start because of it; nothing was done.
    RestartRefusal refused = RestartRefusal::None;
    bool operator==(const RestartFailure&) const = default;
};

// Every step's error ends the restart: after a refusal, a failed
// "-shutdown" or a Steam that didn't close, nothing is written and Steam
// isn't started. Once Steam has closed, a backup or write that fails starts
// Steam again as it was and ends with that error.
boost::asio::awaitable<Result<void, RestartFailure>>
restart_steam(RestartInput in, steam_install::SteamStatusReceiver watch,
              std::shared_ptr<steam_install::SteamClock> clock);

} // namespace tarnik::app
