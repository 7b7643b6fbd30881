/*
 * Finds DayZ's cache folders and deletes them, and reads and stores the mark for a session that
 * went wrong. A search opens a root under a guard, collects matching names down to a given depth
 * and pairs each with the root it was found in. The collected list is sorted and freed of repeats,
 * then deleted through those same roots. A launch and the maintenance action share these steps and
 * differ in which folders they feed in.
 */
#include "launch/src/fixbugs.hpp"

#include "db/src/session.hpp"
#include "rt/src/folder_deletion.hpp"
#include "rt/src/log.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace tarnik::launch {

namespace fs = std::filesystem;

namespace {

// The logger is fetched at the first call and kept for the rest of the run; the language makes
// that first call safe from several threads.
const std::shared_ptr<spdlog::logger>& fixbugs_log() {
    static const auto log = tarnik::log::get("tarnik::launcher::fixbugs");
    return log;
}

// A folder to search, opened for deleting inside it; none (logged) when it
// is missing or refused.
std::shared_ptr<const rt::DeletionRoot> open_root(const fs::path& folder,
                                                  const rt::DeletionGuard& guard) {
    auto root = rt::DeletionRoot::open(folder, guard);
    if (!root) {
        // Only a folder that exists gets the warning; a missing one is passed over silently.
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // present, and the error code keeps a failed look from throwing.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(folder, ec)))
            fixbugs_log()->warn("Fix Bugs won't look for caches in this folder: {}",
                                root.error().display());
        return nullptr;
    }
    // Shared, because each folder found below this root holds it too, and it must stay open until
    // the last of them has been deleted.
    return std::make_shared<const rt::DeletionRoot>(std::move(*root));
}

// Depth 2 finds root/X, root/a/X and root/a/b/X; depth 0 only root/X.
void find_cache_folders(std::vector<CacheFolder>& out, const fs::path& folder,
                        const rt::DeletionGuard& guard, int depth) {
    auto root = open_root(folder, guard);
    if (!root)
        return;
    for (auto& relative : root->find_folders(depth, is_cache_folder_name))
        out.push_back(CacheFolder{root, std::move(relative)});
}

// A deep root reaches three levels down: neither the profiles root nor a
// folder above it (HOME and "/" always) is one.
rt::DeletionGuard deep_root_guard(const fs::path& profiles_root) {
    return rt::DeletionGuard{{profiles_root}, {}};
}

// Sorted by path; the same folder reached twice is kept once.
void sort_by_path(std::vector<CacheFolder>& folders) {
    // unique drops only neighbours that are equal, so the sort has to come first. Entries are
    // compared by full path, not by root: one folder reached through two roots would otherwise be
    // deleted once and then counted as a failure.
    std::sort(folders.begin(), folders.end(),
              [](const CacheFolder& a, const CacheFolder& b) { return a.path() < b.path(); });
    folders.erase(std::unique(folders.begin(), folders.end(),
                              [](const CacheFolder& a, const CacheFolder& b) {
                                  return a.path() == b.path();
                              }),
                  folders.end());
}

} // namespace

std::optional<LaunchTrouble> parse_trouble(const std::optional<std::string>& stored) {
    // An empty optional equals no string, so a mark that was never stored falls through to none.
    if (stored == "crashed")
        return LaunchTrouble::Crashed;
    if (stored == "did_not_start")
        return LaunchTrouble::DidNotStart;
    return std::nullopt;
}

// The coroutine keeps only a reference to the database service, so the service must outlive the
// await.
boost::asio::awaitable<void> remember_launch_trouble(const db::DatabaseService& db,
                                                     std::optional<LaunchTrouble> trouble) {
    auto stored = co_await db::set_launch_trouble(db, trouble);
    if (!stored)
        fixbugs_log()->warn("the last session's outcome couldn't be stored: {}",
                            stored.error().display());
}

bool is_cache_folder_name(std::string_view name) {
    return name == "cache" || name == "shadercache" || name == "datacache";
}

