#pragma once
// The small stores the mods service keeps beside the mods: backups of
// previous versions, kept Workshop collections, last use, mods uninstalled in
// the program, and the last result of the installed-mods check.

#include "db/src/error.hpp"
#include "db/src/service.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::db {

// One kept previous version of a Workshop mod.
struct ModBackup {
    std::int64_t workshop_id = 0;
    std::uint32_t mod_hash = 0; // a stored value outside 32 bits reads as 0
    std::string backup_path;
    std::string original_path; // may be empty
    std::int64_t created_at = 0;
    std::int64_t size = 0; // bytes
    std::optional<std::int64_t> used_at;

    bool operator==(const ModBackup&) const = default;
};

// One kept Workshop collection with its member mods.
struct ModCollection {
    std::int64_t workshop_id = 0;
    std::string title;
    std::vector<std::int64_t> items;

    bool operator==(const ModCollection&) const = default;
};

// When a mod was last used by a launch.
struct ModLastUse {
    std::int64_t workshop_id = 0;
    std::int64_t used_at = 0;

    bool operator==(const ModLastUse&) const = default;
};

// A mod that the installed-mods check found and the program was not showing.
struct ModCheckFound {
    std::int64_t workshop_id = 0;
    std::string name;
};

// The stored result of the last installed-mods check.
struct ModCheckResult {
    std::int64_t checked_at = 0;
    std::int64_t installed = 0;
    std::vector<std::string> found_names;
    std::vector<std::string> unreadable; // Steam libraries that could not be read

    bool operator==(const ModCheckResult&) const = default;
};

// Records the backup of the installed version that an update replaces: the
// Workshop id keeps exactly this one backup row.
boost::asio::awaitable<DbResult<Unit>> store_mod_backup(const DatabaseService& db,
                                                        ModBackup backup);

// Every backup row, by Workshop id.
boost::asio::awaitable<DbResult<std::vector<ModBackup>>>
load_mod_backups(const DatabaseService& db);

// Removes every backup row of the Workshop id.
boost::asio::awaitable<DbResult<Unit>> forget_mod_backup(const DatabaseService& db,
                                                         std::int64_t workshop_id);

// Sets the last use of every backup row of the Workshop id.
boost::asio::awaitable<DbResult<Unit>>
record_mod_backup_use(const DatabaseService& db, std::int64_t workshop_id, std::int64_t used_at);

// Kept collections by title (binary order), then id; items in no order.
boost::asio::awaitable<DbResult<std::vector<ModCollection>>>
load_mod_collections(const DatabaseService& db);

// Keeps a collection, replacing an earlier copy of it whole. Item ids of 0 or
// below, and repeated ones, are left out.
boost::asio::awaitable<DbResult<Unit>>
store_mod_collection(const DatabaseService& db, std::int64_t workshop_id, std::string title,
                     std::vector<std::int64_t> items, std::int64_t added_at);

boost::asio::awaitable<DbResult<Unit>> forget_mod_collection(const DatabaseService& db,
                                                             std::int64_t workshop_id);

// Records a launch's use of its mods; a stored time never moves back.
boost::asio::awaitable<DbResult<Unit>> record_mods_last_used(const DatabaseService& db,
                                                             std::vector<std::int64_t> workshop_ids,
                                                             std::int64_t used_at);

boost::asio::awaitable<DbResult<std::vector<ModLastUse>>>
load_mods_last_used(const DatabaseService& db);

// Marks (true) or unmarks (false) mods as uninstalled in the program.
boost::asio::awaitable<DbResult<Unit>>
mark_mods_unsubscribed(const DatabaseService& db, std::vector<std::int64_t> workshop_ids,
                       bool unsubscribed);

// The marked mods, ascending.
boost::asio::awaitable<DbResult<std::vector<std::int64_t>>>
load_unsubscribed_mods(const DatabaseService& db);

// Replaces the stored check result whole.
boost::asio::awaitable<DbResult<Unit>> store_mod_check_result(const DatabaseService& db,
                                                              std::vector<ModCheckFound> found,
                                                              std::vector<std::string> unreadable,
                                                              std::int64_t checked_at,
                                                              std::int64_t installed);

// The last check's result, or nothing when no check has been stored yet.
boost::asio::awaitable<DbResult<std::optional<ModCheckResult>>>
load_mod_check_result(const DatabaseService& db);

} // namespace tarnik::db
