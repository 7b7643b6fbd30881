#pragma once
// The database side of taking over the previous version's data (Tarnik 3):
// whether it has happened, its one transaction on the writer, the state of a
// taken password, the staging folder's removal, and reading the staged copy.

#include "db/src/error.hpp"
#include "db/src/servers_enums.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnik::db {

// One value of the staged database, owned.
using OldValue =
    std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;
// One row of the staged database under the names the mapper wants.
using OldRow = std::map<std::string, OldValue>;

// One entry of a select list on the staged database: the column the mapper
// wants and the staged table's column that matched it.
struct SourceColumn {
    std::string wanted;
    std::string column;
};

// Rows of one table of the previous version carried and left behind.
struct TakeoverCount {
    std::string source_table;
    std::int64_t taken = 0;
    std::int64_t dropped = 0;

    bool operator==(const TakeoverCount&) const = default;
};

// Reads the staged copy (first) and writes the mapped rows through the writer
// connection (second), inside the takeover's transaction; answers what it
// carried per source table.
using TakeoverMapper =
    std::function<DbResult<std::vector<TakeoverCount>>(Connection& source, Connection& target)>;

struct TakeoverInput {
    std::filesystem::path staged_path; // the staged copy, opened read-write
    std::string source_path;           // where the previous version's database was found
    std::string source_sha256;         // that file's SHA-256 as text
    std::int64_t source_size = 0;      // and its size in bytes
    TakeoverMapper map_tables;
};

struct TakeoverSummary {
    std::int64_t takeover_id = 0;
    std::int64_t source_user_version = 0;
    std::vector<TakeoverCount> counts;
};

// The summary, or the answer that a takeover had already been recorded.
struct TakeoverOutcome {
    bool already_done = false;
    TakeoverSummary summary; // empty when already_done
};

// True when a `takeover` row exists.
DbResult<bool> query_takeover_record(Connection& c);
boost::asio::awaitable<DbResult<bool>> has_takeover_record(const DatabaseService& db);

// Checks the staged copy, then maps it into client.db in one transaction of
// its own ("BEGIN IMMEDIATE" ... "COMMIT") and records the takeover.
DbResult<TakeoverOutcome> run_takeover_transaction(Connection& writer, const TakeoverInput& input,
                                                   std::int64_t started_at);
// The same as a write request on the writer thread.
boost::asio::awaitable<DbResult<TakeoverOutcome>>
run_takeover(const DatabaseService& db, TakeoverInput input, std::int64_t started_at);

// Records whether a taken password went into the keyring; answers the
// server's name (the takeover names the servers that got Ask).
boost::asio::awaitable<DbResult<std::string>>
set_taken_password_state(const DatabaseService& db, std::int64_t server_id, PasswordState state);

// Blocking: removes the staging folder with everything in it (links are
// removed, not followed). A folder that is not there is no error.
DbResult<Unit> delete_takeover_staging_folder(const std::filesystem::path& folder);

// The staged copy's PRAGMA user_version.
DbResult<std::int64_t> read_source_user_version(Connection& source);

// The first of `columns` equal to `wanted` without regard to ASCII case.
std::optional<std::string> find_source_column(const std::vector<std::string>& columns,
                                              std::string_view wanted);

// One result row of a select built from `list` (in the same order), as a map
// keyed by the wanted names.
DbResult<OldRow> read_old_row(const std::vector<SourceColumn>& list, const Statement& row);

// "Tarnik 3's database is missing its server list".
DbError missing_server_list_error();

} // namespace tarnik::db
