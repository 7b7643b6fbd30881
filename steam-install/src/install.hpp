#pragma once
// The Steam installation in use, as found on disk: the record every part of
// the program copies and passes around.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnik::steam_install {

// The Flatpak application id of Steam.
inline constexpr std::string_view flatpak_steam_id = "com.valvesoftware.Steam";

enum class SteamInstallKind { Native, Flatpak };

struct SteamInstall {
    // Steam's folder (the one holding steamapps), canonical.
    std::filesystem::path root;
    // The folder Steam takes as the user's home: the user's home for a native
    // Steam, the canonical Flatpak data folder for a Flatpak one.
    std::filesystem::path home;
    // A Flatpak Steam's host folders besides its data folder; empty when native.
    std::vector<std::filesystem::path> extra_roots;
    SteamInstallKind kind = SteamInstallKind::Native;
    // This Steam's libraries, then other Steams' libraries it can see; the
    // first entry is `root` once filled.
    std::vector<std::filesystem::path> libraries;
    std::optional<std::filesystem::path> dayz_dir;

    bool operator==(const SteamInstall&) const = default;
};

// Why the installation in use was chosen, best reason first.
enum class SteamChoice { Running, Saved, HasDayz, First };

// "Native", "Flatpak": the kind as logs write it.
std::string_view kind_name(SteamInstallKind kind);
// "Running", "Saved", "HasDayz", "First".
std::string_view choice_name(SteamChoice choice);

} // namespace tarnik::steam_install
