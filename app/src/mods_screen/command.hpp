#pragma once
// The Mods screen service's one message: what the window's callbacks, the
// server list service, the snapshot run and the service's own tasks send it.

#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/settings_in_force.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/servers.hpp"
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
struct ModsSnapshot;
} // namespace tarnik::mods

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
    bool operator==(const ServerEntry&) const = default;
};
struct ServersChanged {
    std::vector<ServerEntry> servers;
};
struct LastUsedLoaded {
    std::map<std::uint64_t, std::int64_t> used_at;
};
struct ScanProgressed {
    ui::TaskView progress;
};
struct TaskResult {
    std::shared_ptr<mods::ModsTaskResult> result;
};
// The mods service published a new snapshot (the screen follows it from
// its account's start on).
struct SnapshotChanged {
    std::shared_ptr<const mods::ModsSnapshot> snapshot;
};
struct ShowFixture {
    std::string name;
    float width = 0;
    float height = 0;
};

// The commands that carry at most two numbers share one alternative, told
// apart by what they ask: a variant of one alternative per command made
// every file that builds, moves or receives one generate code for each of
// them.
enum class Act : std::uint8_t {
    ReloadLastUsed,
    SetChip,      // number: the chip
    SortByColumn, // number: the column
    ClickRow,     // number: the visible row; mode: how it was clicked
    SelectAll,
    ClearSelection,
    MoveSelection,  // number: the step
    ActOnSelection, // number: the row action
    CheckWorkshop,
    ScanAll,
    ScanFinished, // number: 1 when the scan was cancelled, else 0
    Cancel,
    RereadInstalled,
    ClearFilters,
    OpenWorkshopInSteam,
    ClosePanel,
    Confirm,
    DownloadCancelled,
    LeaveFixtures,
    RepairAll,
    DeleteUnused,
    OpenAddCollection,
};
struct Plain {
    Act act = Act::ReloadLastUsed;
    std::int32_t number = 0;
    std::int32_t mode = 0;
};

// The commands that carry a text, likewise.
enum class TextAct : std::uint8_t {
    SetSearch,
    SetCollectionFilter, // text: the collection's title; number: the filter's kind
    FindCollection,      // text: the link or id as typed
    ForgetCollection,    // text: the collection's title
};
struct Text {
    TextAct act = TextAct::SetSearch;
    std::string text;
    std::int32_t number = 0;
};
} // namespace mods_cmd

using ModsCommand =
    std::variant<mods_cmd::AccountReady, mods_cmd::ServersChanged, mods_cmd::LastUsedLoaded,
                 mods_cmd::ScanProgressed, mods_cmd::TaskResult, mods_cmd::SnapshotChanged,
                 mods_cmd::ShowFixture, mods_cmd::Plain, mods_cmd::Text>;

// The screen's start for the account the settings were read for, with
// the services' handles: one follows each read of the settings (start-up's,
// then each after an account switch or an import).
mods_cmd::AccountReady mods_screen_ready(const SettingsInForce& settings,
                                         const SharedServicesValue& services);

// The saved servers (their watch's value) as the screen's ServersChanged,
// none before the list has read them or when the servers it shows are
// those of `last`, which it then keeps.
std::optional<ModsCommand>
mods_servers_changed(const SavedServersValue& servers,
                     std::optional<std::vector<mods_cmd::ServerEntry>>& last);

// Defined in app/src/launch/news.hpp.
struct LaunchNews;

// The launch's news as the screen's command: the screen's download,
// cancelled in the fix bar, DownloadCancelled; nothing for the rest.
std::optional<ModsCommand> mods_command_of(const LaunchNews& news);

} // namespace tarnik::app
