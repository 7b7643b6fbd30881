#pragma once
// Path arithmetic for finding Steam: comparing and prefixing paths by their
// components, canonical forms that never fail, and translating host paths
// into the view of a Flatpak Steam. Only the canonicalising functions touch
// the disk.

#include "steam-install/src/install.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace tarnik::steam_install {

// HOME, else USERPROFILE, else an empty path (an empty variable counts as unset).
std::filesystem::path home_dir();

// The setting's text without surrounding white space; none when that is empty.
std::optional<std::filesystem::path> configured_path(const std::optional<std::string>& text);
std::optional<std::filesystem::path>
configured_path(const std::optional<std::filesystem::path>& setting);

// The canonical form when it can be made, else the path as given.
std::filesystem::path canonical_or_same(const std::filesystem::path& p);

// The longest ancestor that can be made canonical, with the missing trailing
// names appended again; the path as given when no ancestor can be.
std::filesystem::path canonicalize_existing(const std::filesystem::path& p);

// Equal byte for byte, or by their components (a trailing slash, a doubled
// slash or a "." make no difference).
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether `prefix`'s components begin `p`'s components.
bool path_starts_with(const std::filesystem::path& p, const std::filesystem::path& prefix);

// What follows `prefix` in `p`, as a relative path; none when `p` doesn't
// start with it.
std::optional<std::filesystem::path> path_after(const std::filesystem::path& p,
                                                const std::filesystem::path& prefix);

// Whether this installation's Steam can see the path: always for a native
// Steam; for a Flatpak one, when it lies under its home or an extra root.
bool path_within_steam_roots(const SteamInstall& install, const std::filesystem::path& p);

// The path as a Flatpak Steam sees it: unchanged when it can see it, moved
// from the user's `home` into the Flatpak's home when it lies under `home`,
// otherwise unchanged.
std::filesystem::path translate_flatpak_path(const SteamInstall& install,
                                             const std::filesystem::path& p,
                                             const std::filesystem::path& home);

// translate_flatpak_path for a Flatpak Steam; the path unchanged for a native one.
std::filesystem::path map_path_for_steam(const SteamInstall& install,
                                         const std::filesystem::path& p,
                                         const std::filesystem::path& home);

// map_path_for_steam with home_dir(); the path unchanged when no Steam is known.
std::filesystem::path path_for_steam(const std::optional<SteamInstall>& install,
                                     const std::filesystem::path& p);

} // namespace tarnik::steam_install
