#pragma once
// A saved server and its listing's address: whether the listing still sits
// at the server's address, and moving the server to the listing's new one.

#include "db/src/discover_store.hpp"
#include "db/src/error.hpp"
#include "db/src/service.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// Equal byte for byte once ASCII letters are lower-cased on both sides.
bool same_address(std::string_view a, std::string_view b);

// True when the listing's address or game port isn't the server's.
bool listing_address_differs(const db::DiscoverListing& listing, std::string_view address,
                             std::uint16_t game_port);

// Rewrites the saved server's address and ports (without a query port, the
// game port + 1; 65535 stays 65535) and clears its kept address, in one
// write of those columns alone. A server that is gone meanwhile is no
// error; nothing is written then.
boost::asio::awaitable<db::DbResult<void>>
move_saved_server_address(db::DatabaseService db, std::int64_t server_id, std::string address,
                          std::uint16_t game_port, std::optional<std::uint16_t> query_port);

} // namespace tarnik::app
