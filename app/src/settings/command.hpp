#pragma once
// The settings service's one command type: the settings, the account and
// the services start-up read (`Loaded`), each switch of the active account
// and a setup's import that took its settings (both read the settings
// again), the Settings screen's callbacks, and the service's own tasks'
// reports.

#include "app/src/services/settings_in_force.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/accounts.hpp"
#include "db/src/settings.hpp"
#include "ui/bridge/enums/settings_enums.hpp"
#include "ui/bridge/enums/settings_ids_enums.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

// One server group as the Settings screen's group section lists it.
struct SettingsGroupRow {
    std::string name;
    std::int64_t id = 0;
    // Saved servers in the group; 0 when the count doesn't fit.
    std::int32_t servers = 0;
    // The group's mod fix choice: 0 Default (none), 1 Auto, 2 Ask, 3 Skip.
    std::int32_t fix = 0;
    // The group's launch-when-ready choice: 0 Default (none), 1 on, 2 off.
    std::int32_t launch = 0;
    bool operator==(const SettingsGroupRow&) const = default;
};

namespace settings_cmd {

// The settings, the active account and the shared services: start-up's,
// and each read of the settings after it.
struct Loaded {
    SharedServicesValue services;
    std::optional<db::SteamAccount> account;
    db::Settings settings;
    // The program's data folder.
    std::filesystem::path folder;
    // The settings watch's value these came from, when they did.
    std::shared_ptr<const SettingsInForce> in_force = nullptr;
};
// Another account is the active one (the account's watch): its settings
// are read again.
struct AccountSwitched {
    std::optional<db::SteamAccount> account;
};
// A setup's import stored its settings: they are read again.
struct ReadAgain {};
// The settings read again for `account`; none when they couldn't be read.
struct ReadAnswer {
    std::optional<db::SteamAccount> account;
    std::optional<db::Settings> settings;
    // The read's number in the save queue (SettingsRead::number).
    std::uint64_t number = 0;
};

// A Settings row's searchable text, registered by the screen as it is made.
struct IndexRow {
    std::string text;
    std::int32_t row = 0;
    std::int32_t section = 0;
};
struct Search {
    std::string text;
};
struct SetFlag {
    ui::FlagSetting id = ui::FlagSetting::NoSplash;
    bool value = false;
};
struct SetChoice {
    ui::ChoiceSetting id = ui::ChoiceSetting::ModFix;
    std::int32_t index = 0;
};
struct SetText {
    ui::TextSetting id = ui::TextSetting::RefreshEvery;
    std::string text;
};
struct Action {
    ui::SettingsAction id = ui::SettingsAction::NewGroup;
};
struct SetGroupChoice {
    ui::GroupSetting field = ui::GroupSetting::ModFix;
    std::int32_t group_id = 0;
    std::int32_t index = 0;
};
struct GroupAction {
    std::int32_t group_id = 0;
    ui::GroupAction action = ui::GroupAction::Rename;
    // The new name of a Rename, as typed.
    std::string name;
};
struct GroupsLoaded {
    std::vector<SettingsGroupRow> rows;
};
// The measured size of the backups folder; none when it couldn't be measured.
struct BackupSpace {
    std::optional<std::uint64_t> bytes;
};
// What the folder chooser gave: `kind` is "backups" or "profile"; no
// folder when the user cancelled.
struct FolderPicked {
    std::string kind;
    std::optional<std::filesystem::path> folder;
};
// The time of the clamp notice `serial` is up.
struct ClampExpired {
    std::uint64_t serial = 0;
    ui::ClampedRow row = ui::ClampedRow::None;
};
// A change of the account's own row couldn't be stored: the row as the
// store still holds it, for the change numbered `serial`.
struct AccountNotSaved {
    std::uint64_t serial = 0;
    db::SteamAccount stored;
};

} // namespace settings_cmd

using SettingsCommand =
    std::variant<settings_cmd::Loaded, settings_cmd::AccountSwitched, settings_cmd::ReadAgain,
                 settings_cmd::ReadAnswer, settings_cmd::IndexRow, settings_cmd::Search,
                 settings_cmd::SetFlag, settings_cmd::SetChoice, settings_cmd::SetText,
                 settings_cmd::Action, settings_cmd::SetGroupChoice, settings_cmd::GroupAction,
                 settings_cmd::GroupsLoaded, settings_cmd::BackupSpace, settings_cmd::FolderPicked,
                 settings_cmd::ClampExpired, settings_cmd::AccountNotSaved>;

} // namespace tarnik::app
