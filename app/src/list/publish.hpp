#pragma once
// Publishing the list: which rows pass the filters, in which order, how
// each reads, posted with the view to the window. Nothing is posted before
// the start-up results are in, nor when nothing changed since the last post.

#include "app/src/list/dispatch.hpp"
#include "app/src/list/state.hpp"
#include "app/src/view/server_view_rules.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// The rows' records are those the state keeps (ListState::derived), which
// the build brings up to date.
struct ListViewModel {
    std::vector<std::size_t> visible;
    // The record of a visible row differs from the last build's.
    bool views_changed = false;
    std::optional<ServerRowView> selection;
    std::vector<std::string> map_names;
};

// Brings the rows' records up to date (every row's when `all_rows`, else
// those of the rows touched since) and works out which rows show, in which
// order.
ListViewModel build_view_model(ListState& state, std::int64_t now_ms, bool all_rows);

void list_tick(ListState& state, ListClock::time_point now);

// What the shared view rules read of a row and of the view.
ServerRow server_row_of(const ListRow& row);
ServerViewChoices view_choices_of(const ListView& view);

// The wall clock the list reads.
std::int64_t list_now_ms(const ListState& state);

} // namespace tarnik::app
