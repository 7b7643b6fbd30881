#pragma once
// The database inside a setup backup (setup.db): the export's copy of
// client.db, the counts shown before an import, and the merge that brings a
// setup database back into client.db.

#include "db/src/error.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::db {

// The counts of an attached setup database. Each "already here" count is
// the part of its kind that the merge leaves out because client.db holds
// it, so that a preview says what an import of everything brings.
struct SetupContents {
    std::int64_t servers = 0;
    std::int64_t servers_already_saved = 0; // same address (any case) and game port in client.db
    std::int64_t player_names = 0;
    std::int64_t new_player_names = 0;
    std::int64_t offline_profiles = 0;
    std::int64_t overlay_items = 0; // every row of the file's overlay_item
    std::int64_t export_secrets = 0;
    std::int64_t user_version = 0;
    std::int64_t offline_profiles_already_here = 0; // a profile of the same name in client.db
    // The overlay rows a merge can bring: the global layout's and those of
    // the file's servers and profiles (a group's layout stays behind).
    std::int64_t overlay_items_brought = 0;
    // Of those, the rows whose owner is here already: a global layout of
    // client.db's own, a server already saved, a profile of the same name.
    std::int64_t overlay_items_already_here = 0;

    bool operator==(const SetupContents&) const = default;
};

// What the user ticked for an import. `passwords` acts only with `servers`.
struct SetupImportChoices {
    bool servers = false;
    bool player_names = false;
    bool offline_profiles = false;
    bool overlay_layouts = false;
    bool settings = false;
    bool passwords = false;
};

// A server's password carried in a setup file, for the keyring. Never logged.
// In the file, `password` is the sealed value (see `ExportSecretKey`).
struct ExportedPassword {
    std::int64_t server_id = 0;
    std::string password;

    bool operator==(const ExportedPassword&) const = default;
};

// How the values of `export_secret` are sealed: the key's derivation
// (its name, salt and cost) and the cipher. The salt is base64 text. The
// store only keeps and hands back the row; the sealing is the caller's.
struct ExportSecretKey {
    std::string kdf;
    std::string salt;
    std::int64_t n = 0;
    std::int64_t r = 0;
    std::int64_t p = 0;
    std::string cipher;

    bool operator==(const ExportSecretKey&) const = default;
};

struct SetupImportOutcome {
    std::vector<ExportedPassword> passwords; // by the servers' new ids in client.db
    std::vector<std::int64_t> new_server_ids;
    std::int64_t servers = 0;
    std::int64_t player_names = 0;
    std::int64_t offline_profiles = 0;
    std::int64_t overlay_items = 0;
};

// The saved servers' passwords that the keyring gives. One that can't be
// read is left out; the store logs why and marks it needed.
boost::asio::awaitable<std::vector<ExportedPassword>> load_stored_passwords(DatabaseService db);

// A consistent copy of the live database in a new file ("VACUUM INTO"),
// outside any transaction on the writer.
boost::asio::awaitable<DbResult<Unit>> vacuum_database_into(const DatabaseService& db,
                                                            std::filesystem::path target);

// A setup database made in memory: the bytes of its file and its counts.
// The bytes are the in-memory database's own, read where they lie rather
// than copied out: they stay valid while `memory` (the connection that
// holds that database open) lives, and nothing writes to it.
struct SetupCopy {
    std::shared_ptr<const Connection> memory;
    std::string_view bytes;
    SetupContents counts;
};

// Makes setup.db and counts it: a consistent snapshot of the live
// database, taken into memory on a reader, emptied of what must not
// travel, with `export_secret` holding the given (sealed) passwords and
// `export_secret_key` the key's row when one is given; nothing deleted
// (here or in the live database) is left in its bytes.
// Neither the writer nor the disk is waited for on the way: the whole copy
// is one read, and the file's bytes never touch the disk.
boost::asio::awaitable<DbResult<SetupCopy>>
copy_setup_database(const DatabaseService& db, std::vector<ExportedPassword> passwords,
                    std::optional<ExportSecretKey> key = std::nullopt);

// The counts of a setup file against client.db, changing nothing.
boost::asio::awaitable<DbResult<SetupContents>> preview_setup_file(const DatabaseService& db,
                                                                   std::filesystem::path file);

// Brings the chosen parts of a setup file into client.db, whole or not at
// all. `account` is the Steam account that receives the file's settings.
// `carried` are the file's passwords, already opened, by the file's server
// ids: the outcome gives those of the servers added, by their new ids.
// Texts from outside that the file brings longer than the store keeps are
// cut as the store cuts its own.
boost::asio::awaitable<DbResult<SetupImportOutcome>>
merge_setup_database(const DatabaseService& db, std::filesystem::path file,
                     SetupImportChoices choices, std::optional<std::int64_t> account,
                     std::vector<ExportedPassword> carried = {});

// Every table of a setup database that the counting, the merge and the
// import's checks read: each must be a table, never a view.
const std::vector<std::string_view>& setup_tables_read();

// Statement-level pieces, on a connection with the setup database attached as
// `src`. They throw DbException on SQLite failures.
SetupContents count_setup_contents(Connection& c);
bool attached_table_exists(Connection& c, std::string_view schema, std::string_view table);
std::vector<std::string> table_columns(Connection& c, std::string_view schema,
                                       std::string_view table);
// The columns of `table` in main (in main's order) that src's table also has,
// less `excluded`.
std::vector<std::string> common_columns(Connection& c, std::string_view table,
                                        const std::vector<std::string>& excluded);

// A column whose value comes from an SQL expression instead of src's column.
struct ColumnSubstitution {
    std::string column;
    std::string expression;
};

// INSERT INTO main.table (common columns [, substituted]) SELECT s.columns
// [, expressions] FROM src.table s {condition}; the number of rows inserted.
// A substituted column belongs in `excluded` too.
std::int64_t copy_rows(Connection& c, std::string_view table,
                       const std::vector<std::string>& excluded,
                       const std::vector<ColumnSubstitution>& substitutions,
                       std::string_view condition);

} // namespace tarnik::db
