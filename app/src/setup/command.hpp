#pragma once
// The first-run setup service's one command type: the list service's
// start-up hand-over (`Init`), the first-run flow's callbacks, the funding
// notice's and the tour's, and the service's own tasks.

#include "app/src/services/shared_services.hpp"
#include "db/src/accounts.hpp"
#include "ui/bridge/enums/setup_enums.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

// One line of the first-run PC check.
struct CheckRow {
    std::string value;  // Steam: the signed-in name; DayZ: its version; else empty
    std::string folder; // DayZ: its install folder; else empty
    ui::CheckKind kind = ui::CheckKind::Steam;
    std::int32_t count = 0;         // Workshop mods; Tarnik 3: saved servers
    std::int32_t name_count = 0;    // Tarnik 3: player names
    std::int32_t profile_count = 0; // Tarnik 3: offline profiles
    ui::CheckState state = ui::CheckState::Checking;
    // Steam's line only.
    ui::SteamCheck steam_state = ui::SteamCheck::NotRunning;
    bool operator==(const CheckRow&) const = default;
};

namespace setup_cmd {

// The active account, the store, Steam's installation and the readers of
// Steam's state and of the installed mods, once start-up has them.
struct Init {
    db::DatabaseService db;
    std::optional<db::SteamAccount> account;
    std::optional<SteamInstall> steam;
    std::function<steam_install::SteamStatus()> steam_status = {};
    std::function<std::uint64_t()> workshop_mods = {};
};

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
// The flow's end: the player name, where to start and whether to show the
// tour.
struct Finish {
    std::string player_name;
    ui::FinishChoice choice = ui::FinishChoice::Discover;
    bool show_tour = false;
};
struct TourEnded {};
// The funding notice is due. After the first run it waits for the flow's
// end, which shows it: a notice shown at once would cover the flow, which
// the window opens only later.
struct ShowFundingNotice {
    bool after_first_run = false;
};
struct FundingNoticeClosed {};
// The active account, from its watch: a first start knows none until Steam
// is seen signed in.
struct AccountChanged {
    std::optional<db::SteamAccount> account;
};

} // namespace setup_cmd

using SetupCommand = std::variant<setup_cmd::Init, setup_cmd::SetDateFormat, setup_cmd::RunPcCheck,
                                  setup_cmd::PcCheckDone, setup_cmd::Finish, setup_cmd::TourEnded,
                                  setup_cmd::ShowFundingNotice, setup_cmd::FundingNoticeClosed,
                                  setup_cmd::AccountChanged>;

} // namespace tarnik::app
