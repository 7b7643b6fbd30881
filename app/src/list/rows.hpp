#pragma once
// Row lookups, the custom order, the label dialogs show for a server, and
// the row-menu actions that may need a dialog first.

#include "a2s/src/addr.hpp"
#include "a2s/src/wire.hpp"
#include "app/src/list/state.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

struct ServerLabel {
    std::string name;
    std::string address_line; // "address:game_port"
    bool operator==(const ServerLabel&) const = default;
};

ListRow* list_row_by_id(ListState& state, std::int64_t id);
const ListRow* list_row_by_id(const ListState& state, std::int64_t id);
// The server id shown at a visible position, or none.
std::optional<std::int64_t> list_visible_row_id(const ListState& state, std::int32_t position);
std::optional<std::int64_t> row_id_at(const ListState& state, std::optional<std::size_t> row);
std::optional<std::int32_t> visible_position_of(const ListState& state,
                                                std::optional<std::int64_t> id);
const ListingTexts* listing_facts_of(const ListState& state, std::optional<std::int64_t> id);

// The ids of every saved server in the custom order after swapping the
// server with its neighbour; none without the server or a neighbour.
std::optional<std::vector<std::int64_t>>
move_in_custom_order(const ListState& state, std::optional<std::int64_t> id, bool up);
// Numbers the listed servers from 0 in the given order and stores that
// order; only while the list is sorted by the custom order.
bool apply_custom_order(ListState& state, std::optional<std::vector<std::int64_t>> ids);
// The ids in the order of moving the server at `from` to the place of the
// server at `to` (clamped to the visible rows); none when either has no server.
std::optional<std::vector<std::int64_t>> move_server_order(const ListState& state,
                                                           std::int32_t from, std::int32_t to);

std::string address_line(const db::SavedServer& server);
ServerLabel server_label(const ListState& state, std::int64_t id);

// The row-menu actions Edit, Share link, Export and Remove.
void open_row_dialog(ListState& state, ui::RowAction action, std::int32_t position);

// Saves a server found answering at a socket address.
void add_from_socket_address(ListState& state, const a2s::SocketAddr& from,
                             const a2s::InfoReply& info);

// More than 256 characters (Unicode scalar values); an absent text is not.
bool exceeds_256_chars(const std::optional<std::string>& text);

} // namespace tarnik::app
