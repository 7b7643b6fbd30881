#pragma once
// The part of the list service's state that the row actions (dialogs,
// adding, importing, sharing, editing, joining, removing, Fix Bugs and the
// launch's question) keep for themselves. The list service owns it inside
// ListState and never reads it.

#include "a2s/src/query_services.hpp"
#include "a2s/src/resolve.hpp"
#include "app/src/desktop/file_dialogs.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_groups.hpp"
#include "launch/src/cache_clearing.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/oneshot.hpp"
#include "ui/bridge/view_records.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

struct ListState;
struct FindingsAnswer;

// A server joined once by its address, for the launch.
struct OneTimeLaunch {
    db::SavedServer server; // id 0: never stored
    std::optional<std::string> password;
};

// The machine facts Fix Bugs works with; replaced in tests. Unset, the
// real process scan and the real clearing run.
struct MaintenanceHooks {
    // Whether DayZ runs now (a scan of the running processes).
    std::function<bool()> dayz_running;
    // Deletes DayZ's cache folders and gives how many were cleared and how
    // many couldn't be.
    std::function<launch::CacheClearing(const std::filesystem::path& profiles,
                                        const std::optional<std::filesystem::path>& dayz)>
        clear_caches;
    // Opens a link with the desktop's opener of links.
    std::function<void(const std::string& url)> open_url;
};

struct ActionsState {
    // The server that the already-saved view's "show it" selects.
    std::optional<std::int64_t> select_on_close;

    // Adding by address: the trimmed text of the last lookup, its token while
    // it runs, and the servers of the last report that found several.
    std::string add_query;
    std::optional<rt::CancelToken> add_lookup_token;
    std::vector<a2s::QueryPortAnswer> add_candidates;

    // The launch's question: its one answer, its mode (2 takes no text), one
    // optional link per summary row, the mods it concerns, and the copy that
    // choice 3 brings back.
    std::shared_ptr<rt::OneshotSender<FindingsAnswer>> prompt_reply;
    std::int32_t prompt_mode = 0;
    std::vector<std::optional<std::string>> prompt_links;
    std::optional<std::vector<ui::ModItemView>> prompt_items;
    std::optional<std::vector<ui::ModItemView>> prompt_items_saved;

    // The edit form's group ids and player-name choices, as last shown.
    std::vector<std::int64_t> edit_group_ids;
    std::vector<std::optional<std::string>> edit_name_choices;
    // A Save of the edit form is on its way: another press waits for its end.
    bool edit_saving = false;

    // What the lookups query through (the one querier of the process).
    std::shared_ptr<a2s::QueryServices> queries;
    // The desktop's file choosers; without them the choosers do nothing.
    std::shared_ptr<FileDialogs> file_dialogs;
    MaintenanceHooks maintenance;
    // Starts the launch of a server joined without saving it.
    std::function<void(ListState&, OneTimeLaunch)> start_one_time_launch;
};

} // namespace tarnik::app
