#pragma once
// The takeover's table mapping: Tarnik 3's tables, read from the staged
// copy, written into client.db inside the takeover's one transaction, phase
// after phase in a fixed order; and the translation of Tarnik 3's Windows
// paths into paths on this machine.

#include "db/src/error.hpp"
#include "db/src/paths.hpp"
#include "db/src/secret.hpp"
#include "db/src/sqlite.hpp"
#include "db/src/takeover_source.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::db {

// Rows of one table of the previous version carried and left behind.
struct TakeoverCount {
    std::string source_table;
    std::int64_t taken = 0;
    std::int64_t dropped = 0;

    bool operator==(const TakeoverCount&) const = default;
};

// Where Tarnik 3's paths go: its own data folder to `data_folder`, and its
// drives through the Wine prefix. Without a prefix (a setup file's
// database) only absolute native paths pass.
struct PathInput {
    std::filesystem::path data_folder;
    std::optional<WineContext> wine;
};

// A secret that the mapping queued for the desktop keyring. Never written
// to client.db or a log.
struct PendingSecret {
    std::optional<std::int64_t> server; // the server whose password it is
    std::string owner;                  // the keyring owner text (UTF-8)
    std::string label;                  // the keyring label (UTF-8)
    std::string secret;
    SecretKind kind = SecretKind::ServerPassword;
};

// What the mapping hands back to the run.
struct MappedTables {
    std::vector<TakeoverCount> counts;
    std::vector<PendingSecret> secrets;
    std::vector<std::string> settings_dropped;
    std::vector<std::string> unknown_columns;
    std::vector<std::string> values_changed; // old_value_changes_text
    std::uint64_t merged_servers = 0;
};

// Every phase, in order, on `db` inside its open transaction; the first
// error ends the mapping (the caller rolls back).
DbResult<MappedTables> map_old_core_tables(Connection& staged, Connection& db,
                                           const PathInput& paths);

// A 3.x path on this machine, as text: inside Tarnik 3's data folder to
// the 4.0 data folder, "Z:" to "/", "C:" to the prefix's drive_c. Nothing
// for a blank text; nothing, with a warning, for a path with no native
// equivalent (another drive, "..", bytes that aren't UTF-8).
std::optional<std::string> translate_old_path(const PathInput& paths,
                                              const std::optional<std::string>& text);

// The same translation, with Tarnik 3's data folder left where it lies in
// the prefix. Logs nothing.
std::optional<std::filesystem::path> translate_old_path_into_prefix(const WineContext& wine,
                                                                    std::string_view text);

// The nine 3.x tables that 4.0 knows and leaves behind, counted whole.
const std::vector<std::string_view>& old_tables_not_taken();

} // namespace tarnik::db
