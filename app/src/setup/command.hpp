#pragma once
// The first-run setup service's one command type: the list service's
// start-up hand-over (`Init`), the first-run flow's callbacks, the funding
// notice's and the tour's, and the service's own tasks.

#include "app/src/list/links.hpp"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

// One line of the first-run PC check.
struct CheckRow {
    std::string value;              // Steam: the signed-in name; DayZ: its version; else empty
    std::string folder;             // DayZ: its install folder; else empty
    std::int32_t kind = 0;          // 0 Steam, 1 DayZ, 2 Workshop mods, 3 Tarnik 3 setup
    std::int32_t count = 0;         // Workshop mods; Tarnik 3: saved servers
    std::int32_t name_count = 0;    // Tarnik 3: player names
    std::int32_t profile_count = 0; // Tarnik 3: offline profiles
    std::int32_t state = 0;         // 0 still checking, 1 found, 2 missing
    std::int32_t steam_state = 0;   // Steam: 0 not running, 1 nobody signed in, 2 signed in
    bool operator==(const CheckRow&) const = default;
};

namespace setup_cmd {

// The active account, the store, Steam's installation and the readers of
// Steam's state and of the installed mods.
using Init = to_setup::Startup;

// 0 the system's format, 1 English (United Kingdom), 2 English (United States).
struct SetDateFormat {
    std::int32_t choice = 0;
};
struct RunPcCheck {};
struct PcCheckDone {
    std::vector<CheckRow> rows;
    bool needs_attention = false;
    bool steam_missing = false;
};
// The flow's end: the player name, where to start (0 Discover, 1 add a
// server, 2 my servers, 3 Enter on a check that needs attention, 4 skip)
// and whether to show the tour.
struct Finish {
    std::string player_name;
    std::int32_t choice = 0;
    bool show_tour = false;
};
struct TourEnded {};
struct ShowFundingNotice {};
struct FundingNoticeClosed {};

} // namespace setup_cmd

using SetupCommand = std::variant<setup_cmd::Init, setup_cmd::SetDateFormat, setup_cmd::RunPcCheck,
                                  setup_cmd::PcCheckDone, setup_cmd::Finish, setup_cmd::TourEnded,
                                  setup_cmd::ShowFundingNotice, setup_cmd::FundingNoticeClosed>;

} // namespace tarnik::app
