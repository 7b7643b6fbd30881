#pragma once
// The Workshop mods on disk: the numbered folders of every library's
// Workshop content folder joined with what DayZ's Workshop manifest says of
// them, and what lies inside one mod's folder (its PBO files and the keys
// that sign each). Blocking file work: callers run it on the blocking pool.

#include "mods/src/steam_files.hpp"
#include "rt/src/result.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::mods {

// One Workshop item found on disk.
struct InstalledMod {
    std::uint64_t workshop_id = 0;
    std::filesystem::path folder;
    std::optional<std::int64_t> time_updated; // from the manifest
    std::optional<std::uint64_t> size;
    std::optional<std::uint32_t> subscribed_by;
    bool operator==(const InstalledMod&) const = default;
};

using InstalledMods = std::map<std::uint64_t, InstalledMod>;

// One PBO file of a mod (its name as on disk) and the sorted key names that
// sign it.
struct PboEntry {
    std::string name;
    std::vector<std::string> keys;
    bool operator==(const PboEntry&) const = default;
};

using PboList = std::vector<PboEntry>;

// A folder listing or a file that couldn't be read, with the system's error.
struct ModReadError {
    std::filesystem::path path;
    std::string error;
    std::string display() const;
    bool operator==(const ModReadError&) const = default;
};

// A signature file is read this far for its key name (the text before its
// first zero byte): key names are short, the rest of the file isn't needed.
inline constexpr std::size_t bisign_read_limit = 4096;

// Every library in list order, merged (the earlier library wins ties); the
// first library that can't be read fails the whole scan.
Result<InstalledMods, SteamFileError> scan_installed_mods(const LibraryList& libraries);

// One library's mods.
Result<InstalledMods, SteamFileError> scan_library_mods(const std::filesystem::path& library_root);

// Adds one library's map: a new id goes in; a held one is replaced only by a
// strictly newer time_updated (or a time where there was none).
void merge_installed_mods(InstalledMods& index, InstalledMods library);

// True for a folder, or for a link to a folder that doesn't lead back to
// `parent` or above it (so following it can't loop).
bool usable_mod_dir(const std::filesystem::path& path, const std::filesystem::path& parent);

// Whether a folder the manifest doesn't list holds game files: a PBO in
// dta, addons or bin. A folder that can't be listed counts as a mod.
bool looks_like_mod(const std::filesystem::path& folder);

// The PBOs of the mod's addons folder, by name in ASCII lower case, with the
// keys of their .bisign files; empty without an addons folder.
Result<PboList, ModReadError> read_mod_pbos(const std::filesystem::path& mod_folder);

// One entry of a folder's listing with its own type (links not followed;
// none when it couldn't be examined).
struct ListedEntry {
    std::filesystem::path path;
    std::string name;
    std::filesystem::file_type type = std::filesystem::file_type::none;
};

// A folder's entries in listing order; Read with the folder's path when it
// can't be listed. Lets the hash and the PBO list share one listing.
Result<std::vector<ListedEntry>, ModReadError> list_folder(const std::filesystem::path& folder);

// The first entry that is itself a folder named "addons" in any ASCII case.
const ListedEntry* addons_folder_of(const std::vector<ListedEntry>& mod_entries);

// The PBO list of an addons folder's entries.
PboList pbo_list_of(const std::vector<ListedEntry>& addons_entries);

// Whether a name ends with ".pbo" in any ASCII case: the files that make a
// folder a mod and that the hash reads.
bool is_pbo_name(std::string_view name);

// One of "dta", "addons" and "bin", in any ASCII case.
bool is_content_subfolder(std::string_view name);

// A listed entry's own type (links not followed), taken from the listing
// where the file system gives it there, so that it costs no call.
std::filesystem::file_type own_type(const std::filesystem::directory_entry& entry,
                                    std::error_code& ec);

// Present without following a final link (a dangling link is present).
bool path_present(const std::filesystem::path& path);

// A regular file, links followed; false on any error.
bool is_regular_file(const std::filesystem::path& path);

} // namespace tarnik::mods
