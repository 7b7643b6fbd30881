#pragma once
// The selected server's details and flags, copying an address, launching
// by visible position, and the list's links with Discover, the overlay and
// the mods service.

#include "app/src/list/state.hpp"

#include <cstdint>

namespace tarnik::app {

// Writes every saved server, in list order, into the saved servers' watch,
// which Discover follows.
void publish_saved_servers(const ListState& state);
void post_selected_listing_flags(const ListState& state);
void load_selected_details(const ListState& state);
void copy_visible_address(const ListState& state, std::int32_t position);
void relay_to_overlay(const ListState& state, std::int32_t kind, std::int64_t target_id);
void send_row_ping_to_overlay(const ListState& state, std::size_t row);
void launch_visible(ListState& state, std::int32_t position);
void apply_discover_message(ListState& state, DiscoverToList message);

// Tells news to whoever follows them; without news (a test that follows
// none) nothing is told.
template <class T, class M>
void tell(const std::optional<rt::NewsSender<T>>& news, M&& message) {
    if (news)
        news->send(T(std::forward<M>(message)));
}

} // namespace tarnik::app
