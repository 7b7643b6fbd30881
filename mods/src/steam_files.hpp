#pragma once
// Steam's own files that say where Workshop mods and DayZ lie: the library
// list (libraryfolders.vdf), a library's steamapps folder, DayZ's Workshop
// manifest and DayZ's app manifest. Blocking file work: callers run it on
// the blocking pool.

#include "rt/src/result.hpp"
#include "rt/src/vdf_value.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::mods {

// DayZ's Steam app id, written in decimal in Steam's file names.
inline constexpr std::uint32_t dayz_app_id = 221100;

// Steam's files are kilobytes; anything past this is not one of them. The
// Workshop manifest grows with the mods subscribed to; the others hold a few
// entries each and get bounds of their own.
inline constexpr std::uintmax_t steam_file_limit = 64u << 20;
inline constexpr std::uintmax_t library_list_limit = 4u << 20; // libraryfolders.vdf
inline constexpr std::uintmax_t app_manifest_limit = 4u << 20; // appmanifest_<id>.acf

// Why one of Steam's files can't be used.
struct SteamFileError {
    enum class Kind {
        Read,       // reading failed (not a missing file), or the text isn't UTF-8
        Syntax,     // the text isn't VDF
        Unexpected, // the top-level key is missing
    };
    Kind kind = Kind::Read;
    std::filesystem::path path;
    std::string error; // Read: the system's error text
    VdfError syntax;   // Syntax

    static SteamFileError read(std::filesystem::path p, std::string error);
    static SteamFileError bad_syntax(std::filesystem::path p, VdfError e);
    static SteamFileError unexpected(std::filesystem::path p);

    std::string display() const;
    bool operator==(const SteamFileError&) const = default;
};

std::string display_steam_file_error(const SteamFileError& e);

// The whole text of one of Steam's files: nothing when it doesn't exist;
// Read when it can't be read, isn't a regular file, is larger than `limit`
// or isn't UTF-8.
Result<std::optional<std::string>, SteamFileError>
read_steam_file(const std::filesystem::path& path, std::uintmax_t limit = steam_file_limit);

// The same without the UTF-8 check, for a reader that checks each entry.
Result<std::optional<std::string>, SteamFileError>
read_steam_bytes(const std::filesystem::path& path, std::uintmax_t limit);

// The library folders, the installation's root first.
using LibraryList = std::vector<std::filesystem::path>;

// What DayZ's Workshop manifest says of one installed item.
struct WorkshopManifestItem {
    std::optional<std::int64_t> time_updated;   // Unix seconds of the installed version
    std::optional<std::uint64_t> size;          // bytes
    std::optional<std::uint32_t> subscribed_by; // account id
    bool operator==(const WorkshopManifestItem&) const = default;
};

using WorkshopManifest = std::map<std::uint64_t, WorkshopManifestItem>;

// An unsigned decimal with an optional leading "+" and nothing else.
std::optional<std::uint64_t> parse_plus_u64(std::string_view text);
std::optional<std::uint32_t> parse_plus_u32(std::string_view text);

// `root`/steamapps when that is a folder; else the first folder in the
// root's listing named "steamapps" in any ASCII case; else root/steamapps.
std::filesystem::path find_steamapps_dir(const std::filesystem::path& root);

// The library list from <steamapps>/libraryfolders.vdf; the root alone when
// the file doesn't exist.
Result<LibraryList, SteamFileError> steam_library_roots(const std::filesystem::path& root);

// A library whose path isn't UTF-8 or holds a NUL byte is passed over with a
// warning that names it, and the others are kept; so are the libraries read
// before a syntax error, when the list itself was reached (the error is
// logged). Without the list, the error.
Result<LibraryList, SteamFileError> read_library_folders(const std::filesystem::path& path,
                                                         std::string_view text,
                                                         const std::filesystem::path& root);

// The top-level block of a Steam file's text, or Syntax with the path;
// with a filter, only what it keeps.
Result<VdfValue, SteamFileError> parse_steam_file(const std::filesystem::path& path,
                                                  std::string_view text);
Result<VdfValue, SteamFileError> parse_steam_file(const std::filesystem::path& path,
                                                  std::string_view text, const VdfKeep& keep);

struct WorkshopPaths {
    std::filesystem::path manifest; // <steamapps>/workshop/appworkshop_221100.acf
    std::filesystem::path content;  // <steamapps>/workshop/content/221100
};

WorkshopPaths workshop_paths(const std::filesystem::path& library_root);

Result<WorkshopManifest, SteamFileError> read_workshop_manifest(const std::filesystem::path& path,
                                                                std::string_view text);

// True for a name that stays one folder below its parent: not empty, not
// "." or "..", no slash, backslash or control character.
bool is_plain_folder_name(std::string_view name);

// DayZ's install folder from the first library whose app manifest names
// one; nothing when none does.
Result<std::optional<std::filesystem::path>, SteamFileError>
find_dayz_folder(const LibraryList& libraries);

} // namespace tarnik::mods
