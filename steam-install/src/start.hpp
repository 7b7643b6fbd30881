#pragma once
// Starting the Steam client (native or Flatpak) with an optional extra
// argument, and opening a folder with the desktop's default handler.

#include "rt/src/result.hpp"
#include "steam-install/src/install.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::steam_install {

struct SteamCommand {
    std::string program; // found through PATH
    std::vector<std::string> args;
    bool operator==(const SteamCommand&) const = default;
};

// "steam" for a native Steam; "flatpak run com.valvesoftware.Steam" for a
// Flatpak one.
SteamCommand steam_command(const SteamInstall& install);

// Starts Steam with the extra argument, if any, and doesn't wait for it.
// `what` says what is asked of Steam ("start", "show its window", "be asked
// to close") for the error "Steam couldn't {what}: {cause}". Steam gets our
// environment without the variables that name a game. Blocking: runs on
// the blocking pool.
Result<void, std::string> start_steam_client(const std::optional<SteamInstall>& install,
                                             const std::optional<std::string>& extra,
                                             std::string_view what);

// Logs that Steam is being started for `reason` and starts it on the
// blocking pool.
boost::asio::awaitable<Result<void, std::string>>
start_steam_for(std::optional<SteamInstall> install, std::string reason);

// Opens the path, or its nearest existing ancestor, with the desktop's
// default handler. Blocking: runs on the blocking pool.
Result<void, std::string> open_in_desktop(const std::filesystem::path& p);

} // namespace tarnik::steam_install
