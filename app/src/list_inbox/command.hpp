#pragma once
// The message type of the server list service, split by role so that the
// service visits each message once, in the handler of its role:
//
// - ListRequest: what the Servers screen's callbacks and the other services
//   ask of the list (view and filters, selection, row actions, pages,
//   launches, changes made elsewhere);
// - cmd::Dialog: the list's dialogs and panels (adding, importing, sharing,
//   editing, removing, joining by address, clearing DayZ's caches), both the
//   panels' answers and the results of the tasks they start;
// - TaskResult: what the start-up task, the feeds and the service's own
//   background tasks report.
//
// Any one message converts to ListCommand, so a sender writes
// `list.send(cmd::RefreshAll{})`.
//
// ListCommand keeps the variant of the roles inside a class whose every
// member is compiled once, in command.cpp (rt/src/compiled_once.hpp), for
// each of its some fifty messages.
//
// Payloads that another module owns are forward-declared here and carried
// in a shared_ptr, which needs no complete type to be moved or destroyed;
// the owning module defines the struct and makes the pointer.

#include "a2s/src/ping.hpp"
#include "app/src/process/start_link.hpp"
#include "app/src/refresh/refresh.hpp"
#include "app/src/services/launch_view.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_groups.hpp"
#include "rt/src/compiled_once.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/enums/shell_enums.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

// Defined in app/src/list/startup_results.hpp.
struct StartupResults;

// The settings watch's value (app/src/services/settings_in_force.hpp).
struct SettingsInForce;

// Defined by the row actions (app/src/list/dialog_requests.hpp): a message
// of the list's dialogs and panels.
struct DialogRequest;

// Defined with the launch pipeline: the pre-launch findings.
struct LaunchFindings;

// One server's play time, as the play-time reads send it back.
struct PlayStats {
    std::int64_t server_id = 0;
    std::int64_t play_seconds = 0;
    std::optional<std::int64_t> last_played_at; // Unix ms; absent when not read
    bool operator==(const PlayStats&) const = default;
};

// What Discover sends into the list.
struct DiscoverServerAddress {
    std::string address;
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port;
    std::string name;
};
struct ListingFact {
    std::int64_t server_id = 0;
    std::string website;
    std::string discord;
    bool own = false;
};
namespace discover_msg {
struct Add {
    DiscoverServerAddress server;
};
struct LaunchSaved {
    std::int64_t server_id = 0;
};
struct ShowSaved {
    std::int64_t server_id = 0;
};
struct ServerChanged {
    std::int64_t server_id = 0;
};
struct ListingFacts {
    std::vector<ListingFact> facts;
};
} // namespace discover_msg
using DiscoverToList =
    std::variant<discover_msg::Add, discover_msg::LaunchSaved, discover_msg::ShowSaved,
                 discover_msg::ServerChanged, discover_msg::ListingFacts>;

