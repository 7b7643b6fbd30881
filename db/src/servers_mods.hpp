#pragma once
// A saved server's Workshop mods in load order and the names of the signing
// keys it accepts, both as its query answer gave them.

#include "db/src/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

class DatabaseService;
class Connection;

// One mod of a server.
struct ServerMod {
    std::int64_t workshop_id = 0;
    std::string name;
    std::optional<std::int64_t> hash;

    bool operator==(const ServerMod&) const = default;
};

// One saved server's mods and keys, as the mods service needs them.
struct ServerModList {
    std::int64_t server_id = 0;
    std::string server_name;
    std::vector<ServerMod> mods; // load order, never empty
    std::optional<std::int64_t> mods_fetched_at;
    std::vector<std::string> key_names;

    bool operator==(const ServerModList&) const = default;
};

// The server's mods in load order; empty for an unknown id.
boost::asio::awaitable<DbResult<std::vector<ServerMod>>> load_server_mods(const DatabaseService& db,
                                                                          std::int64_t server_id);

// The server's key names, sorted without regard to ASCII case; empty for an
// unknown id.
boost::asio::awaitable<DbResult<std::vector<std::string>>>
load_server_keys(const DatabaseService& db, std::int64_t server_id);

// Every server that has mods, by id, with its mods, keys and the time its
// mods were fetched; all in one snapshot.
boost::asio::awaitable<DbResult<std::vector<ServerModList>>>
load_server_mod_lists(const DatabaseService& db);

// Inside the caller's write: the server's mods become exactly `mods`, their
// list order the load order 0, 1, 2, ...
DbResult<void> replace_server_mods_sql(Connection& conn, std::int64_t server_id,
                                       const std::vector<ServerMod>& mods);

// Inside the caller's write: the server's keys become exactly `key_names`;
// a name equal to an earlier one without regard to ASCII case is skipped.
DbResult<void> replace_server_keys_sql(Connection& conn, std::int64_t server_id,
                                       const std::vector<std::string>& key_names);

} // namespace tarnik::db
