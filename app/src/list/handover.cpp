#include "app/src/list/dispatch.hpp"
#include "app/src/list/launching.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/publish.hpp"
#include "app/src/list/selection.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/src/list/tasks.hpp"
#include "rt/src/cancel.hpp"

namespace tarnik::app {

std::string takeover_failure_text(std::string_view error) {
    return "Your saved servers couldn't be brought over from Tarnik 3: " + std::string(error) +
           ". Tarnik tries again at the next start.";
}

void apply_startup_results(ListState& state, StartupResults results) {
    const auto account = results.active_account
                             ? std::optional<std::int64_t>(results.active_account->id)
                             : std::nullopt;
    const auto& services = results.services;

    // The watch on the mods' state.
    if (services && services->mods)
        spawn_list_task(
            state, "mods_state_watcher",
            mods_state_watcher(services->mods, state.list_sender, rt::shutdown_token()));

    if (results.takeover_failure)
        post_takeover_notice(state, std::move(*results.takeover_failure));

    // The view, the rows and the selection. The other services take their
    // share from the start-up's watches.
    auto view = build_list_view(results.settings, account);
    view.search = std::move(state.list_view.search);
    state.list_view = view;
    for (auto& row : results.rows)
        if (!row.group_name)
            row.group_name = group_name_of(results.groups, row.server.group_id);
    set_rows(state, std::move(results.rows));
    if (view.selected_server && state.row_index.contains(*view.selected_server))
        state.selected_server = view.selected_server;
    else if (!state.rows.empty())
        state.selected_server = state.rows.front().server.id;
    else
        state.selected_server.reset();
    state.groups = std::move(results.groups);
    state.launch_prefs = build_launch_prefs(results.settings, account);
    state.profiles_folders = std::move(results.profiles_folders);
    state.ping_sender = std::move(results.ping_sender);
    state.actions.queries = std::move(results.queries);

    // From here on the list publishes. The settings are the settings
    // watch's first value: the list takes its view again only from a
    // later read.
    state.settings_reads = 1;
    state.active_account = std::move(results.active_account);
    state.services = std::move(results.services);
    state.refresher_sender = std::move(results.refresher_sender);
    state.started = true;

    // The rows go to the window before the posts that end its loading
    // state: the other way round, the window would count saved servers
    // with none shown and make its empty state until the rows came.
    list_tick(state, ListClock::now());

    post_groups(state);
    post_saved_server_count(state);
    post_account_initial(state);
    load_selected_details(state);
    publish_saved_servers(state);

    // Links that arrived before the hand-over, in their order.
    auto links = std::move(state.pending_links);
    state.pending_links.clear();
    for (auto& link : links)
        open_link(state, std::move(link));
}

} // namespace tarnik::app
