#include "app/src/list/dispatch.hpp"
#include "app/src/list/launching.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/presence.hpp"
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

    // 1-2: the tray and the watch on the mods' state.
    if (services)
        send_to(state.tray_sender, to_tray::Startup{account.has_value(), account, *services});
    if (services && services->mods)
        spawn_list_task(
            state, "mods_state_watcher",
            mods_state_watcher(services->mods, state.list_sender, rt::shutdown_token()));

    if (results.takeover_failure)
        post_takeover_notice(state, std::move(*results.takeover_failure));

    // 3-7: the list's own share.
    const auto discord = effective_discord_choices(results.settings, account);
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

    // 8-16: every other service's share.
    send_to(state.settings_sender, to_settings::Refresh{services, results.active_account,
                                                        results.settings, results.base_folder});
    send_to(state.discover_sender, to_discover::Startup{services, results.active_account});
    send_to_launch(state, to_launch::Startup{services});
    send_to(state.mods_screen_sender,
            to_mods::Startup{account.has_value(), account, services, results.settings});
    if (services)
        send_to(state.backup_sender,
                to_backup::Startup{services->db, results.active_account, results.backup_folders});
    if (services) {
        send_to(state.setup_sender,
                to_setup::Startup{services->db, results.active_account, services->steam,
                                  services->steam_status, services->workshop_mods});
        send_to(state.updates_sender, to_updates::Startup{services->db});
        send_to(state.overlay_sender, to_overlay::Start{services->db, account});
        send_to(state.offline_sender,
                to_offline::Startup{services->db, services->mods, results.active_account});
        send_to(state.accounts_sender,
                to_accounts::Startup{services->db, services->steam, results.active_account,
                                     services->mods_busy});
    }

    // 17: from here on the list publishes.
    if (state.watches.settings)
        state.watches.settings->send(std::make_shared<const db::Settings>(results.settings));
    state.active_account = std::move(results.active_account);
    if (state.watches.account)
        state.watches.account->send(state.active_account);
    state.services = std::move(results.services);
    state.refresher_sender = std::move(results.refresher_sender);
    state.started = true;

    // The rows go to the window before the posts that end its loading
    // state: the other way round, the window would count saved servers
    // with none shown and make its empty state until the rows came.
    list_tick(state, ListClock::now());

    // 18-19.
    post_groups(state);
    post_saved_server_count(state);
    post_account_initial(state);
    load_selected_details(state);
    send_servers_to_mods(state);
    publish_saved_servers(state);

    // 20: the presence follows the choices.
    apply_discord_settings(state, discord);

    // 21: links that arrived before the hand-over, in their order.
    auto links = std::move(state.pending_links);
    state.pending_links.clear();
    for (auto& link : links)
        open_link(state, std::move(link));
}

} // namespace tarnik::app
