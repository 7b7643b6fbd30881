#pragma once
// Taking over the previous version's data (Tarnik 3), once per database: its
// database is copied into a staging folder with its side files, checked,
// mapped into client.db in one transaction that also records the takeover,
// and its passwords then go to the desktop keyring. A run that fails before
// its commit leaves nothing behind and is tried again at the next start.

#include "db/src/error.hpp"
#include "db/src/paths.hpp"
#include "db/src/servers_enums.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"
#include "db/src/takeover_map.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

// What a completed takeover reports.
struct TakeoverReport {
    std::vector<std::string> passwords_needed; // servers whose password must be typed again
    std::vector<std::string> settings_dropped; // "{key}: {reason}"
    std::vector<std::string> unknown_columns;  // "{table}.{column}"
    // Values changed so that their rows could come: "{table}.{column}: {what}"
    // (zero bytes taken out of a text, a value over 1 MiB left out).
    std::vector<std::string> values_changed;
    std::vector<TakeoverCount> counts; // in the order recorded
    std::int64_t servers = 0;          // rows of client.db afterwards
    std::int64_t groups = 0;
    std::int64_t offline_profiles = 0;
    std::uint64_t duplicates_merged = 0;
};

struct TakeoverOutcome {
    enum class Kind {
        AlreadyTakenOver, // client.db records a takeover
        NoPreviousData,   // nothing was found to take over
        TakenOver,
    };
    Kind kind = Kind::NoPreviousData;
    TakeoverReport report;
    // With TakeoverSecrets::HandBack, the secrets the run didn't store.
    std::vector<PendingSecret> secrets;
    // Passwords of the takeover are still owed to the keyring (a start ended
    // between its commit and the keyring, no keyring could hold one, or a
    // state couldn't be recorded): Tarnik 3's files, their only copy, must
    // stay, and the next start stores them.
    bool secrets_pending = false;
};

enum class TakeoverSecrets {
    Store,    // into the desktop keyring, keyed as this store keys them
    HandBack, // in the outcome, for a caller that keys them itself (setup import)
};

// The whole run. `paths.data` is where Tarnik 3's data folder is taken to,
// `paths.takeover` the staging folder. Failures of the staging and of the
// transaction are logged here; the record check's error is not.
boost::asio::awaitable<DbResult<TakeoverOutcome>>
take_over_previous_data(std::optional<PreviousDatabase> previous, const DatabaseService& db,
                        DataPaths paths, TakeoverSecrets secrets = TakeoverSecrets::Store);

// True when a `takeover` row exists.
DbResult<bool> query_takeover_record(Connection& c);
boost::asio::awaitable<DbResult<bool>> has_takeover_record(const DatabaseService& db);

// The staged copy of the previous version's database.
struct StagedCopy {
    std::filesystem::path staged; // tarnik.db in the staging folder
    std::string source_path;      // the database staged, as text
    std::string source_sha256;    // of the main file, lowercase hexadecimal
    std::int64_t source_size = 0; // of the main file, in bytes
};

// Blocking. Clears the staging folder (made private to this user), copies
// the database and its -wal and -shm files into it without following a
// link or opening anything but a regular file of at most 256 MiB, and
// hashes the main file as it goes. The original is only read.
DbResult<StagedCopy> stage_previous_database(const std::filesystem::path& source,
                                             const std::filesystem::path& staging);

// What the transaction did: nothing (another run committed first), or the
// mapping with the rows client.db holds afterwards.
struct TransactionAnswer {
    bool already_done = false;
    MappedTables mapped;
    std::int64_t servers = 0;
    std::int64_t groups = 0;
    std::int64_t offline_profiles = 0;
};

// On the writer's connection: checks the staged copy, then maps it into
// client.db in one transaction of its own and records the takeover. When
// `keyring_step_follows` and secrets were queued, the record's keyring step
// stays open (keyring_done_at empty) until the run has stored them.
DbResult<TransactionAnswer> run_takeover_transaction(Connection& writer, const StagedCopy& staged,
                                                     const PathInput& paths,
                                                     std::int64_t started_at,
                                                     bool keyring_step_follows);

// Records whether a taken password went into the keyring; answers the
// server's name.
boost::asio::awaitable<DbResult<std::string>>
set_taken_password_state(const DatabaseService& db, std::int64_t server_id, PasswordState state);

// Blocking: removes the staging folder with everything in it (links are
// removed, not followed). A folder that is not there is no error.
DbResult<Unit> delete_takeover_staging_folder(const std::filesystem::path& folder);

// The staged copy's PRAGMA user_version.
DbResult<std::int64_t> read_source_user_version(Connection& source);

// "SELECT count(*) FROM " one of this program's own tables.
std::int64_t count_table_rows(Connection& c, std::string_view table);

// True when a path that client.db holds (a mod backup, a profile folder, a
// local mod, a folder of the settings) lies inside `folder`, or is it, and
// is there. Reads the file system (a few names) on a reader thread.
boost::asio::awaitable<DbResult<bool>> taken_paths_inside(const DatabaseService& db,
                                                          std::filesystem::path folder);

// "Tarnik 3's database is missing its server list".
DbError missing_server_list_error();

} // namespace tarnik::db
