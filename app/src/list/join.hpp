#pragma once
// Joining a server once by its address, with or without saving it (its
// lookup runs as Add's does, lookup.hpp), reading a typed address, and the
// record of a server that is joined without being saved.

#include "a2s/src/query_services.hpp"
#include "a2s/src/resolve.hpp"
#include "app/src/list/add.hpp"
#include "app/src/list/dialog_requests.hpp"
#include "app/src/list/links.hpp"
#include "app/src/list/list_window.hpp"
#include "app/src/list_inbox/command.hpp"
#include "db/src/servers.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnik::app {

struct ListState;

// A typed address: a host and an optional game port.
struct JoinAddress {
    std::string host;
    std::optional<std::uint16_t> port;
    bool operator==(const JoinAddress&) const = default;
};

// "host", "host:port" (port 1 to 65535, an optional "+"), or an IPv6
// address without brackets taken whole; none for anything else.
std::optional<JoinAddress> parse_join_address(std::string_view text);

// The join panel's messages.
void on_join(ListState& state, join::Start& message);
void on_join(ListState& state, join::LookupDone& message);
void on_join(ListState& state, join::Pick& message);
void on_join(ListState& state, join::Retry& message);
void on_join(ListState& state, join::Cancel& message);

// The one-time record of a server joined without saving it (id 0).
db::SavedServer joined_server_record(const a2s::QueryPortAnswer& answer);

// What saving an answering server stores.
AddServerRequest found_server_request(const a2s::QueryPortAnswer& answer);

boost::asio::awaitable<void> join_save_task(db::DatabaseService db, rt::Sender<ListCommand> list,
                                            ListPosts window, AddServerRequest input,
                                            std::optional<std::string> password);

} // namespace tarnik::app
