#pragma once
// The refresher's and the pinger's side of the list: applying refresh
// events to the rows, asking the refresher for work, publishing the ping
// targets, and asking the mods service to read the servers' mod lists again.

#include "app/src/list/state.hpp"
#include "app/src/refresh/refresh.hpp"

#include <string>
#include <vector>

namespace tarnik::app {

void apply_refresh_event(ListState& state, RefreshFeed event);
void send_to_refresher(const ListState& state, RefreshRequest request);
void send_ping_targets(const ListState& state);
void reload_mod_lists_later(const ListState& state);

// One line per mod: the Workshop id, a space and the name.
std::string mod_list_as_text(const std::vector<OutcomeMod>& mods);

} // namespace tarnik::app
