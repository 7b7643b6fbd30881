#pragma once
// The program's folders after the XDG base-directory rules, the data
// folder's location note, and the choice of the data folder at start.

#include "db/src/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::db {

struct DataPaths {
    std::filesystem::path data;     // client.db and its -wal and -shm files
    std::filesystem::path state;    // the state folder
    std::filesystem::path cache;    // the cache folder
    std::filesystem::path takeover; // the takeover's staging folder, inside the cache folder

    std::filesystem::path database() const { return data / "client.db"; }
    bool operator==(const DataPaths&) const = default;
};

// The Wine prefix that held the previous version (Tarnik 3), and the
// Windows user under whose data folder its database lay (valid UTF-8).
struct WineContext {
    std::filesystem::path prefix;
    std::string user;
    bool operator==(const WineContext&) const = default;
};

// Where the previous major version's database was found: its file, and the
// Wine prefix around it (none for a database unpacked from a setup file).
struct PreviousDatabase {
    std::filesystem::path path;
    std::optional<WineContext> wine = std::nullopt;
    bool operator==(const PreviousDatabase&) const = default;
};

// Searches under the given home folder for the previous version's database:
// found, nothing found, or an error text. Blocking; run on the blocking pool.
using FindPreviousDatabase =
    std::function<tarnik::Result<std::optional<PreviousDatabase>, std::string>(
        const std::filesystem::path& home)>;

struct StartPaths {
    DataPaths paths;                              // the folders of this run
    std::optional<PreviousDatabase> previous;     // absent when nothing was found
    std::optional<std::filesystem::path> adopted; // the test builds' data folder, when adopted
};

// Not empty and starting with "/".
bool is_absolute_path(std::string_view text);

// The variable's value when it is set to an absolute path, otherwise `home`
// joined with the fallback pieces in order.
std::filesystem::path xdg_base_dir(const char* variable, const std::filesystem::path& home,
                                   std::initializer_list<std::string_view> fallback);

// The usual folders, from HOME and the XDG variables; touches no file.
DbResult<DataPaths> resolve_data_paths();

// An independent copy of the four paths.
DataPaths data_paths_clone(const DataPaths& paths);

// The note beside the data folder that names a moved data folder:
// /a/b/tarnik gives /a/b/tarnik.location. Touches no file.
std::filesystem::path data_location_note_path(const std::filesystem::path& data);

// `paths` with the data folder replaced by the one its location note names,
// when that folder holds client.db; otherwise `paths` unchanged. Blocking
// (reads the note); never fails.
DataPaths apply_location_note(DataPaths paths);

// Run once at start, before anything opens the database: the usual folders
// after the location note, adopting the test builds' data folder when the
// usual one is unused, and the previous version's database found by
// `find_previous` (which may be empty: nothing is searched). Fails with the
// display text of resolve_data_paths' error.
boost::asio::awaitable<tarnik::Result<StartPaths, std::string>>
choose_data_folder(FindPreviousDatabase find_previous);

// Creates the data, state and cache folders (not the takeover folder) on the
// blocking pool.
boost::asio::awaitable<DbResult<Unit>> create_data_folder(DataPaths paths);

// The rest of `text` after `prefix` (ASCII letters compared without case),
// when the prefix ends at a backslash or at the end of the text.
std::optional<std::string_view> strip_windows_prefix(std::string_view text,
                                                     std::string_view prefix);

// `base` with the pieces of `rest`, separated by backslashes (or slashes),
// joined on; empty pieces and "." are skipped. A ".." gives no path: the
// result never leaves `base`.
std::optional<std::filesystem::path> push_windows_components(std::filesystem::path base,
                                                             std::string_view rest);

// Tarnik 3's Wine prefix as its launcher script sets it: the first line
// that starts (after white space) with "export WINEPREFIX=", its value up to
// the first white space without surrounding quotes, "~" or "$HOME" or
// "${HOME}" standing for `home`. Only an absolute result counts.
std::optional<std::filesystem::path> wine_prefix_from_script(std::string_view script,
                                                             std::string_view home);

// Tarnik 3's database in the Wine prefix that its launcher script (under
// `home`/.local/share/tarnik) names, else in that folder's "wine": among
// the Windows users' data folders, the database modified last. Anything
// unreadable means not found. Blocking.
std::optional<PreviousDatabase> find_previous_database(const std::filesystem::path& home);

} // namespace tarnik::db
