#pragma once
// The accounts service's one command type: the account menu's, the switch
// panels' and the Identity screen's callbacks, the list service's hand-over
// and requests, the Steam-state relay, and the service's own tasks.

#include "app/src/accounts/switch.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/accounts.hpp"
#include "steam-install/src/steam_state.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tarnik::app {

namespace accounts_cmd {

// The store, Steam's installation and the active account, once start-up
// has them.
struct Init {
    db::DatabaseService db;
    std::optional<SteamInstall> steam;
    std::optional<db::SteamAccount> account;
    // Whether mods download or wait in Steam's queue now (none: never).
    std::function<bool()> mods_busy = {};
};
// Read the identity again (a setup's import stored new saved servers).
struct RefreshIdentity {};

// Steam's state now and whether DayZ runs, from the Steam-state relay.
struct SteamUpdate {
    steam_install::SteamStatus status;
    bool dayz_running = false;
};
struct StartSteam {};
struct ShowSteamWindow {};
struct AddAccount {};
// A row of the account menu; a negative index from the window is the
// largest unsigned value (no row).
struct ChooseAccount {
    std::uint64_t index = 0;
};
struct ConfirmSwitch {};
struct SwitchBack {};
struct RetrySwitch {};
struct AddPlayerName {
    std::string name;
};
struct SetDefaultName {
    std::string name;
};
struct MakeDefaultName {
    std::string name;
};
struct DeletePlayerName {
    std::string name;
};
struct OpenProfileFolder {};
// A saved server's id, or a group's id negated.
struct OpenProfileOwner {
    std::int32_t owner = 0;
};
struct ActiveAccountChanged {
    db::SteamAccount account;
};
// A restart of Steam has ended: for a switch of account or for adding
// one; with the error that stopped it.
struct RestartEnded {
    bool for_switch = false;
    std::optional<RestartFailure> error;
};

} // namespace accounts_cmd

using AccountsCommand = std::variant<
    accounts_cmd::Init, accounts_cmd::SteamUpdate, accounts_cmd::StartSteam,
    accounts_cmd::ShowSteamWindow, accounts_cmd::AddAccount, accounts_cmd::ChooseAccount,
    accounts_cmd::ConfirmSwitch, accounts_cmd::SwitchBack, accounts_cmd::RetrySwitch,
    accounts_cmd::AddPlayerName, accounts_cmd::SetDefaultName, accounts_cmd::MakeDefaultName,
    accounts_cmd::DeletePlayerName, accounts_cmd::OpenProfileFolder, accounts_cmd::OpenProfileOwner,
    accounts_cmd::RefreshIdentity, accounts_cmd::ActiveAccountChanged, accounts_cmd::RestartEnded>;

} // namespace tarnik::app
