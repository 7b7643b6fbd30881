#pragma once
// DayZ's profile folder: which folder a launch hands DayZ, that Flatpak
// Steam can reach it, and that it exists before DayZ starts, filled from
// Tarnik 3's matching profile when there is one.

#include "rt/src/result.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnik::launch {

// What the profile folder needs to know of the Steam installation. With
// Flatpak Steam, the two rules are the installation's own: whether a path
// lies within Steam's roots, and a path moved into Steam's view (with the
// home folder). Native Steam sees every path and needs neither.
struct SteamPathRules {
    bool flatpak = false;
    std::function<bool(const std::filesystem::path&)> within_steam_roots;
    std::function<std::filesystem::path(const std::filesystem::path&)> map_for_steam;
};

// The launch input's profile paths.
struct ProfilePaths {
    std::filesystem::path profiles;                     // the profiles path
    std::optional<std::filesystem::path> previous_root; // Tarnik 3's profiles root
};

struct PreparedProfile {
    std::filesystem::path profiles_root; // the profiles path as Steam is to see it
    std::optional<std::filesystem::path> previous_root;
    std::filesystem::path folder;
};

// The configured texts, first preference first; an absent one is passed over.
using ProfileTexts = std::vector<std::optional<std::string>>;

// The folder that the configured texts name: a whole path, a path below the
// profiles root, a "Group:" folder or "Default" (these two at the account's
// level when a Steam ID other than 0 is given). Reads nothing from disk.
// Fails only for a text that climbs with "..": a profile folder stays
// where the user can see it named.
Result<std::filesystem::path, std::string>
resolve_profile_folder(const std::filesystem::path& profiles_root, const ProfileTexts& texts,
                       std::optional<std::uint64_t> steam_id);

// The folder as the launch is to use it: unchanged where Steam can see it,
// moved into Flatpak Steam's view when it lies below the profiles root, or
// the text that tells the user how to let Flatpak Steam see it.
Result<std::filesystem::path, std::string>
visible_profile_folder(const SteamPathRules& steam, const std::filesystem::path& folder,
                       const std::filesystem::path& profiles_root);

// The three paths a launch uses, or the text of its Profile end. Creates
// nothing.
Result<PreparedProfile, std::string> prepare_profile_folder(const SteamPathRules& steam,
                                                            const ProfilePaths& paths,
                                                            const ProfileTexts& texts,
                                                            std::optional<std::uint64_t> steam_id);

// A text as one word for a POSIX shell: as it is when it needs no quoting,
// else between single quotes.
std::string shell_quote(std::string_view text);

// Blocking. When the profile folder doesn't exist yet: copies Tarnik 3's
// matching profile into place (true), or creates it empty (false). The copy
// is made in a hidden sibling folder and renamed into place only when
// whole, so that a copy that fails leaves no half profile behind for the
// next launch to take as done.
Result<bool, std::error_code>
copy_previous_profile(const std::filesystem::path& folder,
                      const std::filesystem::path& profiles_root,
                      const std::optional<std::filesystem::path>& previous_root);

// Blocking and recursive: copies a profile folder without its cache
// folders, reports, logs, crash dumps and anything that is neither a folder
// nor a regular file (links included). Stops at the first error and leaves
// what it copied.
std::error_code copy_profile_tree(const std::filesystem::path& source,
                                  const std::filesystem::path& destination);

} // namespace tarnik::launch
