/*
 * Keeps per-row records in step with the list at the least cost. A full pass lines the records up
 * with the rows by server id, then remakes those whose stored inputs no longer match; a partial
 * pass trusts positions and remakes just the touched ones. In both, rows that were not remade but
 * follow the clock get their clock figures moved on. The partial pass notices a changed row count
 * but not rows that traded places, so a caller that reorders rows has to ask for `all`.
 */
#include "app/src/list/row_derived.hpp"

#include "app/src/list/publish.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/view.hpp"
#include "app/src/view/map_names.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace tarnik::app {

namespace {

// Used both to store a record's inputs (remake) and to compare them later (made_from). A live
// field that the records read but that is missing here could change without a full pass remaking
// the row.
RowLiveInputs live_inputs_of(const ListRow& row) {
    RowLiveInputs in;
    in.play_seconds = row.play_seconds;
    in.ping_ms = row.ping_ms;
    in.query_state = row.query_state;
    in.refreshing = row.refreshing;
    in.answer_ms = row.answer_ms;
    in.mod_count = row.mod_count;
    in.queue = row.keywords.lqs;
    in.first_person = row.keywords.no3rd;
    return in;
}

// The `made` test comes first because a blank record could otherwise equal a row that still has
// default values.
bool made_from(const RowDerived& d, const ListRow& row) {
    return d.made && d.live == live_inputs_of(row) && d.server == row.server &&
           d.group_name == row.group_name;
}

void count_map(ListDerived& derived, const RowDerived& d) {
    if (d.made && d.texts.map_name)
        ++derived.map_counts[*d.texts.map_name];
}

// Needs the record as it was counted, so it has to run before texts.map_name is overwritten. An
// entry that drops from 1 to 0 is erased, because derived_map_names lists every key whatever its
// count.
void uncount_map(ListDerived& derived, const RowDerived& d) {
    if (!d.made || !d.texts.map_name)
        return;
    const auto it = derived.map_counts.find(*d.texts.map_name);
    if (it != derived.map_counts.end() && --it->second == 0)
        derived.map_counts.erase(it);
}

// Makes row i's records anew; true when the window's record changed.
bool remake(ListDerived& derived, std::size_t i, const ListRow& row, std::int64_t time_base_ms,
            std::int64_t now_ms) {
    RowDerived& d = derived.rows[i];
    // A record made for the first time counts as changed even if the new view happens to equal the
    // default one already in `views`.
    const bool was_made = d.made;
    // Takes the old map name off the counts while `d` still holds it; count_map below adds the new
    // one. Moving either call past the other's assignment would make the counts drift.
    uncount_map(derived, d);
    d.server = row.server;
    d.group_name = row.group_name;
    d.live = live_inputs_of(row);
    d.rules = server_row_of(row);
    d.texts.map_name = d.rules.map ? std::optional(map_display_name(*d.rules.map)) : std::nullopt;
    // The search text is dropped here and not rebuilt, so a changed row costs no text joining
    // until row_filter_texts is asked for it during a search.
    d.texts.search_text.clear();
    d.search_text_made = false;
    d.follows_clock = row_follows_clock(row);
    d.next_reboot_ms = d.follows_clock ? next_reboot_at(d.rules.reboot, now_ms) : std::nullopt;
    d.made = true;
    count_map(derived, d);
    auto view = make_server_row_view(row, time_base_ms, now_ms);
    auto& old = derived.views[i];
    const bool changed = !was_made || view != old;
    old = std::move(view);
    return changed;
}

// Brings the figures of row i that follow the clock to `now_ms`; true when
// the window's record changed.
bool follow_clock(ListDerived& derived, std::size_t i, const ListRow& row,
                  std::int64_t time_base_ms, std::int64_t now_ms) {
    RowDerived& d = derived.rows[i];
    const auto clock = row_clock_figures(row, time_base_ms, now_ms, d.next_reboot_ms);
    auto& v = derived.views[i];
    // A clock figure has to appear both in this comparison and in the copies below; one left out
    // of the comparison could change without being reported.
    if (clock.days_since_played == v.days_since_played && clock.next_reboot == v.next_reboot &&
        clock.wiped_recently == v.wiped_recently)
        return false;
    v.days_since_played = clock.days_since_played;
    v.next_reboot = clock.next_reboot;
    v.wiped_recently = clock.wiped_recently;
    return true;
}

// Records not yet made pass against any row, since remake fills them in place anyway. The rest
// must have their row's server id at the same position.
bool aligned(const ListDerived& derived, const std::vector<ListRow>& rows) {
    if (derived.rows.size() != rows.size())
        return false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (derived.rows[i].made && derived.rows[i].server.id != rows[i].server.id)
            return false;
    return true;
}

// Puts each row's records at the row's place again, found by server id,
// after rows came, went or moved; a new row's are left to be made.
void align(ListDerived& derived, const std::vector<ListRow>& rows) {
    std::unordered_map<std::int64_t, std::size_t> old_place;
    old_place.reserve(derived.rows.size());
    // With a repeated id, emplace keeps the first position and ignores later ones.
    for (std::size_t j = 0; j < derived.rows.size(); ++j)
        if (derived.rows[j].made)
            old_place.emplace(derived.rows[j].server.id, j);
    std::vector<RowDerived> next_rows(rows.size());
    std::vector<ui::ServerRowView> next_views(rows.size());
    // Example: records for ids 5, 7, 9 and rows 7, 9, 4. Rows 0 and 1 take over the records of 7
    // and 9, row 2 keeps a blank one with `made` false for remake to fill, and the record of 5 is
    // dropped.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto it = old_place.find(rows[i].server.id);
        if (it == old_place.end())
            continue;
        next_rows[i] = std::move(derived.rows[it->second]);
        next_views[i] = std::move(derived.views[it->second]);
        // Taken: a second row of the same id is made anew.
        old_place.erase(it);
    }
    derived.rows = std::move(next_rows);
    derived.views = std::move(next_views);
    // The records of rows that went take their maps with them.
    derived.map_counts.clear();
    for (const auto& d : derived.rows)
        count_map(derived, d);
}

