/*
 * Turns the refresher's events into changes of the rows. An answer for one server goes through
 * apply_outcome, which finds the row by the server's id and marks it as touched; the other events
 * mark the rows as a whole as changed. The remaining senders go the other way, passing on
 * requests, ping targets and tasks, and do nothing while the sender or the services they need are
 * absent.
 */
#include "app/src/list/refresh_results.hpp"

#include "a2s/src/addr.hpp"
#include "app/src/list/dispatch.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/selection.hpp"
#include "app/src/list/tasks.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::app {

namespace {

std::int64_t clamp_count(std::uint64_t n) {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(
        n, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
}

void apply_outcome(ListState& state, QueryOutcome outcome) {
    auto it = state.row_index.find(outcome.server_id);
    if (it == state.row_index.end() || it->second >= state.rows.size()) {
        // The server has no row to take the answer, so the answer is dropped and a check of every
        // row is asked for instead.
        state.rows_changed = true;
        return;
    }
    const auto pos = it->second;
    // The answer changes this row alone.
    touch_row(state, pos);
    auto& row = state.rows[pos];
    auto& known = row.server.last_known;
    const auto players_before = known.players;

    row.query_state = static_cast<std::uint8_t>(outcome.status);
    row.refreshing = false;
    row.answer_ms = outcome.query_ms;
    known.queried_at = outcome.queried_at;

    // Without an answer the last known map, players and name stay, and last_reachable_at keeps the
    // time of the last success; queried_at has moved all the same.
    if (outcome.answer) {
        auto& a = *outcome.answer;
        known.map = std::move(a.map);
        known.version = std::move(a.version);
        // Copied, not moved: parse_dayz_keywords reads the same text below.
        known.keywords = a.keywords;
        known.server_time = std::move(a.server_time);
        known.players = clamp_count(a.players);
        known.max_players = clamp_count(a.max_players);
        row.keywords = a2s::parse_dayz_keywords(a.keywords);
        known.time_acceleration = a.time_acceleration;
        known.night_time_acceleration = a.night_time_acceleration;
        if (a.required_dlc_flags)
            known.required_dlc_flags = *a.required_dlc_flags;
        known.last_reachable_at = outcome.queried_at;
        if (row.server.name_source == db::NameSource::Server && !a.name.empty())
            row.server.name = std::move(a.name);
    }
    if (outcome.mods) {
        row.mod_count = outcome.mods->size();
        row.mod_list_text = mod_list_as_text(*outcome.mods);
        known.mods_fetched_at = outcome.queried_at;
    }
    send_row_ping_to_overlay(state, pos);

    // Published only when the running server's player count differs, say 42 after 41; an equal
    // count publishes nothing.
    if (state.launch.launch_status.phase == ui::LaunchPhase::DayZRunning &&
        state.launch.launch_status.target_id == outcome.server_id &&
        players_before != known.players)
        publish_saved_servers(state);
}

} // namespace

std::string mod_list_as_text(const std::vector<OutcomeMod>& mods) {
    std::string text;
    for (const auto& m : mods) {
        if (!text.empty())
            text += '\n';
        text += std::to_string(m.workshop_id);
        text += ' ';
        text += m.name;
    }
    return text;
}

void apply_refresh_event(ListState& state, RefreshFeed event) {
    if (auto* refreshed = std::get_if<ServerRefreshed>(&event)) {
        apply_outcome(state, std::move(refreshed->outcome));
        return;
    }
    // A single answer has returned above and remakes its own row alone; a pass or a new refresh
    // time has every row checked.
    state.rows_changed = true;
    if (auto* started = std::get_if<PassStarted>(&event)) {
        // A pass that wasn't started by hand doesn't mark its rows as refreshing. The mark goes
        // when apply_outcome takes the row's outcome.
        if (!started->manual)
            return;
        for (auto id : started->server_ids)
            if (auto* row = list_row_by_id(state, id))
                row->refreshing = true;
        return;
    }
    const auto& next = std::get<NextRefreshAt>(event);
    // Whole seconds, rounded down on both sides of time_base: 2500 ms ahead gives 2, and 1 ms past
    // gives -(1000 / 1000) = -1, where plain division would give 0. A time already past thus never
    // reads as 0.
    const auto seconds = std::clamp<std::int64_t>(
        (next.unix_ms >= state.time_base ? (next.unix_ms - state.time_base) / 1000
                                         : -((state.time_base - next.unix_ms + 999) / 1000)),
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    post_next_refresh(state, static_cast<std::int32_t>(seconds));
    if (next.rules_read && state.services)
        spawn_list_task(state, "reload_mod_lists_and_details_task",
                        reload_mod_lists_and_details_task(*state.services, state.selected_server,
                                                          state.list_sender));
}

void send_to_refresher(const ListState& state, RefreshRequest request) {
    if (!state.refresher_sender)
        return;
    if (!state.refresher_sender->send(request))
        list_logger()->error("the refresher has stopped");
}

void send_ping_targets(const ListState& state) {
    if (!state.ping_sender)
        return;
    a2s::PingTargets targets;
    // The whole set is sent each time; rows whose address doesn't parse as an IP are left out.
    for (const auto& row : state.rows)
        if (auto ip = a2s::parse_ip(row.server.address))
            targets.push_back({row.server.id, *ip});
    state.ping_sender->send(std::move(targets));
}

void reload_mod_lists_later(const ListState& state) {
    if (state.services)
        spawn_list_task(state, "reload_mod_lists_task",
                        reload_mod_lists_task(state.services->mods));
}

} // namespace tarnik::app