namespace cmd {

// View and filters.
struct SortByColumn {
    ui::SortOrder column = ui::SortOrder::Name;
};
struct SetSearch {
    std::string text;
};
struct ToggleChip {
    ui::TypeChoice chip = ui::TypeChoice::All;
};
struct SetHideFull {
    bool on = false;
};
struct SetHidePassworded {
    bool on = false;
};
struct SetMapFilter {
    std::string map;
};
struct SetPerspective {
    ui::Perspective perspective = ui::Perspective::Any;
};
struct SetMaxPing {
    std::int32_t ms = 0;
};
struct SetGroupFilter {
    std::int32_t group_id = -1;
};
struct ClearFilters {};
struct SetCards {
    bool on = false;
};

// Selection and custom order.
struct SelectRow {
    std::int32_t row = 0;
};
struct MoveSelection {
    std::int32_t steps = 0;
};
struct MoveSelectedServer {
    bool up = false;
};
struct MoveServer {
    std::int32_t from_row = 0;
    std::int32_t to_row = 0;
};

// Row actions and pages.
struct RefreshAll {};
struct RowDoubleClicked {
    std::int32_t row = 0;
};
struct RowMiddleClicked {
    std::int32_t row = 0;
};
struct RowMenuAction {
    ui::RowAction action = ui::RowAction::Launch;
    std::int32_t row = 0;
};
struct LaunchRow {
    std::int32_t row = 0;
};
struct LaunchServer {
    std::int64_t server_id = 0;
    // Sent by Update mods once its fix ended with Launch: the list's copy of
    // the launch may not show that end yet, so only the launch service
    // judges whether the launch may start.
    bool after_fix = false;
};
struct OpenLoadOrder {
    std::int32_t row = 0;
};
struct EditServer {
    std::int64_t server_id = 0;
};

// From other services and the hand-over of links.
// The settings watch showed a new value.
struct SettingsInForceChanged {
    std::shared_ptr<const app::SettingsInForce> settings;
};
struct SetRefreshInterval {
    std::uint64_t seconds = 0;
    std::uint32_t nanos = 0;
};
// How many servers a refresh pass asks at once.
struct SetRefreshConcurrency {
    std::uint32_t at_once = 10;
};
struct ReloadGroups {};
struct FromDiscover {
    DiscoverToList message;
};
// A setup's import added these servers (the backup service's news).
struct ServersImported {
    std::vector<db::SavedServer> servers;
};
struct OpenLink {
    StartLink link;
};
// A demo scene of the screen snapshots (`--snapshots`), which only that run
// sends.
struct ShowDemoScene {
    std::string scene;
};

// The dialogs and panels.
struct Dialog {
    std::shared_ptr<DialogRequest> request;
};

// Start-up, feeds and the results of the service's own tasks.
struct StartupReady {
    std::shared_ptr<StartupResults> results;
};
struct StartupFailed {
    std::string text;
};
struct QueryResults {
    RefreshFeed event;
};
struct PingResults {
    std::vector<a2s::PingResult> results;
};
struct ModsStateChanged {};
struct SelectionModsLoaded {
    std::vector<std::string> mod_names;
    std::int64_t server_id = 0;
    std::int32_t to_download = 0;
};
struct PlayStatsLoaded {
    std::vector<PlayStats> stats;
};
struct GroupsLoaded {
    std::vector<db::ServerGroup> groups;
};
struct ServerChanged {
    std::unique_ptr<db::SavedServer> server;
};
// The launch service's watch showed a new value.
struct LaunchChanged {
    LaunchView launch;
};
// A launch ended; its server's play time is read again (a server's, > 0).
struct LaunchEnded {
    std::int64_t target_id = 0;
};
// The launch service refused a start: a launch or fix was under way.
struct LaunchRefused {
    LaunchStart what = LaunchStart::Launch;
};
struct LaunchFindings {
    std::shared_ptr<app::LaunchFindings> findings;
};

} // namespace cmd

using ListRequest = std::variant<
    // view and filters
    cmd::SortByColumn, cmd::SetSearch, cmd::ToggleChip, cmd::SetHideFull, cmd::SetHidePassworded,
    cmd::SetMapFilter, cmd::SetPerspective, cmd::SetMaxPing, cmd::SetGroupFilter, cmd::ClearFilters,
    cmd::SetCards,
    // selection and custom order
    cmd::SelectRow, cmd::MoveSelection, cmd::MoveSelectedServer, cmd::MoveServer,
    // row actions and pages
    cmd::RefreshAll, cmd::RowDoubleClicked, cmd::RowMiddleClicked, cmd::RowMenuAction,
    cmd::LaunchRow, cmd::LaunchServer, cmd::OpenLoadOrder, cmd::EditServer,
    // from other services
    cmd::SettingsInForceChanged, cmd::SetRefreshInterval, cmd::SetRefreshConcurrency,
    cmd::ReloadGroups, cmd::FromDiscover, cmd::ServersImported, cmd::OpenLink, cmd::ShowDemoScene>;

