#pragma once
// The one record the start-up task hands to the list service: the list's
// own share of what start-up read. The other services take theirs from the
// start-up's watches (app/src/services/shared_watches.hpp).

#include "a2s/src/latest.hpp"
#include "a2s/src/ping.hpp"
#include "a2s/src/query_services.hpp"
#include "app/src/list/links.hpp"
#include "app/src/list/state.hpp"
#include "app/src/refresh/refresh.hpp"
#include "db/src/accounts.hpp"
#include "db/src/paths.hpp"
#include "db/src/servers_groups.hpp"
#include "db/src/settings.hpp"
#include "rt/src/channel.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

struct StartupResults {
    // The settings as start-up read them: the first of the settings watch's
    // values (SettingsInForce::reads 1).
    db::Settings settings;
    // Every saved server in store order (custom order, then id).
    std::vector<ListRow> rows;
    std::vector<db::ServerGroup> groups;
    ProfilesFolders profiles_folders;
    std::optional<db::SteamAccount> active_account;
    // The services' handles as start-up published them; none when they
    // couldn't be made.
    SharedServicesValue services;
    std::optional<a2s::LatestSender<a2s::PingTargets>> ping_sender;
    std::optional<rt::Sender<RefreshRequest>> refresher_sender;
    // What looking up a server by its address queries through: the
    // refresher's querier and web client. Absent in a snapshot run.
    std::shared_ptr<a2s::QueryServices> queries;
    // Why Tarnik 3's data couldn't be brought over at this start, if so.
    std::optional<std::string> takeover_failure;
};

// What the list says when Tarnik 3's data couldn't be brought over.
std::string takeover_failure_text(std::string_view error);

// Takes the results over and from then on lets the list publish.
void apply_startup_results(ListState& state, StartupResults results);

} // namespace tarnik::app
