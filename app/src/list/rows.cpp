/*
 * Translates between visible positions, row indexes and server ids, and builds reordering and the
 * row menu on top of that. A visible position goes through `visible` to a row index and from there
 * to an id, while `row_index` leads from an id back to its row. Lookups that find nothing return
 * none or null, which callers test before going on. The move functions merely compute a new id
 * order; apply_custom_order is the step that writes it to the rows and saves it.
 */
#include "app/src/list/rows.hpp"

#include "app/src/list/actions_dispatch.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/list/view.hpp"
#include "rt/src/log.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>

namespace tarnik::app {

namespace {

void hand_to_actions(ListState& state, ActionCall call) {
    dispatch_action(state, std::move(call));
}

} // namespace

ListRow* list_row_by_id(ListState& state, std::int64_t id) {
    // An index past the end of `rows` counts as not found. The pointer leads into `rows`, so don't
    // hold it across a change to that container.
    auto it = state.row_index.find(id);
    if (it == state.row_index.end() || it->second >= state.rows.size())
        return nullptr;
    return &state.rows[it->second];
}

const ListRow* list_row_by_id(const ListState& state, std::int64_t id) {
    // The cast is sound because the other overload only looks up, and the result becomes a pointer
    // to const again on return.
    return list_row_by_id(const_cast<ListState&>(state), id);
}

std::optional<std::int64_t> list_visible_row_id(const ListState& state, std::int32_t position) {
    if (position < 0 || static_cast<std::size_t>(position) >= state.visible.size())
        return std::nullopt;
    return row_id_at(state, state.visible[static_cast<std::size_t>(position)]);
}

std::optional<std::int64_t> row_id_at(const ListState& state, std::optional<std::size_t> row) {
    if (!row || *row >= state.rows.size())
        return std::nullopt;
    return state.rows[*row].server.id;
}

std::optional<std::int32_t> visible_position_of(const ListState& state,
                                                std::optional<std::int64_t> id) {
    if (!id)
        return std::nullopt;
    // A linear scan, the reverse of list_visible_row_id; a server that the filters hide gives
    // none. The upper bound keeps the index within what the 32-bit result can hold.
    for (std::size_t i = 0; i < state.visible.size() && i <= 2147483647u; ++i) {
        auto r = state.visible[i];
        if (r < state.rows.size() && state.rows[r].server.id == *id)
            return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

const ListingTexts* listing_facts_of(const ListState& state, std::optional<std::int64_t> id) {
    if (!id)
        return nullptr;
    auto it = state.listing_facts.find(*id);
    return it == state.listing_facts.end() ? nullptr : &it->second;
}

namespace {

// Every server id in the custom order (custom_order, then id).
std::vector<std::int64_t> custom_order_ids(const ListState& state) {
    // Sorts pointers, so no server record is copied and the rows stay where they are. The id
    // breaks ties between equal custom_order values: ids 8, 5, 3 with orders 2, 0, 0 come out as
    // 3, 5, 8.
    std::vector<const db::SavedServer*> servers;
    servers.reserve(state.rows.size());
    for (const auto& r : state.rows)
        servers.push_back(&r.server);
    std::stable_sort(servers.begin(), servers.end(), [](const auto* a, const auto* b) {
        if (a->custom_order != b->custom_order)
            return a->custom_order < b->custom_order;
        return a->id < b->id;
    });
    std::vector<std::int64_t> ids;
    ids.reserve(servers.size());
    for (const auto* s : servers)
        ids.push_back(s->id);
    return ids;
}

} // namespace

std::optional<std::vector<std::int64_t>>
move_in_custom_order(const ListState& state, std::optional<std::int64_t> id, bool up) {
    if (!id)
        return std::nullopt;
    // The neighbour is taken from all saved servers, including ones the list currently hides. From
    // 3, 5, 8, moving 5 up gives 5, 3, 8, while moving 3 up gives none.
    auto ids = custom_order_ids(state);
    auto it = std::find(ids.begin(), ids.end(), *id);
    if (it == ids.end())
        return std::nullopt;
    if (up) {
        if (it == ids.begin())
            return std::nullopt;
        std::iter_swap(it, it - 1);
    } else {
        if (it + 1 == ids.end())
            return std::nullopt;
        std::iter_swap(it, it + 1);
    }
    return ids;
}

std::optional<std::vector<std::int64_t>> move_server_order(const ListState& state,
                                                           std::int32_t from, std::int32_t to) {
    if (state.visible.empty())
        return std::nullopt;
    auto from_id = list_visible_row_id(state, from);
    // The empty check above keeps size() - 1 from wrapping around.
    const auto last =
        static_cast<std::int32_t>(std::min<std::size_t>(state.visible.size() - 1, 2147483647u));
    // Only the target is clamped. With 10 visible rows a `to` of 14 means position 9, but a `from`
    // of 14 gives none.
    auto to_id = list_visible_row_id(state, std::clamp(to, 0, last));
    if (!from_id || !to_id)
        return std::nullopt;
    return move_server_to(state.rows, *from_id, *to_id);
}

bool apply_custom_order(ListState& state, std::optional<std::vector<std::int64_t>> ids) {
    if (!ids || state.list_view.sort != sort_custom)
        return false;
    std::int64_t position = 0;
    for (auto id : *ids) {
        if (auto* row = list_row_by_id(state, id))
            row->server.custom_order = position;
        // Counts on even when an id has no row, so the numbers match places in `ids`. For 7, 9, 4
        // with no row for 9, server 7 gets 0 and server 4 gets 2.
        ++position;
    }
    // Marked because the loop wrote to rows in places that were not noted one by one. The ids are
    // moved away last, after the loop has read them.
    state.rows_changed = true;
    save_custom_order(state, std::move(*ids));
    return true;
}

std::string address_line(const db::SavedServer& server) {
    return server.address + ":" + std::to_string(server.game_port);
}

ServerLabel server_label(const ListState& state, std::int64_t id) {
    const auto* row = list_row_by_id(state, id);
    if (!row)
        return {};
    return {row->server.name, address_line(row->server)};
}

void open_row_dialog(ListState& state, ui::RowAction action, std::int32_t position) {
    // The position is turned into an id at once, so what is remembered for the dialog still names
    // the same server if the rows shift while the question is open.
    auto id = list_visible_row_id(state, position);
    if (!id)
        return;
    switch (action) {
    case ui::RowAction::Edit:
        hand_to_actions(state, action::OpenEditForm{*id});
        return;
    case ui::RowAction::ShareLink:
    case ui::RowAction::Export: {
        const bool export_file = action == ui::RowAction::Export;
        const auto* row = list_row_by_id(state, *id);
        if (!row)
            return;
        // The question is asked only for a server with a stored password; otherwise the share or
        // export goes straight to the actions with its last argument false.
        if (row->server.password_state != db::PasswordState::Stored) {
            hand_to_actions(state, action::ShareServer{*id, export_file, false});
            return;
        }
        state.pending_dialog = PendingDialog{*id, export_file};
        auto label = server_label(state, *id);
        // The label is built here and moved into the posted call, which therefore owns its strings
        // and doesn't reach back into the list state.
        state.window.post([label = std::move(label), export_file](ListWindow& w) mutable {
            w.row_dialog(ui::ServerPanel::ShareQuestion, std::move(label.name),
                         std::move(label.address_line), export_file);
        });
        return;
    }
    case ui::RowAction::Remove: {
        state.pending_dialog = PendingDialog{*id, false};
        auto label = server_label(state, *id);
        state.window.post([label = std::move(label)](ListWindow& w) mutable {
            w.row_dialog(ui::ServerPanel::RemoveQuestion, std::move(label.name),
                         std::move(label.address_line), false);
        });
        return;
    }
    default:
        return;
    }
}

void add_from_socket_address(ListState& state, const a2s::SocketAddr& from,
                             const a2s::InfoReply& info) {
    action::AddServer add;
    add.address = from.ip.to_string();
    // The port that answered is the query port, and it stands in for the game port when the reply
    // names none. A reply from 27016 naming 2302 gives game port 2302 and query port 27016;
    // without the name both are 27016.
    add.game_port = info.game_port.value_or(from.port);
    add.query_port = from.port;
    add.name = info.name;
    add.name_source = db::NameSource::Server;
    add.announce = false;
    hand_to_actions(state, std::move(add));
}

bool exceeds_256_chars(const std::optional<std::string>& text) {
    if (!text)
        return false;
    // Stops at the 257th character instead of reading a long text to its end. 256 two-byte letters
    // take 512 bytes and still do not exceed the limit.
    std::size_t chars = 0;
    for (unsigned char c : *text) {
        // Count every byte that does not continue a UTF-8 sequence.
        if ((c & 0xC0) != 0x80 && ++chars > 256)
            return true;
    }
    return false;
}

} // namespace tarnik::app
