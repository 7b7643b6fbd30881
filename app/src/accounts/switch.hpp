#pragma once
// Restarting Steam signed in as another account: "-shutdown" when Steam
// runs, a wait of up to a minute for it to close, the account written as
// Steam's AutoLoginUser, and Steam started again.

#include "app/src/list/links.hpp"
#include "rt/src/result.hpp"
#include "steam-install/src/clock.hpp"
#include "steam-install/src/watch_task.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tarnik::app {

// Restarts Steam so that it signs in as `login_name` (an empty name makes
// Steam ask). `was_running` is Steam's state when the restart was asked
// for; `watch` has seen that state. Every step's error ends the restart:
// after a failed "-shutdown" or a Steam that didn't close, nothing is
// written and Steam isn't started.
boost::asio::awaitable<Result<void, std::string>>
restart_steam(std::string login_name, std::optional<SteamInstall> install, bool was_running,
              steam_install::SteamStatusReceiver watch,
              std::shared_ptr<steam_install::SteamClock> clock);

} // namespace tarnik::app
