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

struct ListViewModel {
    std::vector<std::size_t> visible;
    std::vector<ServerRowView> rows;
    std::optional<ServerRowView> selection;
    std::vector<std::string> map_names;
};

ListViewModel build_view_model(const ListState& state, std::int64_t now_ms);

void list_tick(ListState& state, ListClock::time_point now);

// What the shared view rules read of a row and of the view.
ServerRow server_row_of(const ListRow& row);
ServerViewChoices view_choices_of(const ListView& view);

// The wall clock the list reads.
std::int64_t list_now_ms(const ListState& state);

} // namespace tarnik::app
