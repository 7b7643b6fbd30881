#pragma once
// The Identity screen's data for the active Steam account, as the accounts
// service builds it: the player names with the servers and groups that use
// them, the groups and servers with a profile folder of their own, and the
// account's name, initial and folder. Posting it to the window is the
// caller's: refresh_identity_screen hands the finished record to `post`.

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

class DatabaseService;
struct IdentityNames;
struct ProfileFolderUse;

struct IdentityNameRow {
    std::string name;
    std::string users; // the names of its servers, then groups, joined with ", "
    bool operator==(const IdentityNameRow&) const = default;
};

struct IdentityFolderRow {
    std::string name;
    std::string folder;
    std::int32_t id = 0;           // 0 when the id does not fit
    std::int32_t server_count = 0; // capped at the largest 32-bit value
    bool is_group = false;
    bool operator==(const IdentityFolderRow&) const = default;
};

struct IdentityScreenData {
    std::vector<IdentityNameRow> names;
    std::vector<IdentityFolderRow> folders;
    std::string profile_folder;
    std::string display_name;
    std::string initial; // the display name's first character in upper case
    std::optional<std::string> default_name;
    bool operator==(const IdentityScreenData&) const = default;
};

// Builds the screen's record from what the two reads gave.
IdentityScreenData build_identity_screen(const IdentityNames& names,
                                         const std::vector<ProfileFolderUse>& folders,
                                         std::string display_name, std::string profile_folder);

// Reads the account's names and then its folder uses (two reads, one after
// the other), builds the record and hands it to `post`. A read that fails
// shows as empty data and is not reported.
boost::asio::awaitable<void> refresh_identity_screen(std::int64_t account_id,
                                                     std::string display_name,
                                                     std::string profile_folder, DatabaseService db,
                                                     std::function<void(IdentityScreenData)> post);

} // namespace tarnik::db
