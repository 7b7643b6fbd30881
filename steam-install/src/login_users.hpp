#pragma once
// The accounts that have signed in to Steam on this PC, from Steam's
// "config/loginusers.vdf": a block "users" with one block per account, keyed
// by its 64-bit Steam ID.

#include "rt/src/vdf_value.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::steam_install {

struct LoginUser {
    std::uint64_t steam_id = 0;
    std::string account_name; // never empty
    std::string persona_name;
    bool most_recent = false;
    std::int64_t timestamp = 0;
    bool operator==(const LoginUser&) const = default;
};

// One account block; none when the key isn't a Steam ID or the block has no
// account name.
std::optional<LoginUser> read_login_user(std::string_view key, const VdfValue& block);

// Every readable account of the "users" block, in file order.
std::vector<LoginUser> read_login_users(const VdfValue::Block& users);

// loginusers.vdf holds an entry per account that signed in on this PC: a
// larger file is no file of Steam's.
inline constexpr std::size_t login_users_limit = 4 * 1024 * 1024;

// The accounts of <root>/config/loginusers.vdf, the most recent first, then
// the newest by time stamp; empty when the file can't be read or parsed.
// Only the four fields read are kept while parsing.
std::vector<LoginUser> read_login_users(const std::filesystem::path& root);

// The file as last read, for a reader that asks every second: it is read
// and parsed again only when its size, modification time or inode changed.
struct LoginUsersFile {
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::filesystem::path path; // <root>/config/loginusers.vdf
    std::optional<Stamp> stamp;
    std::vector<LoginUser> users;
};

// The accounts, read again when the file changed; none once it is gone.
const std::vector<LoginUser>& refresh_login_users(LoginUsersFile& file);

// Puts the most recent account first, then the newest time stamps; stable.
void sort_login_users(std::vector<LoginUser>& users);

} // namespace tarnik::steam_install
