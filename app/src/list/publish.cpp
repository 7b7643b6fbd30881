#include "app/src/list/publish.hpp"

#include "app/src/list/rows.hpp"
#include "app/src/list/search.hpp"
#include "app/src/view/text_util.hpp"
#include "db/src/service.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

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

// All but the rows, which list_tick compares by their ids and changes.
bool same_content(const ListPublish& a, const ListPublish& b) {
    return a.selection == b.selection && a.map_names == b.map_names && a.view == b.view &&
           a.selected_server == b.selected_server && a.selected_row == b.selected_row &&
           a.last_answer == b.last_answer && a.group_name == b.group_name &&
           a.saved_count == b.saved_count && a.shown_count == b.shown_count &&
           a.shared_record == b.shared_record;
}

// The figures that follow the clock of the rows that have any, as the
// records of the last build show them, or as they read at `wall`.
std::vector<std::pair<std::size_t, RowClockFigures>> clock_figures_of(const ListState& state) {
    std::vector<std::pair<std::size_t, RowClockFigures>> figures;
    figures.reserve(state.derived.clock_rows.size());
    for (const auto i : state.derived.clock_rows) {
        const auto& v = state.derived.views[i];
        figures.emplace_back(i,
                             RowClockFigures{v.days_since_played, v.next_reboot, v.wiped_recently});
    }
    return figures;
}

std::vector<std::pair<std::size_t, RowClockFigures>> clock_figures_of(const ListState& state,
                                                                      std::int64_t wall) {
    std::vector<std::pair<std::size_t, RowClockFigures>> figures;
    figures.reserve(state.derived.clock_rows.size());
    for (const auto i : state.derived.clock_rows)
        if (i < state.rows.size())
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
    return state.last_publish && wall >= state.last_build_ms &&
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

ListViewModel build_view_model(ListState& state, std::int64_t now_ms, bool all_rows) {
    ListViewModel m;
    const auto choices = view_choices_of(state.list_view);
    const auto terms = search_words(state.list_view.search);
    ListDerived& derived = state.derived;

    std::vector<std::uint8_t> changed;
    update_list_derived(derived, state.rows, state.time_base, now_ms, all_rows, state.touched_rows,
                        changed);
    state.touched_rows.clear();

    // The sort's figure of each visible row is worked out once, not in
    // each of the sort's comparisons.
    const bool searching = !terms.empty();
    std::vector<std::pair<ServerSortKey, std::size_t>> order;
    order.reserve(derived.rows.size());
    for (std::size_t i = 0; i < derived.rows.size(); ++i) {
        RowDerived& d = derived.rows[i];
        if (!server_row_visible(d.rules, row_filter_texts(d, searching), choices, terms, now_ms))
            continue;
        order.emplace_back(
            server_sort_key(d.rules, choices.sort, d.texts.map_name, d.next_reboot_ms), i);
        m.views_changed = m.views_changed || changed[i];
    }
    // Keys that compare equal (only rows of the same id can) keep the rows'
    // order, as a stable sort would.
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        const auto c = compare_sort_keys(a.first, b.first, choices.sort, choices.descending);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    m.visible.reserve(order.size());
    for (const auto& [key, i] : order)
        m.visible.push_back(i);

    if (state.selected_server) {
        if (const auto it = state.row_index.find(*state.selected_server);
            it != state.row_index.end() && it->second < derived.views.size())
            m.selection = derived.views[it->second];
    }
    m.map_names = derived_map_names(derived);
    return m;
}

void list_tick(ListState& state, ListClock::time_point now) {
    if (!state.started)
        return;
    const auto t0 = ListClock::now();
    const auto wall = list_now_ms(state);
    const bool changed = state.rows_changed || state.view_changed || !state.touched_rows.empty();
    if (!changed && state.last_publish && wall >= state.last_build_ms &&
        wall - state.last_build_ms < clock_rebuild_ms)
        return;
    if (!changed && clock_moved_nothing(state, wall)) {
        state.last_build_ms = wall;
        return;
    }
    // Only the rows touched since are remade (none after a change of the
    // view alone), unless anything else may have changed; a build for the
    // clock alone checks every row too.
    const bool all_rows = state.rows_changed || !state.last_publish ||
                          (state.touched_rows.empty() && !state.view_changed);
    state.rows_changed = false;
    state.view_changed = false;
    state.last_build_ms = wall;

    auto model = build_view_model(state, wall, all_rows);
    state.clock_figures = clock_figures_of(state);
    state.visible = std::move(model.visible);
    std::vector<std::int64_t> ids;
    ids.reserve(state.visible.size());
    for (auto i : state.visible)
        ids.push_back(state.rows[i].server.id);

    ListPublish p;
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

    // The rows are the same when the same servers show in the same order
    // and none of their records changed.
    const bool same_rows = !model.views_changed && ids == state.published_ids;
    if (state.last_publish && same_rows && same_content(*state.last_publish, p))
        return;
    state.last_publish = p;
    state.published_ids = std::move(ids);
    p.rows.reserve(state.visible.size());
    for (auto i : state.visible)
        p.rows.push_back(state.derived.views[i]);

    const auto built = ListClock::now();
    p.build_ms = std::chrono::duration<double, std::milli>(built - t0).count();
    p.wait_ms = t0 > now ? std::chrono::duration<double, std::milli>(t0 - now).count() : 0.0;
    if (!state.window.post_quiet(
            [p = std::move(p)](ListWindow& w) mutable { w.publish_list(std::move(p)); }))
        list_logger()->debug("the window has closed; nothing to publish to");
}

} // namespace tarnik::app
