#include "app/src/list/settings_apply.hpp"

#include "app/src/list/posts.hpp"
#include "app/src/list/selection.hpp"
#include "app/src/list/tasks.hpp"

namespace tarnik::app {

std::optional<std::int64_t> active_account_id(const ListState& state) {
    if (!state.active_account)
        return std::nullopt;
    return state.active_account->id;
}

void apply_settings(ListState& state, const db::Settings& settings) {
    const auto account = active_account_id(state);

    auto view = build_list_view(settings, account);
    // The search text is the window's and isn't stored: new settings must
    // not empty the list's filter while the search field still shows it.
    view.search = std::move(state.list_view.search);
    if (view.selected_server && state.row_index.contains(*view.selected_server))
        state.selected_server = view.selected_server;
    state.list_view = std::move(view);
    state.launch_prefs = build_launch_prefs(settings, account);
    post_account_initial(state);

    if (account && state.services) {
        std::vector<std::int64_t> ids;
        ids.reserve(state.rows.size());
        for (const auto& row : state.rows)
            ids.push_back(row.server.id);
        spawn_list_task(
            state, "read_play_times_task",
            read_play_times_task(state.services->db, *account, std::move(ids), state.list_sender));
    }
    state.rows_changed = true;
}

} // namespace tarnik::app