fs::path CacheFolder::path() const {
    // Joining an empty name would add a trailing separator, and that path would no longer compare
    // equal to the same folder written without it.
    return relative.empty() ? root->path() : root->path() / relative;
}

std::vector<CacheFolder> cache_folders_under(const std::optional<fs::path>& deep_root,
                                             const std::optional<fs::path>& shallow_root,
                                             const fs::path& profiles_root) {
    std::vector<CacheFolder> out;
    // The depth counts the folders between root and match, so 2 means three levels; the shallow
    // root below uses 0 and sees only its direct children.
    if (deep_root)
        find_cache_folders(out, *deep_root, deep_root_guard(profiles_root), 2);
    if (shallow_root)
        find_cache_folders(out, *shallow_root, {}, 0);
    sort_by_path(out);
    return out;
}

std::uint64_t delete_cache_folders(const std::vector<CacheFolder>& folders) {
    std::uint64_t deleted = 0;
    for (const auto& folder : folders) {
        auto removed = folder.root->remove(folder.relative);
        // Success with false means there was nothing to remove. It is turned into a "no such file"
        // error before the check below, so it is logged with the other failures and not counted as
        // deleted.
        if (removed && !*removed) {
            const auto gone = std::make_error_code(std::errc::no_such_file_or_directory);
            removed = err(rt::DeletionError{folder.path(), gone.message(), gone});
        }
        if (!removed) {
            fixbugs_log()->warn("Fix Bugs couldn't delete a cache folder: {} folder={}",
                                removed.error().text, folder.path().string());
            // One folder that can't be deleted doesn't stop the rest.
            continue;
        }
        fixbugs_log()->info("Fix Bugs deleted a cache folder folder={}", folder.path().string());
        ++deleted;
    }
    return deleted;
}

std::uint64_t launch_clear_caches(const fs::path& profile_folder,
                                  const std::optional<fs::path>& dayz_folder,
                                  const fs::path& profiles_root) {
    return delete_cache_folders(cache_folders_under(profile_folder, dayz_folder, profiles_root));
}

std::optional<fs::path> proton_dayz_appdata_dir(const fs::path& dayz_folder) {
    // Works on the path's text alone and doesn't touch the disk. /lib/steamapps/common/DayZ goes
    // up two folders to /lib/steamapps, and the prefix path is added there. A path too short for
    // that gives none: "common/DayZ" has no grandparent, and the parent of "/DayZ" is the root,
    // which is its own parent.
    auto parent = dayz_folder.parent_path();
    if (parent.empty() || parent == dayz_folder)
        return std::nullopt;
    auto grandparent = parent.parent_path();
    if (grandparent.empty() || grandparent == parent)
        return std::nullopt;
    return grandparent / "compatdata/221100/pfx/drive_c/users/steamuser/AppData/Local/DayZ";
}

CacheClearing fixbugs_clear_caches(const std::optional<fs::path>& proton_data,
                                   const std::vector<fs::path>& profile_folders,
                                   const std::optional<fs::path>& dayz_folder,
                                   const fs::path& profiles_root) {
    std::vector<CacheFolder> folders;
    // With an error code, is_directory answers false for a data folder that is missing or can't be
    // looked at, and it is then left out. A path ending in a separator has no filename to delete
    // by, so it is left out too.
    std::error_code ec;
    // The whole data folder goes: it is named below the folder that holds it.
    if (proton_data && fs::is_directory(*proton_data, ec) && proton_data->has_filename())
        if (auto holder = open_root(proton_data->parent_path(), {}))
            folders.push_back(CacheFolder{holder, proton_data->filename()});
    for (const auto& profile : profile_folders)
        find_cache_folders(folders, profile, deep_root_guard(profiles_root), 2);
    if (dayz_folder)
        find_cache_folders(folders, *dayz_folder, {}, 0);
    // Repeats must be gone before the counting: what wasn't cleared is the list's size less the
    // deletions. With five folders and four deleted, the result is 4 cleared and 1 left.
    sort_by_path(folders);
    const std::uint64_t cleared = delete_cache_folders(folders);
    return CacheClearing{cleared, folders.size() - cleared};
}

} // namespace tarnik::launch
