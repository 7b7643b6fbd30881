#pragma once
// One reading of Steam's traces on disk: the process table, steam.pid, the
// two logs and loginusers.vdf. Blocking file work: runs on the blocking pool.

#include "steam-install/src/install.hpp"
#include "steam-install/src/log_tail.hpp"
#include "steam-install/src/login_users.hpp"
#include "steam-install/src/steam_state.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tarnik::steam_install {

// The two logs the watcher follows, and the accounts' file as last read.
struct SteamLogs {
    LogTail connection; // <root>/logs/connection_log.txt
    LogTail login;      // <root>/logs/steamui_login.txt
    LoginUsersFile accounts;
};

// Both logs and the accounts' file of the installation, not yet read.
SteamLogs steam_logs_of(const SteamInstall& install);

// The PID in <home>/.steam/steam.pid.
std::optional<std::uint32_t> read_steam_pid(const SteamInstall& install);

// Every process of the table, with the ones that are this installation's
// Steam marked. Processes whose stat can't be read are left out.
std::vector<ProcessInfo> read_processes(const SteamInstall& install,
                                        const std::filesystem::path& proc);

struct Observed {
    SteamState state;
    std::vector<LoginUser> accounts;
    std::int64_t time = 0; // the observation's local wall-clock ms
    SteamLogs logs;
};

// Reads the disk once at `now` (local wall-clock ms) and derives the state.
Observed observe(const SteamInstall& install, const std::filesystem::path& proc, SteamLogs logs,
                 std::int64_t now);

} // namespace tarnik::steam_install
