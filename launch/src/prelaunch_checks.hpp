#pragma once
// The checks before a launch, run side by side: the server's answer and
// rules, Steam's word on the DLC, and this machine's checks (whether DayZ
// already runs, DayZ's install state and version, and a re-read of the
// installed mods).

#include "launch/src/dayz_install.hpp"
#include "launch/src/findings.hpp"
#include "launch/src/pipeline.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::steam_install {
struct SteamInstall;
}

namespace tarnik::launch {

struct Checks {
    std::optional<InfoAnswer> info;
    std::vector<std::string> rules_keys;
    // The mods the rules list, and why that isn't the whole list (none:
    // it is, or the rules weren't read).
    std::vector<RulesMod> rules_mods;
    std::optional<std::string> rules_mods_short;
    std::vector<DlcStatus> dlc;
    bool dayz_running = false;
    DayzInstallState install_state = DayzInstallState::Ready;
    std::optional<std::string> installed_version;
};

boost::asio::awaitable<Checks> run_prelaunch_checks(LaunchEnv& env, const LaunchInput& input,
                                                    const steam_install::SteamInstall& steam,
                                                    const std::filesystem::path& dayz,
                                                    std::uint32_t app_id);

// The checks a launch of either kind makes of this machine, side by side:
// whether DayZ already runs, DayZ's install state and version, and a
// re-read of the installed mods. An offline launch makes only these: no
// server to ask, no DLC, and no version to compare.
struct MachineChecks {
    bool dayz_running = false;
    DayzInstallState install_state = DayzInstallState::Ready;
    std::optional<std::string> installed_version;
};

boost::asio::awaitable<MachineChecks> run_machine_checks(LaunchEnv& env,
                                                         const steam_install::SteamInstall& steam,
                                                         const std::filesystem::path& dayz,
                                                         std::uint32_t app_id);

} // namespace tarnik::launch
