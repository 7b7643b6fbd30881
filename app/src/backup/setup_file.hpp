#pragma once
// The setup file: a ZIP archive of "manifest.json" and "setup.db", stored
// uncompressed. This is what the export writes and the preview reads
// around the archive itself: the manifest, the entry names, the scratch
// folder, the names and texts shown for it, and the records a preview
// answers with.

#include "app/src/archive/zip_reader.hpp"
#include "db/src/backup.hpp"
#include "db/src/paths.hpp"
#include "db/src/setup_check.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app::backup {

inline constexpr std::string_view manifest_entry = "manifest.json";
inline constexpr std::string_view database_entry = "setup.db";
// The previous major version's setup files carry its database instead.
inline constexpr std::string_view previous_database_entry = "tarnik.db";

inline constexpr std::uint64_t max_manifest_bytes = 64 * 1024;
inline constexpr std::uint64_t max_setup_file_bytes = 256ull * 1024 * 1024;
// A manifest nested deeper than this is no manifest.
inline constexpr std::size_t max_manifest_nesting = 128;

// What the reader takes of a setup file: the manifest and either database.
archive::ZipReadRules setup_file_read_rules();

// The first entry of the name, in any ASCII case; none when absent.
const archive::ZipEntry* find_entry(const std::vector<archive::ZipEntry>& entries,
                                    std::string_view name);

struct SetupManifest {
    std::string account;
    std::string app_version;
    bool contains_credentials = false;
    std::int64_t names = 0;
    std::int64_t overlays = 0;
    std::int64_t profiles = 0;
    std::int64_t servers = 0;
    std::int64_t created_utc_ms = 0;
    std::int64_t format_version = 1;
    std::int64_t schema_version = 0;
    std::uint64_t steam_id = 0;
};

// The manifest of a finished copy, made now by this version.
SetupManifest manifest_for(const db::SetupContents& counts, std::string account,
                           std::uint64_t steam_id, std::int64_t created_utc_ms);

// Compact JSON, keys in byte order, UTF-8 as it is.
std::string manifest_text(const SetupManifest& manifest);

// What a preview takes from a manifest; every value is absent (empty) when
// the manifest or its member is missing or of another type.
struct ManifestFacts {
    std::string app_version;
    std::string created; // local date "%-d %b %Y"
    std::string account;
    std::optional<std::int64_t> format_version;
};

// `bytes` is the manifest entry's, or none without one.
ManifestFacts read_manifest(std::optional<std::string_view> bytes);

// "createdUtc": whole milliseconds since the epoch, or RFC 3339 text with an
// offset; the local date, or empty when it is neither or out of range.
std::string created_date_text(const nlohmann::json& value);

// An RFC 3339 date and time with an offset ("T", "t" or a space between
// date and time) as milliseconds since the epoch.
std::optional<std::int64_t> parse_rfc3339_ms(std::string_view text);

// The date of an instant in the local time zone as "%-d %b %Y" with English
// month names; empty when the instant can't be shown.
std::string local_date_text(std::int64_t unix_ms);

// The folder "backup-scratch" in the cache folder: one folder per export or
// preview below it.
std::filesystem::path scratch_root(const db::DataPaths& paths);

// Makes a new scratch folder below scratch_root, named by the milliseconds
// since the epoch (with "-1", "-2"... when two runs meet in one
// millisecond), readable by this user only. Blocking.
Result<std::filesystem::path, std::string> make_scratch_folder(const db::DataPaths& paths);

// Removes a scratch folder with everything in it; only a folder below
// scratch_root is touched, and a failure is only logged. Blocking.
void remove_scratch_folder(const db::DataPaths& paths, const std::filesystem::path& folder);

// Removes the scratch folders an earlier run left below scratch_root (it
// ended before it could: a crash, a kill): only folders named as
// make_scratch_folder names them. Gives how many went; failures are logged.
// Blocking; only while no export or preview of this run has made one.
std::size_t clear_scratch_folders(const db::DataPaths& paths);

// "3 servers", "1 server".
std::string count_phrase(std::uint64_t count, std::string_view singular, std::string_view plural);

// The export's proposed file name: "{name}-setup-{date}.tnk", the name being
// the account's display name lower-cased with each space and each "/" a "-"
// ("tarnik" without one, and for a name of dots only), the date the local one
// as "%Y-%m-%d".
std::string export_file_name(std::string_view display_name, const std::tm& local_date);
std::string export_file_name_now(std::string_view display_name);

// An archive error that says the file is damaged or cut short, as opposed to
// not being a setup file at all.
bool archive_error_is_damage(const archive::ZipReadError& error);

enum class RefusalKind : std::uint32_t {
    NotSetupFile = 0,
    Damaged = 1,
    Newer = 2,
    // The file was fine, but its parts couldn't be written here.
    NotWritten = 4,
    // Larger than max_setup_file_bytes.
    TooLarge = 5,
    // The chosen file couldn't be read (the log says why).
    Unreadable = 6,
};

struct SetupRefusal {
    std::string file_name;
    std::string detail; // Newer: the app version that wrote the file
    RefusalKind kind = RefusalKind::NotSetupFile;

    bool operator==(const SetupRefusal&) const = default;
};

// One value a file would pass to DayZ, with the words the launch refuses.
struct LaunchValueNote {
    db::SetupLaunchValue value;
    std::vector<std::string> refused_words; // extra arguments the launch sets itself
    bool refused = false;                   // a refused word, or a mod folder the launch can't pass

    bool operator==(const LaunchValueNote&) const = default;
};

// Marks each value: extra arguments by the words the launch sets itself
// (-connect, -password, ...), mod folders by what DayZ can't take.
std::vector<LaunchValueNote> note_launch_values(const std::vector<db::SetupLaunchValue>& values);

struct SetupPreview {
    std::string file_name;
    std::filesystem::path database; // setup.db in the scratch folder
    std::filesystem::path scratch;
    std::string app_version;
    std::string created;
    std::string account;
    db::SetupContents counts;
    // What the file would pass to DayZ, shown before the import.
    std::vector<LaunchValueNote> launch_values;
    std::int64_t launch_values_total = 0;
};

} // namespace tarnik::app::backup
