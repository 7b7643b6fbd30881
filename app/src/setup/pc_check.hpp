#pragma once
// The first-run check of the PC: Steam, DayZ, the Workshop mods and what
// came across from Tarnik 3, gathered by a task of its own and handed back
// to the setup service as PcCheckDone.

#include "app/src/services/shared_services.hpp"
#include "app/src/setup/command.hpp"
#include "app/src/setup/state.hpp"
#include "db/src/service.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// What the check found.
struct PcFacts {
    bool steam_installed = false;
    std::optional<steam_install::SteamStatus> steam;
    std::optional<std::filesystem::path> dayz_folder;
    std::optional<std::string> dayz_version;
    std::uint64_t workshop_mods = 0;
    // Tarnik 3's data was taken over: its saved servers, player names and
    // offline profiles now here.
    struct TakenOver {
        std::uint64_t servers = 0;
        std::uint64_t names = 0;
        std::uint64_t profiles = 0;
    };
    std::optional<TakenOver> taken_over;
};

// The check's lines and findings from the facts.
setup_cmd::PcCheckDone check_rows(const PcFacts& facts);

// The four lines shown while the check runs.
std::vector<CheckRow> checking_rows();

struct PcCheckInput {
    std::optional<SteamInstall> install;
    std::optional<steam_install::SteamStatus> steam;
    std::uint64_t workshop_mods = 0;
    std::optional<db::DatabaseService> database;
};

// Gathers the facts (DayZ's version from its executable on the blocking pool, the counts from
// the store) and sends PcCheckDone. No failure ends it early.
boost::asio::awaitable<void> pc_check_task(PcCheckInput in, rt::Sender<SetupCommand> own);

} // namespace tarnik::app
