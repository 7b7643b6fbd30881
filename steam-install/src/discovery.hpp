#pragma once
// Finding the Steam installation in use: the native and Flatpak candidates,
// the choice among them, their libraries and DayZ's folder. Steam is never
// asked; everything comes from the disk.

#include "db/src/settings.hpp"
#include "mods/src/installed_mods.hpp"
#include "mods/src/steam_files.hpp"
#include "rt/src/result.hpp"
#include "steam-install/src/install.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::steam_install {

// Where the search looks: the user's home, XDG_DATA_HOME when set, the
// system root ("/") and the process table ("/proc"). Tests point them at a
// temporary folder.
struct SearchRoots {
    std::filesystem::path home;
    std::optional<std::filesystem::path> xdg_data_home;
    std::filesystem::path system_root = "/";
    std::filesystem::path proc = "/proc";

    // home_dir(), XDG_DATA_HOME, "/" and "/proc".
    static SearchRoots from_environment();
};

// Every Steam folder with a steamapps folder among the places native and
// Flatpak Steams use, then the configured folder; each installation once.
// Candidates have no libraries and no DayZ folder yet.
std::vector<SteamInstall>
find_steam_candidates(const SearchRoots& roots,
                      const std::optional<std::filesystem::path>& configured);

// The time of DayZ's newest app manifest (or of its steamapps folder, if
// later) among the candidate's libraries.
std::optional<std::filesystem::file_time_type> dayz_manifest_time(const SteamInstall& candidate);

// The installation in use and why; none without candidates.
std::optional<std::pair<SteamInstall, SteamChoice>>
choose_steam(const std::vector<SteamInstall>& candidates,
             const std::optional<std::filesystem::path>& configured,
             const std::filesystem::path& proc);

struct SteamLibraries {
    std::vector<std::filesystem::path> own;
    // Libraries of other Steams on this PC that the chosen one can see.
    std::vector<std::filesystem::path> others;
    // Other Steams whose library list couldn't be read: root and error.
    std::vector<std::pair<std::filesystem::path, mods::SteamFileError>> unreadable;
};

// The chosen installation's libraries as its Steam sees them, and the other
// candidates' libraries it can see; fails only on the chosen one's list.
Result<SteamLibraries, mods::SteamFileError>
steam_libraries(const SteamInstall& chosen, const std::vector<SteamInstall>& candidates,
                const std::filesystem::path& home);

struct SteamSearch {
    SteamInstall install;          // libraries filled, no DayZ folder yet
    std::size_t own_libraries = 0; // how many of install.libraries are its own
};

// The search itself. Blocking: runs on the blocking pool.
Result<SteamSearch, std::string> find_steam(const db::PathSettings& settings,
                                            const SearchRoots& roots);

// The whole search with DayZ's folder, on the blocking pool: what the
// start-up and the installed-mods check await.
boost::asio::awaitable<Result<SteamInstall, std::string>>
find_steam_install(db::PathSettings settings, SearchRoots roots = SearchRoots::from_environment());

// The installed Workshop items of each library, read on the blocking pool;
// one result per library, in order.
boost::asio::awaitable<std::vector<Result<mods::InstalledMods, mods::SteamFileError>>>
read_library_mods(std::vector<std::filesystem::path> libraries);

} // namespace tarnik::steam_install
