#include "launch/src/fixbugs.hpp"

#include "db/src/session.hpp"
#include "rt/src/log.hpp"
#include "rt/src/path_guard.hpp"
#include "rt/src/text.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace tarnik::launch {

namespace fs = std::filesystem;

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik::launcher::fixbugs");
    return log;
}

// Depth 2 finds root/X, root/a/X and root/a/b/X; depth 0 only root/X.
void find_cache_folders(std::vector<fs::path>& out, const fs::path& root, int depth) {
    std::vector<std::pair<fs::path, int>> stack{{root, depth}};
    while (!stack.empty()) {
        auto [folder, left] = std::move(stack.back());
        stack.pop_back();
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec)
            continue;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            std::error_code sec;
            auto status = it->symlink_status(sec);
            if (sec || !fs::is_directory(status))
                continue;
            if (is_cache_folder_name(utf8_lossy(it->path().filename().native())))
                out.push_back(it->path());
            else if (left > 0)
                stack.emplace_back(it->path(), left - 1);
        }
    }
}

void sort_by_path(std::vector<fs::path>& folders) {
    std::sort(folders.begin(), folders.end());
}

} // namespace

std::optional<LaunchTrouble> parse_trouble(const std::optional<std::string>& stored) {
    if (stored == "crashed")
        return LaunchTrouble::Crashed;
    if (stored == "did_not_start")
        return LaunchTrouble::DidNotStart;
    return std::nullopt;
}

boost::asio::awaitable<void> remember_launch_trouble(const db::DatabaseService& db,
                                                     std::optional<LaunchTrouble> trouble) {
    auto stored = co_await db::set_launch_trouble(db, trouble);
    if (!stored)
        logger()->warn("the last session's outcome couldn't be stored: {}",
                       stored.error().display());
}

bool is_cache_folder_name(std::string_view name) {
    return name == "cache" || name == "shadercache" || name == "datacache";
}

std::vector<fs::path> cache_folders_under(const std::optional<fs::path>& deep_root,
                                          const std::optional<fs::path>& shallow_root) {
    std::vector<fs::path> out;
    if (deep_root)
        find_cache_folders(out, *deep_root, 2);
    if (shallow_root)
        find_cache_folders(out, *shallow_root, 0);
    sort_by_path(out);
    return out;
}

std::uint64_t delete_cache_folders(const std::vector<fs::path>& folders) {
    std::uint64_t deleted = 0;
    for (const auto& folder : folders) {
        std::error_code ec;
        auto removed = fs::remove_all(folder, ec);
        if (!ec && removed == 0)
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
        if (ec) {
            logger()->warn("Fix Bugs couldn't delete a cache folder: {} folder={}", ec.message(),
                           folder.string());
            continue;
        }
        logger()->info("Fix Bugs deleted a cache folder folder={}", folder.string());
        ++deleted;
    }
    return deleted;
}

std::optional<std::string> refuse_deep_root(const fs::path& deep_root,
                                            const fs::path& profiles_root) {
    return refuse_folder_deletion(deep_root, {profiles_root}, {});
}

std::uint64_t launch_clear_caches(const fs::path& profile_folder,
                                  const std::optional<fs::path>& dayz_folder,
                                  const fs::path& profiles_root) {
    std::optional<fs::path> deep = profile_folder;
    if (auto why = refuse_deep_root(profile_folder, profiles_root)) {
        logger()->warn("Fix Bugs won't look for caches below this profile folder: it {} folder={}",
                       *why, profile_folder.string());
        deep.reset();
    }
    return delete_cache_folders(cache_folders_under(deep, dayz_folder));
}

std::optional<fs::path> proton_dayz_appdata_dir(const fs::path& dayz_folder) {
    auto parent = dayz_folder.parent_path();
    if (parent.empty() || parent == dayz_folder)
        return std::nullopt;
    auto grandparent = parent.parent_path();
    if (grandparent.empty() || grandparent == parent)
        return std::nullopt;
    return grandparent / "compatdata/221100/pfx/drive_c/users/steamuser/AppData/Local/DayZ";
}

std::uint64_t fixbugs_clear_caches(const std::optional<fs::path>& proton_data,
                                   const std::vector<fs::path>& profile_folders,
                                   const std::optional<fs::path>& dayz_folder,
                                   const fs::path& profiles_root) {
    std::vector<fs::path> folders;
    std::error_code ec;
    if (proton_data && fs::is_directory(*proton_data, ec))
        folders.push_back(*proton_data);
    for (const auto& profile : profile_folders) {
        if (auto why = refuse_deep_root(profile, profiles_root)) {
            logger()->warn("Fix Bugs won't look for caches below this profile folder: it {} "
                           "folder={}",
                           *why, profile.string());
            continue;
        }
        find_cache_folders(folders, profile, 2);
    }
    if (dayz_folder)
        find_cache_folders(folders, *dayz_folder, 0);
    // The same folder reached twice (a profile folder given twice, or
    // written another way) is deleted once.
    for (auto& f : folders)
        f = f.lexically_normal();
    sort_by_path(folders);
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return delete_cache_folders(folders);
}

} // namespace tarnik::launch
