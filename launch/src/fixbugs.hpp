#pragma once
// Fix Bugs: the mark that the last DayZ session crashed or didn't start,
// and the clearing of DayZ's cache folders that it calls for before the
// next start; the same clearing, wider, as a maintenance action. Finding
// and deleting block: callers run them on the blocking pool.

#include "db/src/session.hpp"
#include "launch/src/cache_clearing.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::db {
class DatabaseService;
}
namespace tarnik::rt {
class DeletionRoot;
}

namespace tarnik::launch {

using db::LaunchTrouble;

// "crashed" and "did_not_start" as stored; anything else is no trouble.
std::optional<LaunchTrouble> parse_trouble(const std::optional<std::string>& stored);

// Stores the mark (none clears it). A failure is logged and leaves the old
// mark, so caches may be cleared once more at the next launch.
boost::asio::awaitable<void> remember_launch_trouble(const db::DatabaseService& db,
                                                     std::optional<LaunchTrouble> trouble);

// "cache", "shadercache" or "datacache", byte for byte: DayZ's own folders
// carry exactly these names, and a "Cache" beside them is someone else's.
bool is_cache_folder_name(std::string_view name);

// A folder Fix Bugs deletes: a name below a folder that was opened for
// deleting (see rt/src/folder_deletion.hpp), so the deletion reaches it by
// descriptor and never through a link.
struct CacheFolder {
    std::shared_ptr<const rt::DeletionRoot> root;
    std::filesystem::path relative;
    // Where it lies: the root's real place and the names below it.
    std::filesystem::path path() const;
};

// The cache folders up to three levels below the deep root and directly
// inside the shallow root, sorted by path. Each root is taken where it
// really lies: one that is (or leads to) the root folder, HOME, the profiles
// root or a folder above them is refused with a warning and not searched.
// Links are not followed, a cache folder is not looked into, and what can't
// be listed is passed over.
std::vector<CacheFolder>
cache_folders_under(const std::optional<std::filesystem::path>& deep_root,
                    const std::optional<std::filesystem::path>& shallow_root,
                    const std::filesystem::path& profiles_root);

// Deletes each folder with everything in it; gives how many went.
std::uint64_t delete_cache_folders(const std::vector<CacheFolder>& folders);

// A launch's Fix Bugs: the caches of the launch's profile folder (the deep
// root) and of the DayZ folder. A root that is refused is logged and left
// alone; the other's caches still go.
std::uint64_t launch_clear_caches(const std::filesystem::path& profile_folder,
                                  const std::optional<std::filesystem::path>& dayz_folder,
                                  const std::filesystem::path& profiles_root);

// DayZ's local data folder in Proton's prefix, beside the DayZ folder's
// library: <library>/steamapps/compatdata/221100/pfx/.../AppData/Local/DayZ.
std::optional<std::filesystem::path>
proton_dayz_appdata_dir(const std::filesystem::path& dayz_folder);

// The maintenance action: the whole Proton data folder, the caches of each
// profile folder (three levels) and of the DayZ folder (directly inside).
// Each folder reached twice (given twice, or written another way) goes once.
CacheClearing fixbugs_clear_caches(const std::optional<std::filesystem::path>& proton_data,
                                   const std::vector<std::filesystem::path>& profile_folders,
                                   const std::optional<std::filesystem::path>& dayz_folder,
                                   const std::filesystem::path& profiles_root);

} // namespace tarnik::launch
