#pragma once
// The list service's posts to the window. Each moves its payload into a
// closure for the interface thread; when the window has closed the post is
// dropped and "the window has closed" is logged at debug.

#include "app/src/list/state.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

void post_startup_error(const ListState& state, std::string text);
void post_takeover_notice(const ListState& state, std::string text);
void post_launch_status(const ListState& state, const LaunchStatus& status);
void post_selected_details(const ListState& state, std::vector<std::string> mod_names,
                           std::int32_t to_download);
void post_window_reset(const ListState& state);
// Seconds of the refresh interval; 30 when they don't fit 32 bits.
void post_refresh_interval(const ListState& state, std::uint64_t seconds);
void post_groups(const ListState& state);
void post_show_servers(const ListState& state);
void post_show_about(const ListState& state);
void post_show_offline(const ListState& state);
void post_account_initial(const ListState& state);
void post_saved_server_count(const ListState& state);
void post_next_refresh(const ListState& state, std::int32_t seconds);
void post_clipboard(const ListState& state, std::string text);
// Raises the list notice's sequence number and shows the notice.
void post_list_notice(ListState& state, ui::OutcomeKind kind, std::string text);

// The first character (one UTF-8 sequence) of a text; "" for an empty text.
std::string first_character(std::string_view text);

} // namespace tarnik::app
