#pragma once
// What a refresh pass learned about the saved servers, and a query port
// that was found or set for one of them.

#include "db/src/error.hpp"
#include "db/src/servers_mods.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

class Connection;
class DatabaseService;

// What a server answered.
struct QueryAnswer {
    std::string name;
    std::string map;
    std::int64_t players = 0;
    std::int64_t max_players = 0;
    std::string version;
    std::string keywords;
    std::optional<std::string> server_time;
    std::optional<double> time_acceleration;
    std::optional<double> night_time_acceleration;
    std::optional<std::int64_t> required_dlc_flags; // absent keeps the stored flags
};

// A server's mod list and accepted key names, fetched in this pass.
struct QueryMods {
    std::vector<ServerMod> mods;
    std::vector<std::string> keys;
};

// One queried server's result.
struct QueryResult {
    std::int64_t server_id = 0;
    std::int64_t queried_at = 0;
    std::optional<QueryAnswer> answer; // absent: the server did not answer
    std::optional<QueryMods> mods;     // absent: not fetched in this pass
};

// Stores a whole refresh pass in one transaction: all of it or, on a
// failure, nothing. A result for a server removed meanwhile is skipped.
boost::asio::awaitable<DbResult<void>> store_query_result(const DatabaseService& db,
                                                          std::vector<QueryResult> results);

// store_query_result's write, for a caller that builds a larger
// transaction. SQLite failures throw DbException.
DbResult<void> store_query_result_sql(Connection& conn, const std::vector<QueryResult>& results);

// Keeps a query port for a saved server. Refused for a port outside 1 to
// 65535, NotFound for a removed server.
boost::asio::awaitable<DbResult<void>>
set_server_query_port(const DatabaseService& db, std::int64_t server_id, std::int64_t port);

} // namespace tarnik::db
