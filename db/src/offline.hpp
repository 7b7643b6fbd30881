#pragma once
// Offline profiles: DayZ started without a server, with a chosen set of mods,
// launch options, player name and profile folder. A modpack is a profile that
// variants build on; the store keeps a variant's own mods only.

#include "db/src/error.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

enum class ProfileKind { Plain, Modpack, Variant };

struct OfflineProfileMod {
    std::int64_t workshop_id = 0; // 0 for a local mod
    std::optional<std::string> local_path;
    std::optional<std::string> local_display_name;

    bool operator==(const OfflineProfileMod&) const = default;
};

struct OfflineProfile {
    std::int64_t id = 0; // below 1: not saved yet
    std::string name;
    ProfileKind kind = ProfileKind::Plain;
    std::optional<std::int64_t> parent_template_id; // a variant's modpack
    std::int64_t branch = 0;
    bool is_diagnostics = false;
    std::string extra_args;
    std::optional<std::string> player_name;
    std::optional<std::string> profile_path;
    std::optional<std::int64_t> fix_mods_override;
    std::optional<bool> auto_launch_override;
    std::optional<bool> overlay;
    bool is_favourite = false;
    std::optional<std::int64_t> last_launched_at;
    std::optional<std::int64_t> saved_at;
    std::vector<OfflineProfileMod> mods; // in load order

    bool operator==(const OfflineProfile&) const = default;
};

// The Workshop mods of one profile, in load order.
struct ProfileWorkshopIds {
    std::int64_t profile_id = 0;
    std::string name;
    std::vector<std::int64_t> workshop_ids;

    bool operator==(const ProfileWorkshopIds&) const = default;
};

// Every profile with its mods, by name without regard to ASCII case.
boost::asio::awaitable<DbResult<std::vector<OfflineProfile>>>
load_offline_profiles(const DatabaseService& db);

// One entry per profile with at least one Workshop mod, by profile id.
boost::asio::awaitable<DbResult<std::vector<ProfileWorkshopIds>>>
load_offline_profile_workshop_ids(const DatabaseService& db);

// Creates (id below 1) or updates a profile; answers its id.
boost::asio::awaitable<DbResult<std::int64_t>> save_offline_profile(const DatabaseService& db,
                                                                    OfflineProfile profile);

// Stores the profiles of a shared profile file as new ones, all or none. A
// variant builds on the last modpack before it in the list (a plain profile
// when none came before). Answers the new ids in the given order.
boost::asio::awaitable<DbResult<std::vector<std::int64_t>>>
import_offline_profiles(const DatabaseService& db, std::vector<OfflineProfile> profiles);

// Deletes a profile; its variants keep copies of its mods and become plain.
boost::asio::awaitable<DbResult<Unit>> delete_offline_profile(const DatabaseService& db,
                                                              std::int64_t id);

boost::asio::awaitable<DbResult<Unit>>
set_offline_profile_favourite(const DatabaseService& db, std::int64_t id, bool favourite);

boost::asio::awaitable<DbResult<Unit>>
mark_offline_profile_launched(const DatabaseService& db, std::int64_t id, std::int64_t at);

// Writes one profile inside the caller's write transaction. Refusals come
// before any statement. Throws DbException on SQLite failures.
DbResult<std::int64_t> write_offline_profile(Connection& c, const OfflineProfile& profile,
                                             std::int64_t now);

} // namespace tarnik::db
