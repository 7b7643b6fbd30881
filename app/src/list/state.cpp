/*
 * Builds the list's state and keeps its rows, the index from id to position, the visible positions
 * and the selection in step as servers come and go. set_rows and remove_row rebuild the whole
 * index because positions shift, while add_row appends or replaces in place and touches one entry
 * at most. These three set rows_changed; touch_row only notes a position.
 */
#include "app/src/list/state.hpp"

#include "app/src/list/launching.hpp"
#include "app/src/view/country.hpp"

#include <algorithm>

namespace tarnik::app {

ListRow::ListRow(db::SavedServer s) : server(std::move(s)) {
    if (server.last_known.keywords)
        keywords = a2s::parse_dayz_keywords(*server.last_known.keywords);
    (void)row_country(*this);
}

const std::string& row_country(const ListRow& row) {
    // The address last looked up is the cache key. A row whose address is empty matches the empty
    // country_of from the start, so it keeps country_index at -1 without a lookup.
    if (row.country_of != row.server.address) {
        // An address without a known country is remembered as well, with an empty code, so it
        // isn't looked up again until it changes.
        row.country = country_code_for_address(row.server.address).value_or("");
        row.country_index = country_name_for_code(row.country);
        row.country_of = row.server.address;
    }
    return row.country;
}

// The ping, the play time and the parsed keywords stay as they were.
void ListRow::reset_query_state() {
    query_state = query_state_initial;
    refreshing = false;
    answer_ms.reset();
    mod_count.reset();
    mod_list_text.clear();
}

ListState make_list_state(ListStateInit init) {
    ListState s;
    s.window = std::move(init.window);
    s.shared_record = std::move(init.shared_record);
    s.list_sender = std::move(init.list_sender);
    s.task_executor = std::move(init.task_executor);
    s.actions.file_dialogs = std::move(init.file_dialogs);
    s.actions.maintenance.dayz_running = std::move(init.dayz_running);
    s.launch_link = std::move(init.launch);
    s.listing_news = std::move(init.listing_news);
    s.overlay_news = std::move(init.overlay_news);
    s.offline_files = std::move(init.offline_files);
    s.saved_servers_watch = std::move(init.saved_servers_watch);
    s.time_base = init.time_base;
    // A server joined without saving it goes to the launch pipeline;
    // tests put a recorder in its place.
    s.actions.start_one_time_launch = start_one_time_launch;
    return s;
}

namespace {

void rebuild_index(ListState& state) {
    state.row_index.clear();
    state.row_index.reserve(state.rows.size());
    // Should two rows carry the same id, the later position wins.
    for (std::size_t i = 0; i < state.rows.size(); ++i)
        state.row_index[state.rows[i].server.id] = i;
}

} // namespace

void set_rows(ListState& state, std::vector<ListRow> rows) {
    state.rows = std::move(rows);
    rebuild_index(state);
    state.visible.clear();
    state.rows_changed = true;
}

// The reference returned holds only until the rows next grow, shrink or are replaced. A new row
// isn't added to the visible positions here.
ListRow& add_row(ListState& state, db::SavedServer server) {
    auto group = group_name_of(state.groups, server.group_id);
    state.rows_changed = true;
    if (auto it = state.row_index.find(server.id); it != state.row_index.end()) {
        auto& row = state.rows[it->second];
        // A whole new row takes the old one's place, so ping, play time and query state fall back
        // to their defaults. The position stays the same, which leaves the index and the visible
        // positions valid.
        row = ListRow(std::move(server));
        row.group_name = std::move(group);
        return row;
    }
    // Read before the server is moved into its row.
    auto id = server.id;
    auto& row = state.rows.emplace_back(std::move(server));
    row.group_name = std::move(group);
    state.row_index[id] = state.rows.size() - 1;
    return row;
}

bool remove_row(ListState& state, std::int64_t server_id) {
    auto it = state.row_index.find(server_id);
    if (it == state.row_index.end())
        return false;
    // Copied out of the map, since rebuild_index clears it and the iterator with it.
    const auto pos = it->second;
    state.rows.erase(state.rows.begin() + static_cast<std::ptrdiff_t>(pos));
    rebuild_index(state);
    // Positions after the removed row move up by one; the removed row goes.
    std::vector<std::size_t> visible;
    visible.reserve(state.visible.size());
    // With position 2 removed, visible positions 3, 2, 0 become 2, 0: the 3 moves up, the 2 is
    // dropped and the 0 stays.
    for (auto v : state.visible) {
        if (v == pos)
            continue;
        visible.push_back(v > pos ? v - 1 : v);
    }
    state.visible = std::move(visible);
    if (state.selected_server == server_id)
        state.selected_server.reset();
    state.rows_changed = true;
    return true;
}

void touch_row(ListState& state, std::size_t position) {
    state.touched_rows.push_back(position);
}

std::optional<std::string> group_name_of(const std::vector<db::ServerGroup>& groups,
                                         std::optional<std::int64_t> group_id) {
    if (!group_id)
        return std::nullopt;
    // A group id that isn't among the groups gives no name, the same as having no group.
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const db::ServerGroup& g) { return g.id == *group_id; });
    if (it == groups.end())
        return std::nullopt;
    return it->name;
}

} // namespace tarnik::app
