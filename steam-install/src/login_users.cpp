/*
 * Turns the accounts file into a sorted list and remembers it between calls. refresh_login_users
 * compares the file's stamp with the stored one and, only when they differ, sends the open file
 * through a bounded read, a UTF-8 check, a filtered parse, read_login_users and sort_login_users.
 * The overload taking a root runs the same path once with no stamp stored. Text that can't be used
 * gives an empty list, not an error.
 */
#include "steam-install/src/login_users.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"

#include <sys/stat.h>

#include <algorithm>

namespace tarnik::steam_install {

namespace {

// The first entry of that key (any ASCII case) whose value is a text.
const std::string* text_of(const VdfValue& block, std::string_view key) {
    const auto* entries = block.block();
    if (!entries)
        return nullptr;
    for (const auto& [k, v] : *entries)
        if (VdfValue::same_key(k, key))
            if (const auto* t = v.text())
                return t;
    return nullptr;
}

} // namespace

std::optional<LoginUser> read_login_user(std::string_view key, const VdfValue& block) {
    auto id = rt::parse_unsigned<std::uint64_t>(key);
    if (!id)
        return std::nullopt;
    const auto* account = text_of(block, "AccountName");
    if (!account || account->empty())
        return std::nullopt;
    LoginUser u;
    u.steam_id = *id;
    u.account_name = *account;
    const auto* persona = text_of(block, "PersonaName");
    // The account name fills in only for a missing persona name; one that is present but empty
    // stays empty.
    u.persona_name = persona ? *persona : *account;
    const auto* recent = text_of(block, "MostRecent");
    u.most_recent = recent && *recent == "1";
    const auto* stamp = text_of(block, "Timestamp");
    // A missing or unreadable time stamp counts as 0, which sorts behind every positive one.
    u.timestamp = stamp ? rt::parse_signed_i64(*stamp).value_or(0) : 0;
    return u;
}

std::vector<LoginUser> read_login_users(const VdfValue::Block& users) {
    std::vector<LoginUser> out;
    for (const auto& [key, block] : users)
        if (auto u = read_login_user(key, block))
            out.push_back(std::move(*u));
    return out;
}

void sort_login_users(std::vector<LoginUser>& users) {
    // The flag outweighs the time: a flagged account with stamp 100 comes before an unflagged one
    // with 200. Full ties keep their file order.
    std::stable_sort(users.begin(), users.end(), [](const LoginUser& a, const LoginUser& b) {
        if (a.most_recent != b.most_recent)
            return a.most_recent;
        return a.timestamp > b.timestamp;
    });
}

namespace {

std::vector<LoginUser> parse_login_users(std::string_view text) {
    // The filter decides by depth: "users" at the first level, every account block at the second,
    // and four named fields at the third. Anything deeper is dropped, whatever its name.
    const VdfKeep keep = [](const std::vector<std::string>& keys) {
        if (keys.size() == 1)
            return VdfValue::same_key(keys[0], "users");
        if (keys.size() == 2)
            return true;
        if (keys.size() > 3)
            return false;
        const auto& k = keys[2];
        return VdfValue::same_key(k, "AccountName") || VdfValue::same_key(k, "PersonaName") ||
               VdfValue::same_key(k, "MostRecent") || VdfValue::same_key(k, "Timestamp");
    };
    auto tree = vdf_parse(text, keep);
    if (!tree)
        return {};
    const auto* users = vdf_get(*tree, "users");
    const auto* block = users ? users->block() : nullptr;
    if (!block)
        return {};
    auto list = read_login_users(*block);
    sort_login_users(list);
    return list;
}

std::vector<LoginUser> read_open_login_users(int fd) {
    auto text = rt::read_open_file(fd, login_users_limit);
    if (!text || !is_valid_utf8(*text))
        return {};
    return parse_login_users(*text);
}

} // namespace

std::vector<LoginUser> read_login_users(const std::filesystem::path& root) {
    LoginUsersFile file{root / "config" / "loginusers.vdf", std::nullopt, {}};
    // The reference returned points into the local `file`; returning by value copies the list
    // before that goes away.
    return refresh_login_users(file);
}

const std::vector<LoginUser>& refresh_login_users(LoginUsersFile& file) {
    auto fd = rt::open_regular_file(file.path);
    struct stat st {};
    if (!fd || ::fstat(fd->get(), &st) != 0) {
        // Dropping the stamp makes a file that comes back be read again, even if its stamp is the
        // same as before.
        file.stamp.reset();
        file.users.clear();
        return file.users;
    }
    const LoginUsersFile::Stamp stamp{
        static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
        static_cast<std::int64_t>(st.st_mtim.tv_nsec), static_cast<std::uint64_t>(st.st_ino)};
    if (file.stamp != stamp) {
        // The descriptor that gave the stamp is also the one read, so both belong to the same file
        // even if the path is replaced meanwhile.
        file.users = read_open_login_users(fd->get());
        // The stamp is stored even when the list came out empty, so unusable text isn't parsed
        // again until the file changes.
        file.stamp = stamp;
    }
    return file.users;
}

} // namespace tarnik::steam_install