void collect_clock_rows(ListDerived& derived) {
    derived.clock_rows.clear();
    for (std::size_t i = 0; i < derived.rows.size(); ++i)
        if (derived.rows[i].follows_clock)
            derived.clock_rows.push_back(i);
}

} // namespace

void update_list_derived(ListDerived& derived, const std::vector<ListRow>& rows,
                         std::int64_t time_base_ms, std::int64_t now_ms, bool all,
                         const std::vector<std::size_t>& touched,
                         std::vector<std::uint8_t>& view_changed) {
    view_changed.assign(rows.size(), 0);
    // Resetting leaves no records, so the pass below makes all rows anew against the new base.
    if (derived.time_base != time_base_ms) {
        // Every instant of every record counts from the time base.
        derived = ListDerived{};
        derived.time_base = time_base_ms;
        all = true;
    }
    // With a different row count the positions in `touched` no longer point at matching records,
    // so the full pass takes over.
    if (!all && derived.rows.size() != rows.size())
        all = true;

    if (all) {
        if (!aligned(derived, rows))
            align(derived, rows);
        // Changes are measured against the record that travelled with the row, so a row that
        // merely moved is not flagged.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!made_from(derived.rows[i], rows[i]))
                view_changed[i] = remake(derived, i, rows[i], time_base_ms, now_ms);
            else if (derived.rows[i].follows_clock)
                view_changed[i] = follow_clock(derived, i, rows[i], time_base_ms, now_ms);
        }
        collect_clock_rows(derived);
        return;
    }

    std::vector<std::size_t> remade;
    remade.reserve(touched.size());
    for (const auto i : touched)
        if (i < rows.size())
            remade.push_back(i);
    // The list must be ascending for the binary search below, and free of repeats so that a second
    // remake can't overwrite a change flag with false. With 6 rows, touched 4, 2, 4, 9 becomes 2,
    // 4.
    std::sort(remade.begin(), remade.end());
    remade.erase(std::unique(remade.begin(), remade.end()), remade.end());
    bool clock_rows_moved = false;
    for (const auto i : remade) {
        // Read before remake overwrites the flag, to learn whether the row joined or left the
        // clock rows.
        const bool followed = derived.rows[i].made && derived.rows[i].follows_clock;
        view_changed[i] = remake(derived, i, rows[i], time_base_ms, now_ms);
        clock_rows_moved = clock_rows_moved || followed != derived.rows[i].follows_clock;
    }
    // This walks the clock list from before the remakes. Rows that joined or left it were just
    // remade, so they need nothing here, and the list is rebuilt after the loop rather than while
    // it is being read.
    for (const auto i : derived.clock_rows)
        if (!std::binary_search(remade.begin(), remade.end(), i))
            view_changed[i] = follow_clock(derived, i, rows[i], time_base_ms, now_ms);
    if (clock_rows_moved)
        collect_clock_rows(derived);
}

const ServerRowTexts& row_filter_texts(RowDerived& d, bool searching) {
    if (searching && !d.search_text_made) {
        d.texts.search_text = row_search_text(d.rules);
        d.search_text_made = true;
    }
    return d.texts;
}

// The map's key order gives the sorted names without a sort of its own.
std::vector<std::string> derived_map_names(const ListDerived& derived) {
    std::vector<std::string> names;
    names.reserve(derived.map_counts.size());
    for (const auto& [name, count] : derived.map_counts)
        names.push_back(name);
    return names;
}

} // namespace tarnik::app
