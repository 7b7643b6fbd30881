#pragma once
// Reading the process table ("/proc", or a fake one in tests) for Steam's
// client processes. Files that can't be read leave that process out.

#include "steam-install/src/install.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::steam_install {

// A /proc entry's name as a process id: an optional "+", then digits, within
// 32 bits.
std::optional<std::uint32_t> parse_pid_name(std::string_view name);

// What tells a "steam" process's installation: its first argument and its
// Flatpak application id.
struct SteamProcess {
    std::filesystem::path first_arg;
    std::optional<std::string> flatpak_id;
};

// For a process whose command name is "steam", its first argument and
// Flatpak id; nothing for other processes or unreadable ones.
std::optional<SteamProcess> read_steam_process(const std::filesystem::path& process_dir);

// Whether that process is this installation's Steam: a Flatpak process for a
// Flatpak installation and a host one for a native installation, started
// from under its root.
bool process_belongs(const SteamInstall& candidate, const SteamProcess& process);

// The first process in the table that is this installation's Steam.
std::optional<std::uint32_t> running_steam_pid(const SteamInstall& candidate,
                                               const std::filesystem::path& proc);

// The "btime " line of <proc>/stat: when the machine booted, in Unix seconds.
std::optional<std::int64_t> read_boot_time(const std::filesystem::path& proc);

} // namespace tarnik::steam_install
