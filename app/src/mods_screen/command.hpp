#pragma once
// The Mods screen service's one message: what the window's callbacks, the
// server list service, the snapshot run and the service's own tasks send it.

#include "app/src/list/links.hpp"
#include "db/src/service.hpp"
#include "db/src/settings.hpp"
#include "mods/src/scan.hpp"
#include "mods/src/task_results.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::mods {
class ModsService;
}

namespace tarnik::app {

// What the screen works with once start-up has handed it over.
struct ModsContext {
    db::DatabaseService db;
    std::shared_ptr<mods::ModsService> mods;
    std::optional<SteamInstall> steam;
};

namespace mods_cmd {
struct AccountReady {
    std::optional<std::int64_t> account;
    std::optional<ModsContext> context;
    std::shared_ptr<const db::Settings> settings;
};
struct ServerEntry {
    std::int64_t server_id = 0;
    std::string name;
    std::int32_t status = 0;
};
struct ServersChanged {
    std::vector<ServerEntry> servers;
};
struct ReloadLastUsed {};
struct SetChip {
    std::int32_t chip = 0;
};
struct SortByColumn {
    std::int32_t column = 0;
};
struct SetCollectionFilter {
    std::string title;
    std::int32_t kind = 0;
};
struct SetSearch {
    std::string text;
};
struct ClickRow {
    std::int32_t index = 0;
    std::int32_t mode = 0;
};
struct SelectAll {};
struct ClearSelection {};
struct MoveSelection {
    std::int32_t step = 0;
};
struct ActOnSelection {
    std::int32_t action = 0;
};
struct CheckWorkshop {};
struct ScanAll {};
struct ScanProgressed {
    mods::ScanProgress progress;
};
struct ScanFinished {
    std::uint8_t kind = 0;
};
struct Cancel {};
struct RereadInstalled {};
struct ClearFilters {};
struct OpenWorkshopInSteam {};
struct ClosePanel {};
struct Confirm {};
struct LastUsedLoaded {
    std::map<std::uint64_t, std::int64_t> used_at;
};
struct DownloadCancelled {};
struct LeaveFixtures {};
struct RepairAll {};
struct DeleteUnused {};
struct OpenAddCollection {};
struct FindCollection {
    std::string text;
};
struct ForgetCollection {
    std::string title;
};
struct TaskResult {
    std::shared_ptr<mods::ModsTaskResult> result;
};
struct ShowFixture {
    std::string name;
    float width = 0;
    float height = 0;
};
} // namespace mods_cmd

using ModsCommand =
    std::variant<mods_cmd::AccountReady, mods_cmd::ServersChanged, mods_cmd::ReloadLastUsed,
                 mods_cmd::SetChip, mods_cmd::SortByColumn, mods_cmd::SetCollectionFilter,
                 mods_cmd::SetSearch, mods_cmd::ClickRow, mods_cmd::SelectAll,
                 mods_cmd::ClearSelection, mods_cmd::MoveSelection, mods_cmd::ActOnSelection,
                 mods_cmd::CheckWorkshop, mods_cmd::ScanAll, mods_cmd::ScanProgressed,
                 mods_cmd::ScanFinished, mods_cmd::Cancel, mods_cmd::RereadInstalled,
                 mods_cmd::ClearFilters, mods_cmd::OpenWorkshopInSteam, mods_cmd::ClosePanel,
                 mods_cmd::Confirm, mods_cmd::LastUsedLoaded, mods_cmd::DownloadCancelled,
                 mods_cmd::LeaveFixtures, mods_cmd::RepairAll, mods_cmd::DeleteUnused,
                 mods_cmd::OpenAddCollection, mods_cmd::FindCollection, mods_cmd::ForgetCollection,
                 mods_cmd::TaskResult, mods_cmd::ShowFixture>;

// The list's messages as the screen's commands: its start-up and account
// changes become AccountReady, its saved servers ServersChanged (followed
// by ReloadLastUsed), its download bar's cancel DownloadCancelled.
std::vector<ModsCommand> mods_commands_from_list(ToModsScreen message);

} // namespace tarnik::app