using TaskResult =
    std::variant<cmd::StartupReady, cmd::StartupFailed, cmd::QueryResults, cmd::PingResults,
                 cmd::ModsStateChanged, cmd::SelectionModsLoaded, cmd::PlayStatsLoaded,
                 cmd::GroupsLoaded, cmd::ServerChanged, cmd::LaunchChanged, cmd::LaunchEnded,
                 cmd::LaunchRefused, cmd::LaunchFindings>;

// Every message of the list, each named once: ListCommand has a converting
// constructor for each, and command.cpp checks that the list and the roles'
// variants hold the same messages.
#define TARNIK_LIST_COMMAND_MESSAGES(X)                                                            \
    X(SortByColumn)                                                                                \
    X(SetSearch)                                                                                   \
    X(ToggleChip)                                                                                  \
    X(SetHideFull)                                                                                 \
    X(SetHidePassworded)                                                                           \
    X(SetMapFilter)                                                                                \
    X(SetPerspective)                                                                              \
    X(SetMaxPing)                                                                                  \
    X(SetGroupFilter)                                                                              \
    X(ClearFilters)                                                                                \
    X(SetCards)                                                                                    \
    X(SelectRow)                                                                                   \
    X(MoveSelection)                                                                               \
    X(MoveSelectedServer)                                                                          \
    X(MoveServer)                                                                                  \
    X(RefreshAll)                                                                                  \
    X(RowDoubleClicked)                                                                            \
    X(RowMiddleClicked)                                                                            \
    X(RowMenuAction)                                                                               \
    X(LaunchRow)                                                                                   \
    X(LaunchServer)                                                                                \
    X(OpenLoadOrder)                                                                               \
    X(EditServer)                                                                                  \
    X(SettingsInForceChanged)                                                                      \
    X(SetRefreshInterval)                                                                          \
    X(SetRefreshConcurrency)                                                                       \
    X(ReloadGroups)                                                                                \
    X(FromDiscover)                                                                                \
    X(ServersImported)                                                                             \
    X(OpenLink)                                                                                    \
    X(ShowDemoScene)                                                                               \
    X(Dialog)                                                                                      \
    X(StartupReady)                                                                                \
    X(StartupFailed)                                                                               \
    X(QueryResults)                                                                                \
    X(PingResults)                                                                                 \
    X(ModsStateChanged)                                                                            \
    X(SelectionModsLoaded)                                                                         \
    X(PlayStatsLoaded)                                                                             \
    X(GroupsLoaded)                                                                                \
    X(ServerChanged)                                                                               \
    X(LaunchChanged)                                                                               \
    X(LaunchEnded)                                                                                 \
    X(LaunchRefused)                                                                               \
    X(LaunchFindings)

using ListRoles = std::variant<ListRequest, cmd::Dialog, TaskResult>;

class ListCommand : public rt::CompiledOnce<ListRoles> {
public:
    using Roles = ListRoles;

    // By default as the variant makes one: its first message, sorting by
    // name.
    ListCommand() = default;
#define TARNIK_LIST_COMMAND_FROM(name) ListCommand(cmd::name message);
    TARNIK_LIST_COMMAND_MESSAGES(TARNIK_LIST_COMMAND_FROM)
#undef TARNIK_LIST_COMMAND_FROM

    // The message in its role, for the service's dispatch.
    Roles& roles() {
        return held();
    }
};

// The message of type T inside a command, or null. Defined in command.cpp
// for every message of the list.
template <class T>
T* command_as(ListCommand& command);
template <class T>
const T* command_as(const ListCommand& command) {
    return command_as<T>(const_cast<ListCommand&>(command));
}

// A demo scene of the screen snapshots (`--snapshots`): the snapshot run
// sends them on a channel of their own, which only that run opens, and the
// service takes them as cmd::ShowDemoScene.
struct DemoScene {
    std::string scene;
};

} // namespace tarnik::app

// Compiled once, in command.cpp.
extern template class tarnik::rt::CompiledOnce<tarnik::app::ListRoles>;
