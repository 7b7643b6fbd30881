#pragma once
// Who the player is in DayZ for each Steam account: the list of player
// names kept on this PC (shared by all accounts), and each account's choice
// of a player name and a DayZ profile folder per saved server and per
// server group. Also the reads behind the Identity screen.
//
// A name or folder that is blank (empty once Unicode white space is
// trimmed) counts as not chosen. Names compare with the case of A to Z
// ignored and every other character exact.

#include "db/src/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

class DatabaseService;

// Every kept name, ordered without regard to ASCII case.
boost::asio::awaitable<DbResult<std::vector<std::string>>>
load_player_names(const DatabaseService& db);

// Adds a name (one accepted by validate_player_name); an exactly equal
// stored name is no error and adds nothing.
boost::asio::awaitable<DbResult<void>> add_player_name(const DatabaseService& db, std::string name);

// Removes the name in every letter case, and clears every account's server
// and group choices that named it.
boost::asio::awaitable<DbResult<void>> delete_player_name(const DatabaseService& db,
                                                          std::string name);

// Makes the name the account's default: the old default (when not blank)
// goes back into the list, the new one leaves it, and this account's server
// and group choices of the new name are cleared.
boost::asio::awaitable<DbResult<void>>
make_default_player_name(const DatabaseService& db, std::int64_t account_id, std::string name);

// A saved server's own choices for the edit form: absent for no row, NULL
// or a blank text; otherwise the stored text unchanged.
boost::asio::awaitable<DbResult<std::optional<std::string>>>
load_server_name_override(const DatabaseService& db, std::int64_t account_id,
                          std::int64_t server_id);
boost::asio::awaitable<DbResult<std::optional<std::string>>>
load_server_profile_folder(const DatabaseService& db, std::int64_t account_id,
                           std::int64_t server_id);

// Sets one of a server's own choices (absent stores NULL), leaving the
// other as it is.
boost::asio::awaitable<DbResult<void>>
set_server_name_override(const DatabaseService& db, std::int64_t account_id, std::int64_t server_id,
                         std::optional<std::string> name_override);
boost::asio::awaitable<DbResult<void>>
set_server_profile_folder(const DatabaseService& db, std::int64_t account_id,
                          std::int64_t server_id, std::optional<std::string> profile_path);

// What a launch of a server uses before the account's own values.
struct IdentityChoice {
    std::optional<std::string> name_override;
    std::optional<std::string> profile_path;
    bool operator==(const IdentityChoice&) const = default;
};

// The server's own choice when set, else its group's; the name and the
// folder are chosen separately. The group is read only when given.
boost::asio::awaitable<DbResult<IdentityChoice>>
load_server_identity_choice(const DatabaseService& db, std::int64_t account_id,
                            std::int64_t server_id, std::optional<std::int64_t> group_id);

// The Identity screen's data.

struct NameUse {
    std::string name;
    // The account's saved servers whose name choice is this name, then its
    // groups'.
    std::vector<std::string> used_by;
    bool operator==(const NameUse&) const = default;
};

struct IdentityNames {
    std::optional<std::string> default_name;
    std::vector<NameUse> names; // every kept name but the default
    bool operator==(const IdentityNames&) const = default;
};

struct ProfileFolderUse {
    bool is_group = false;
    std::int64_t id = 0; // the group's or the saved server's
    std::string name;
    std::string profile_path;
    std::int64_t server_count = 0; // saved servers in the group; 0 for a server
    bool operator==(const ProfileFolderUse&) const = default;
};

boost::asio::awaitable<DbResult<IdentityNames>> load_identity_names(const DatabaseService& db,
                                                                    std::int64_t account_id);

// The groups with a folder of their own (by name), then the servers.
boost::asio::awaitable<DbResult<std::vector<ProfileFolderUse>>>
load_profile_folder_uses(const DatabaseService& db, std::int64_t account_id);

} // namespace tarnik::db
