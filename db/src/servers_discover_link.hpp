#pragma once
// A saved server's link with a Discover listing: what to do when the
// listing's address changes, the listing address the user turned down, and
// carrying the listing's wipe and reboot schedule onto the server.

#include "db/src/error.hpp"
#include "db/src/servers_enums.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

class DatabaseService;
class Statement;

// One saved server's address-change policy.
struct AddressPolicy {
    std::int64_t server_id = 0;
    AddressChanges address_changes = AddressChanges::Ask;
    std::optional<std::string> kept_address;

    bool operator==(const AddressPolicy&) const = default;
};

// A row of load_address_policies before its policy text is checked.
struct AddressPolicyRow {
    std::int64_t server_id = 0;
    std::string address_changes;
    std::optional<std::string> kept_address;
};

// Reads (id, address_changes, kept_address); a value of the wrong type, or
// NULL in the first two columns, throws the binding's error.
AddressPolicyRow read_address_policy_row(const Statement& row);

// Sets (or with nullopt clears) the listing address the user turned down.
boost::asio::awaitable<DbResult<void>> set_kept_address(const DatabaseService& db,
                                                        std::int64_t server_id,
                                                        std::optional<std::string> address);

boost::asio::awaitable<DbResult<void>>
set_address_changes(const DatabaseService& db, std::int64_t server_id, AddressChanges policy);

// Every saved server's policy, in the table's own order. One unknown stored
// policy text fails the whole read.
boost::asio::awaitable<DbResult<std::vector<AddressPolicy>>>
load_address_policies(const DatabaseService& db);

// Moves the server to its listing's new address and ports and clears its
// kept address, in one write that touches nothing else of the server (a
// schedule carried meanwhile stays). A new address or game port drops the
// query data, mods and keys gathered for the old one, as an edit does. A
// server that is gone is no error; another saved server at that address
// and game port is AlreadySaved.
boost::asio::awaitable<DbResult<void>>
move_server_address(const DatabaseService& db, std::int64_t server_id, std::string address,
                    std::uint16_t game_port, std::uint16_t query_port);

// Copies the listing's schedule onto the server where the server does not
// keep its own; an absent value never clears a column and an interval of 0
// or less is skipped. True when a column actually changed.
boost::asio::awaitable<DbResult<bool>>
carry_listing_schedule(const DatabaseService& db, std::int64_t server_id,
                       std::optional<std::int64_t> wipe_at,
                       std::optional<std::int64_t> reboot_interval_minutes,
                       std::optional<std::string> reboot_base_time_local);

} // namespace tarnik::db
