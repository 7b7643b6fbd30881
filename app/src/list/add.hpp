#pragma once
// The adding path: storing a server that an import, an address lookup or
// Discover hands over, and putting it into the list, or showing the saved
// one when it is already there.

#include "app/src/list/links.hpp"
#include "app/src/list/list_window.hpp"
#include "app/src/list_inbox/command.hpp"
#include "app/src/share/share_record.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_enums.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace tarnik::app {

struct ListState;

struct AddServerRequest {
    std::optional<std::int64_t> group_id;
    std::string address;
    std::string name; // empty when not known
    std::uint16_t game_port = 0;
    std::uint16_t query_port = 0;
    db::NameSource name_source = db::NameSource::Server;
};

// Spawns add_server_task; does nothing before start-up has handed over.
void start_add_server_task(ListState& state, AddServerRequest request,
                           std::optional<share::ShareRecord> record, bool announce);

// Stores the server (and what a shared record brings along) and reports
// ServerAdded, or ServerAlreadySaved for a server saved at that address
// (ASCII case ignored) and game port.
// A server that can't be stored for another reason closes the panel that
// waits for it and shows a failure toast, so no panel waits for ever.
boost::asio::awaitable<void> add_server_task(SharedServices services, rt::Sender<ListCommand> list,
                                             ListPosts window, AddServerRequest request,
                                             std::optional<share::ShareRecord> record,
                                             bool announce);

// The reports, on the list service's task.
bool server_added(ListState& state, db::SavedServer server, bool announce);
void server_already_saved(ListState& state, std::int64_t server_id, bool changed,
                          std::uint16_t query_port);
bool show_saved_server(ListState& state);

// A new row with empty live state, appended; the index and the ping targets follow.
void insert_saved_row(ListState& state, db::SavedServer server);

} // namespace tarnik::app
