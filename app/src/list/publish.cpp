#include "app/src/list/publish.hpp"

#include "app/src/list/rows.hpp"
#include "app/src/list/search.hpp"
#include "app/src/view/map_names.hpp"
#include "app/src/view/text_util.hpp"
#include "db/src/service.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace tarnik::app {

namespace {

// Rebuilt at least this often while nothing changes, for the figures that
// follow the clock (days since played, the next reboot, recent wipes).
constexpr std::int64_t clock_rebuild_ms = 1000;

std::optional<std::uint32_t> count_of(const std::optional<std::int64_t>& n) {
    if (!n || *n < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(*n, std::numeric_limits<std::uint32_t>::max()));
}

std::int32_t saturate(std::size_t n) {
    return static_cast<std::int32_t>(std::min<std::size_t>(
        n, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
}

bool same_content(const ListPublish& a, const ListPublish& b) {
    return a.rows == b.rows && a.selection == b.selection && a.map_names == b.map_names &&
           a.view == b.view && a.selected_server == b.selected_server &&
           a.selected_row == b.selected_row && a.last_answer == b.last_answer &&
           a.group_name == b.group_name && a.saved_count == b.saved_count &&
           a.shown_count == b.shown_count && a.shared_record == b.shared_record;
}

std::vector<std::pair<std::size_t, RowClockFigures>> clock_figures_of(const ListState& state,
                                                                      std::int64_t wall) {
    std::vector<std::pair<std::size_t, RowClockFigures>> figures;
    for (std::size_t i = 0; i < state.rows.size(); ++i)
        if (row_follows_clock(state.rows[i]))
            figures.emplace_back(i, row_clock_figures(state.rows[i], state.time_base, wall));
    return figures;
}

LastAnswerClock selected_last_answer(const ListState& state, std::int64_t wall) {
    if (state.selected_server)
        if (const auto* row = list_row_by_id(state, *state.selected_server))
            return last_answer_clock(row->server.last_known.last_reachable_at, wall);
    return {};
}

// Nothing but the clock has moved since the last build, and nothing the
// list shows follows it as far as it went: the days since a play or since
// the selection's last answer, a reboot that came, a wipe that aged.
bool clock_moved_nothing(const ListState& state, std::int64_t wall) {
    return !state.rows_changed && state.last_publish && wall >= state.last_build_ms &&
           selected_last_answer(state, wall) == state.last_publish->last_answer &&
           clock_figures_of(state, wall) == state.clock_figures;
}

} // namespace

std::int64_t list_now_ms(const ListState& state) {
    return state.wall_clock ? state.wall_clock() : db::now_unix_ms();
}

ServerRow server_row_of(const ListRow& row) {
    const auto& s = row.server;
    const auto& k = s.last_known;
    ServerRow r;
    r.id = s.id;
    r.name = s.name;
    if (row.name_lower_of != s.name || (row.name_lower.empty() && !s.name.empty())) {
        row.name_lower = to_lower_unicode(s.name);
        row.name_lower_of = s.name;
    }
    r.name_lower = row.name_lower;
    r.address = s.address;
    r.game_port = s.game_port;
    r.map = k.map;
    if (s.mode && *s.mode >= 1 && *s.mode <= 5)
        r.kind = static_cast<ServerKind>(*s.mode - 1);
    r.group_id = s.group_id;
    r.group_name = row.group_name;
    if (!s.notes.empty())
        r.note = s.notes;
    r.needs_password = s.password_state != db::PasswordState::None;
    r.first_person = row.keywords.no3rd;
    r.players = count_of(k.players);
    r.max_players = count_of(k.max_players);
    r.ping_ms = row.ping_ms;
    r.last_wipe_at_ms = s.wipe_at;
    r.last_played_at_ms = s.last_played_at;
    r.play_seconds = row.play_seconds;
    r.reboot.interval_minutes = s.reboot_interval_minutes;
    r.reboot.base_time_local = s.reboot_base_time_local;
    r.reboot.last_at_ms = s.reboot_last_at;
    r.saved_order = s.custom_order;
    return r;
}

ServerViewChoices view_choices_of(const ListView& v) {
    ServerViewChoices c;
    c.sort = static_cast<ServerSort>(v.sort < sort_key_count ? v.sort : std::uint8_t{sort_name});
    c.descending = v.descending;
    c.cards = v.cards;
    for (std::size_t i = 0; i < chip_count; ++i)
        c.chips[i] = v.chips[i] ? ChipState::On : ChipState::Unset;
    c.hide_full = v.hide_full;
    c.hide_passworded = v.hide_passworded;
    c.map = v.map_filter;
    c.perspective = v.perspective == 1   ? Perspective::FirstPerson
                    : v.perspective == 2 ? Perspective::ThirdPerson
                                         : Perspective::Any;
    if (v.max_ping_on)
        c.max_ping = v.max_ping;
    c.group_id = v.group_filter;
    return c;
}

ListViewModel build_view_model(const ListState& state, std::int64_t now_ms) {
    ListViewModel m;
    const auto choices = view_choices_of(state.list_view);
    const auto terms = search_words(state.list_view.search);

    std::vector<ServerRow> server_rows;
    server_rows.reserve(state.rows.size());
    for (const auto& row : state.rows)
        server_rows.push_back(server_row_of(row));

    for (std::size_t i = 0; i < server_rows.size(); ++i)
        if (server_row_visible(server_rows[i], choices, terms, now_ms))
            m.visible.push_back(i);
    std::stable_sort(m.visible.begin(), m.visible.end(), [&](std::size_t a, std::size_t b) {
        return compare_server_rows(server_rows[a], server_rows[b], choices.sort, choices.descending,
                                   now_ms) < 0;
    });

    m.rows.reserve(m.visible.size());
    for (auto i : m.visible)
        m.rows.push_back(make_server_row_view(state.rows[i], state.time_base, now_ms));
    if (state.selected_server) {
        if (const auto* row = list_row_by_id(state, *state.selected_server))
            m.selection = make_server_row_view(*row, state.time_base, now_ms);
    }
    // Few distinct maps among many servers: each is named once.
    std::unordered_map<std::string_view, std::string> named;
    for (const auto& row : state.rows) {
        if (!row.server.last_known.map)
            continue;
        const auto& map = *row.server.last_known.map;
        if (!named.contains(map))
            named.emplace(map, map_display_name(map));
    }
    for (auto& [map, name] : named)
        m.map_names.push_back(std::move(name));
    std::sort(m.map_names.begin(), m.map_names.end());
    m.map_names.erase(std::unique(m.map_names.begin(), m.map_names.end()), m.map_names.end());
    return m;
}

void list_tick(ListState& state, ListClock::time_point now) {
    if (!state.started)
        return;
    const auto t0 = ListClock::now();
    const auto wall = list_now_ms(state);
    if (!state.rows_changed && state.last_publish && wall >= state.last_build_ms &&
        wall - state.last_build_ms < clock_rebuild_ms)
        return;
    if (clock_moved_nothing(state, wall)) {
        state.last_build_ms = wall;
        return;
    }
    state.rows_changed = false;
    state.last_build_ms = wall;
    state.clock_figures = clock_figures_of(state, wall);

    auto model = build_view_model(state, wall);
    state.visible = std::move(model.visible);

    ListPublish p;
    p.rows = std::move(model.rows);
    p.selection = std::move(model.selection);
    p.map_names = std::move(model.map_names);
    p.view = state.list_view;
    p.selected_server = state.selected_server;
    if (state.selected_server)
        p.selected_row = visible_position_of(state, state.selected_server).value_or(-1);
    p.last_answer = selected_last_answer(state, wall);
    if (state.list_view.group_filter)
        p.group_name = group_name_of(state.groups, state.list_view.group_filter);
    p.saved_count = saturate(state.rows.size());
    p.shown_count = saturate(state.visible.size());
    p.shared_record = state.shared_record;

    if (state.last_publish && same_content(*state.last_publish, p))
        return;
    state.last_publish = p;

    const auto built = ListClock::now();
    p.build_ms = std::chrono::duration<double, std::milli>(built - t0).count();
    p.wait_ms = t0 > now ? std::chrono::duration<double, std::milli>(t0 - now).count() : 0.0;
    if (!state.window.post_quiet(
            [p = std::move(p)](ListWindow& w) mutable { w.publish_list(std::move(p)); }))
        list_logger()->debug("the window has closed; nothing to publish to");
}

} // namespace tarnik::app
