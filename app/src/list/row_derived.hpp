#pragma once
// What a publish derives from the rows of the list, kept from one publish to
// the next: for each row the fields the view rules read, the texts its
// filters and sorts read, and the window's record of the row; for the list,
// the rows whose records follow the wall clock and the display names of the
// maps. Made anew for every row at every publish (names and maps
// lower-cased, texts joined, every record copied out of a row of a few
// kilobytes), that was most of what the list cost while a tenth of 5,000
// rows changed. A row's are now remade only when the row changed, and the
// window's records lie side by side for the publish to copy.
//
// Which rows changed: a row that the list changes in a known place (a
// query's answer, a ping) is marked there (touch_row, state.hpp); after any
// other change (state.rows_changed) every row is compared with what its
// records were made from, so that no change can go unseen.

#include "app/src/view/server_view_rules.hpp"
#include "db/src/servers.hpp"
#include "ui/bridge/view_records.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

struct ListRow;

// The live state of a row that its records read, beside the saved server
// itself and the group name.
struct RowLiveInputs {
    std::int64_t play_seconds = 0;
    std::optional<std::uint32_t> ping_ms;
    std::uint8_t query_state = 0;
    bool refreshing = false;
    std::optional<std::uint32_t> answer_ms;
    std::optional<std::uint64_t> mod_count;
    std::optional<std::uint32_t> queue;
    bool first_person = false;
    bool operator==(const RowLiveInputs&) const = default;
};

// What is kept of one row beside the window's record.
struct RowDerived {
    // Made since the row came (a new row's are made at the next build).
    bool made = false;
    // What the records were made from.
    db::SavedServer server;
    std::optional<std::string> group_name;
    RowLiveInputs live;
    // What the view rules read; the display name of the map (none without
    // a map) and the search text, made at the first search after the row
    // changed.
    ServerRow rules;
    ServerRowTexts texts;
    bool search_text_made = false;
    // The row's figures follow the clock (row_follows_clock), and its next
    // reboot as of the last build, which the sort by next reboot reads.
    bool follows_clock = false;
    std::optional<std::int64_t> next_reboot_ms;
};

struct ListDerived {
    // One of each per row, in the rows' order: `views[i]` is the window's
    // record of row i.
    std::vector<RowDerived> rows;
    std::vector<ui::ServerRowView> views;
    // The rows whose records follow the clock, ascending.
    std::vector<std::size_t> clock_rows;
    // How many rows show each map's display name.
    std::map<std::string, std::size_t> map_counts;
    // The rows' time base when they were made.
    std::int64_t time_base = 0;
};

// Brings the records up to date for a build at `now_ms`. `all`: every row
// is compared with what its records were made from (rows may have come, gone
// or moved too); otherwise only `touched` (positions) are remade. The
// figures that follow the clock are brought to `now_ms` in every row that
// has them. `view_changed` (one per row) is set where the window's record
// changed.
void update_list_derived(ListDerived& derived, const std::vector<ListRow>& rows,
                         std::int64_t time_base_ms, std::int64_t now_ms, bool all,
                         const std::vector<std::size_t>& touched,
                         std::vector<std::uint8_t>& view_changed);

// The row's texts for the filters, its search text made where `searching`
// needs it; the records are up to date.
const ServerRowTexts& row_filter_texts(RowDerived& derived, bool searching);

// The display names of the maps of every row, sorted, no repeats.
std::vector<std::string> derived_map_names(const ListDerived& derived);

} // namespace tarnik::app
