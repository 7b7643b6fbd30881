#pragma once
// Server groups: named sets of saved servers with their own mod-fix and
// launch-after-fix choices, and the Settings screen's actions on a group.

#include "db/src/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

class DatabaseService;

// One group as load_server_groups hands it out.
struct ServerGroup {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::int64_t> fix_mods_override; // 0 to 2
    bool auto_launch_after_fix = false;
    std::optional<bool> auto_launch_override;

    bool operator==(const ServerGroup&) const = default;
};

// Every group, by the bytes of its name (capitals before small letters).
boost::asio::awaitable<DbResult<std::vector<ServerGroup>>>
load_server_groups(const DatabaseService& db);

// Creates a group under the trimmed name and gives its id. Refused with "a
// group needs a name" for an empty name (without touching the database) and
// with "a group called {name} already exists" when the exact name is taken.
boost::asio::awaitable<DbResult<std::int64_t>> create_server_group(const DatabaseService& db,
                                                                   std::string name);

// Renames a group; an unknown id changes nothing. A taken or empty name
// fails on the table's constraints (Sqlite).
boost::asio::awaitable<DbResult<void>> rename_server_group(const DatabaseService& db,
                                                           std::int64_t group_id, std::string name);

// Deletes a group; its servers stay, without a group. An unknown id is no
// error.
boost::asio::awaitable<DbResult<void>> delete_server_group(const DatabaseService& db,
                                                           std::int64_t group_id);

// Sets the group's own choices (none clears them). The older launch flag
// follows the launch choice, 0 when there is none.
boost::asio::awaitable<DbResult<void>>
set_group_overrides(const DatabaseService& db, std::int64_t group_id,
                    std::optional<std::int64_t> fix_mods_override,
                    std::optional<bool> auto_launch_override);

// What the settings service gives a group action to tell the others.
struct GroupActionHooks {
    // Sends the server list service its command that follows a change of the
    // groups; a failed send is ignored.
    std::function<void()> notify_list;
    // Reads the groups and servers again and gives the Settings screen its
    // new group list.
    std::function<boost::asio::awaitable<void>()> refresh_settings;
};

// The Settings screen's action on a group row: "delete", or "rename=" and
// the new name; any other text writes nothing. A failed write is logged;
// whatever happened, the list service is told and the Settings screen
// refreshed.
boost::asio::awaitable<void> run_group_action(const DatabaseService& db, std::int64_t group_id,
                                              std::string action, GroupActionHooks hooks);

// Logs a failed Settings save at warn ("a Settings change couldn't be
// saved: " and the error); success logs nothing.
void warn_settings_not_saved(const DbResult<void>& result);

} // namespace tarnik::db
