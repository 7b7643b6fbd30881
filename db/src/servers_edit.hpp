#pragma once
// Adding, editing and removing saved servers. Input is checked on the
// calling task before anything is sent, so a refused input never reaches
// the database.

#include "db/src/error.hpp"
#include "db/src/servers_enums.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace tarnik::db {

class Connection;
class DatabaseService;

// A server to save.
struct NewServer {
    std::string address;
    std::uint16_t game_port = 0;
    // Absent when it isn't known yet (a server named by a host name, say);
    // the refresh looks for it then. A port of 0 is refused.
    std::optional<std::uint16_t> query_port;
    std::string name;
    NameSource name_source = NameSource::Server;
    std::optional<std::int64_t> group_id;
};

// The edit form's own fields of one saved server.
struct ServerEdit {
    std::int64_t id = 0;
    std::string address;
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port; // none: no query port of its own
    std::string name;
    NameSource name_source = NameSource::Server;
    std::optional<std::int64_t> group_id;
    std::int64_t branch = 0; // 0 to 2
    std::optional<std::int64_t> wipe_at;
    AddressChanges address_changes = AddressChanges::Ask;
    std::optional<std::int64_t> reboot_last_at;
    std::optional<std::int64_t> reboot_interval_minutes; // 0 or less is stored as none
    std::optional<std::string> reboot_base_time_local;
    bool reboot_show_countdown = false;
    std::optional<std::int64_t> fix_mods_override; // 0 to 2
    bool auto_launch_after_fix = false;
    std::string notes;
    std::optional<std::int64_t> mode; // 1 to 5
    std::string extra_args;
    std::optional<bool> auto_launch_override;
    std::optional<bool> wipe_own;   // absent keeps the stored flag
    std::optional<bool> reboot_own; // absent keeps the stored flag
};

// Saves a new server at the end of the user's order and gives its id.
// Refused for an empty address or a port of 0; AlreadySaved (with the other
// id) when a server is saved at that address (ASCII case ignored) and game
// port.
boost::asio::awaitable<DbResult<std::int64_t>> add_server(const DatabaseService& db,
                                                          NewServer server);

// add_server's write for a caller that builds a larger transaction (the
// demo seeding): the input must already be checked and trimmed. SQLite
// failures throw DbException.
DbResult<std::int64_t> add_server_sql(Connection& conn, const NewServer& server);

// Saves the edit. A change of address (any byte) or game port drops the
// query results, mods and keys gathered for the old one.
boost::asio::awaitable<DbResult<void>> update_server(const DatabaseService& db, ServerEdit edit);

// Removes the server with everything that hangs on it, including its
// password in the desktop keyring.
boost::asio::awaitable<DbResult<void>> remove_server(const DatabaseService& db, std::int64_t id);

} // namespace tarnik::db
