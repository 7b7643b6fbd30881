#pragma once
// The Steam-state relay: for the life of the process it hands the accounts
// service Steam's state at every change and at least every 2 seconds,
// together with whether DayZ runs (looked for at most every 2 seconds).

#include "app/src/accounts/command.hpp"
#include "rt/src/channel.hpp"
#include "steam-install/src/clock.hpp"
#include "steam-install/src/watch_task.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <memory>

namespace tarnik::app {

// Ends when a send to the service fails or the watch's writer has gone.
// `proc` is the process table DayZ is looked for in.
boost::asio::awaitable<void> steam_state_relay(steam_install::SteamStatusReceiver watch,
                                               rt::Sender<AccountsCommand> accounts,
                                               std::shared_ptr<steam_install::SteamClock> clock,
                                               std::filesystem::path proc);

} // namespace tarnik::app
