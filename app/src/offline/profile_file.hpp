#pragma once
// The offline profile file: a .tnk JSON document carrying one profile (its
// name, branch, launch arguments, diagnostics flag and mods) or a modpack
// with one variant as its child. The reader also takes the previous major
// version's files, whose member names mostly begin with a capital letter,
// and bounds what a file from elsewhere may bring.

#include "db/src/offline.hpp"
#include "rt/src/result.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app::offline {

// What a profile file may hold.
inline constexpr std::size_t max_profile_file_bytes = 5 * 1024 * 1024;
inline constexpr std::size_t max_profile_file_mods = 1000;    // in one profile or child
inline constexpr std::size_t max_profile_file_children = 100; // variants of one modpack

struct ProfileFile {
    std::string file_name; // the proposed one
    std::string text;

    bool operator==(const ProfileFile&) const = default;
};

// The file for `selected`: a variant whose modpack is in `profiles` goes
// with its modpack (`with_modpack`) or alone with the modpack's mods in
// front of its own; anything else goes alone (a modpack without its
// variants).
ProfileFile build_offline_profile_file(const db::OfflineProfile& selected,
                                       const std::vector<db::OfflineProfile>& profiles,
                                       bool with_modpack);

// The profile's name with \ / : * ? " < > | each made "_", then ".tnk".
std::string offline_profile_file_name(std::string_view name);

// The file's profile first, then one variant per child; the records carry
// no id, modpack id, player name, folder, overrides or times (the importer
// links the variants). Names, extra arguments and folders' display names
// are cut as the store cuts a text from outside (a local folder longer than
// that is refused). The error is the text shown to the user.
Result<std::vector<db::OfflineProfile>, std::string>
parse_offline_profile_file(std::string_view text);

// "internal", "experimental" (any case) or anything else.
std::int64_t parse_branch(std::string_view text);

// The mods of a profile or child object, in load order: entries naming
// neither a Workshop mod nor a local folder are dropped.
std::vector<db::OfflineProfileMod> read_profile_mods(const nlohmann::json& object);

// One value of read profiles that a launch would pass to DayZ.
struct ProfileLaunchValue {
    std::string profile;     // its name
    bool mod_folder = false; // a local mod folder, else the extra arguments
    std::string text;
    std::vector<std::string> refused_words; // arguments the launch sets itself
    bool refused = false;                   // a refused word, or a folder the launch can't pass

    bool operator==(const ProfileLaunchValue&) const = default;
};

// The extra arguments and local mod folders the profiles bring, to be shown
// and confirmed before they are stored.
std::vector<ProfileLaunchValue>
profile_launch_values(const std::vector<db::OfflineProfile>& profiles);

// Reads a chosen profile file with the guards of any file from elsewhere
// (no link, a regular file, 5 MiB at most) and parses it; "not a text file"
// when its bytes aren't UTF-8. Blocking.
Result<std::vector<db::OfflineProfile>, std::string>
read_offline_profile_file(const std::filesystem::path& file);

// Writes the text to a temporary file beside `file` and renames it over.
// The error is the system's, with the path. Blocking.
Result<void, std::string> write_offline_profile_file(const std::filesystem::path& file,
                                                     std::string_view text);

} // namespace tarnik::app::offline
