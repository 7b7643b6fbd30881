#pragma once
// Measuring and freeing the program's storage: mod backups no launch used
// for 7 days, Workshop folders Steam doesn't list and nothing needs, and
// the program's own log and staging files 30 days old. Measuring only
// lists; freeing checks each item again just before it goes, and removes
// it through the one guarded deletion (a backup through the mods service,
// under its lock), so an item that changed meanwhile stays.

#include "db/src/service.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::mods {
class ModsService;
}

namespace tarnik::app {

inline constexpr std::int64_t stale_backup_ms = 604'800'000;
inline constexpr std::int64_t old_file_seconds = 2'592'000;

struct StaleBackup {
    std::string backup_path;
    std::uint64_t workshop_id = 0;
    std::uint64_t size = 0;
    std::uint32_t mod_hash = 0;
    bool operator==(const StaleBackup&) const = default;
};

struct FreeablePath {
    std::filesystem::path path;
    std::uint64_t size = 0;
    // A leftover Workshop folder's id and the content folder it lies in.
    std::uint64_t workshop_id = 0;
    std::filesystem::path content;
    bool operator==(const FreeablePath&) const = default;
};

struct StorageFindings {
    std::vector<StaleBackup> backups;
    std::vector<FreeablePath> leftover_folders;
    std::vector<FreeablePath> old_files;
    bool operator==(const StorageFindings&) const = default;
};

// One numbered folder of a library's Workshop content folder (a real
// folder, never a link), and whether Steam's Workshop manifest lists it.
struct WorkshopItem {
    std::uint64_t workshop_id = 0;
    std::filesystem::path folder;
    std::filesystem::path content;
    bool listed = false;
    bool operator==(const WorkshopItem&) const = default;
};

// Every library's items, in library and listing order; an unreadable
// manifest or content folder fails the scan (its text). Blocking.
Result<std::vector<WorkshopItem>, std::string>
scan_workshop_items(const std::vector<std::filesystem::path>& libraries);

// The regular files of `folder` and of its immediate subfolders (never
// deeper, never through a link) modified `max_age_s` seconds or more before
// `now`: the root's files in listing order, then the subfolders', the last
// listed first. Blocking.
std::vector<FreeablePath> list_old_files(const std::filesystem::path& folder,
                                         std::int64_t max_age_s, timespec now);

// The Workshop ids that saved servers and offline profiles need; none when
// either read fails.
boost::asio::awaitable<std::optional<std::vector<std::uint64_t>>>
needed_workshop_ids(db::DatabaseService db);

// What a measurement looks at.
struct MeasureInput {
    db::DatabaseService db;
    std::vector<std::filesystem::path> libraries;
    std::filesystem::path logs;
    std::filesystem::path takeover;
    std::function<std::int64_t()> now_ms;
};

// The four places in order, each announced with `progress` (1 to 4) before
// it is measured. Never fails: what can't be read lists nothing.
boost::asio::awaitable<StorageFindings> measure_storage(MeasureInput in,
                                                        std::function<void(std::int32_t)> progress);

// What freeing removes, and what stands guard over it.
struct FreeInput {
    db::DatabaseService db;
    std::shared_ptr<mods::ModsService> mods;
    StorageFindings findings;
    std::filesystem::path data_folder;
    std::filesystem::path logs;
    std::filesystem::path takeover;
    std::vector<std::filesystem::path> libraries;
    bool dayz_running = false;
    std::function<std::int64_t()> now_ms;
};

// Removes each item that still qualifies; the bytes of what was removed.
boost::asio::awaitable<std::uint64_t> free_storage(FreeInput in);

} // namespace tarnik::app
