#pragma once
// Saved servers: the record the store hands out, its loading in the user's
// order, and the two lookups that the writing operations share.

#include "db/src/error.hpp"
#include "db/src/servers_enums.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::db {

class DatabaseService;
class Connection;
class Statement;

// What the last query of a server learned (`server_last_known`); every field
// is absent for a server that was never queried.
struct LastKnown {
    std::optional<std::string> map;
    std::optional<std::int64_t> players;
    std::optional<std::int64_t> max_players;
    std::optional<std::string> version;
    std::optional<std::string> keywords;
    std::optional<std::string> server_time;
    std::optional<double> time_acceleration;
    std::optional<double> night_time_acceleration;
    std::optional<std::int64_t> required_dlc_flags;
    std::optional<std::int64_t> last_reachable_at;
    std::optional<std::int64_t> queried_at;
    std::optional<std::int64_t> mods_fetched_at;

    bool operator==(const LastKnown&) const = default;
};

// One saved server as the store hands it out.
struct SavedServer {
    std::int64_t id = 0;
    std::string address;
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port;
    std::string name;
    NameSource name_source = NameSource::Server;
    std::optional<std::int64_t> group_id;
    std::int64_t branch = 0;
    std::optional<std::int64_t> wipe_at;
    AddressChanges address_changes = AddressChanges::Ask;
    std::optional<std::int64_t> reboot_last_at;
    std::optional<std::int64_t> reboot_interval_minutes;
    std::optional<std::string> reboot_base_time_local;
    bool reboot_show_countdown = false;
    std::optional<std::int64_t> fix_mods_override;
    bool auto_launch_after_fix = false;
    PasswordState password_state = PasswordState::None;
    std::string notes;
    std::int64_t custom_order = 0;
    std::optional<std::int64_t> last_played_at;
    std::int64_t created_at = 0;
    LastKnown last_known;
    std::optional<std::int64_t> mode;
    std::string extra_args;
    std::optional<bool> auto_launch_override;

    bool operator==(const SavedServer&) const = default;
};

// A row as read from the file, before its ports and enumeration texts are
// checked.
struct SavedServerRow {
    std::int64_t id = 0;
    std::string address;
    std::int64_t game_port = 0;
    std::optional<std::int64_t> query_port;
    std::string name;
    std::string name_source;
    std::optional<std::int64_t> group_id;
    std::int64_t branch = 0;
    std::optional<std::int64_t> wipe_at;
    std::string address_changes;
    std::optional<std::int64_t> reboot_last_at;
    std::optional<std::int64_t> reboot_interval_minutes;
    std::optional<std::string> reboot_base_time_local;
    bool reboot_show_countdown = false;
    std::optional<std::int64_t> fix_mods_override;
    bool auto_launch_after_fix = false;
    std::string password_state;
    std::string notes;
    std::int64_t custom_order = 0;
    std::optional<std::int64_t> last_played_at;
    std::int64_t created_at = 0;
    LastKnown last_known;
    std::optional<std::int64_t> mode;
    std::string extra_args;
    std::optional<bool> auto_launch_override;
};

// Every saved server in the user's order (custom_order, then id), each with
// its last known query state. The first row that cannot be read or checked
// fails the whole load.
boost::asio::awaitable<DbResult<std::vector<SavedServer>>>
load_saved_servers(const DatabaseService& db);

// The query of load_saved_servers on the request's own connection.
DbResult<std::vector<SavedServer>> select_saved_servers(Connection& conn);

// Reads the 36 columns of one row; a value of the wrong type, or NULL where
// the field is not optional, throws the binding's error.
SavedServerRow read_saved_server_row(const Statement& row);

// Checks the ports and turns the three stored texts into their members.
DbResult<SavedServer> check_saved_server_row(SavedServerRow row);

// The id of the server saved at this address (ASCII case ignored) and game
// port, if any.
std::optional<std::int64_t> find_saved_server_id(Connection& conn, std::string_view address,
                                                 std::uint16_t game_port);

// NotFound ("saved server", id) unless the row exists.
DbResult<void> require_saved_server(Connection& conn, std::int64_t id);

} // namespace tarnik::db
