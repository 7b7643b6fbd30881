#include "steam-install/src/login_users.hpp"

#include "mods/src/steam_files.hpp"
#include "rt/src/numbers.hpp"

#include <algorithm>

namespace tarnik::steam_install {

namespace {

// The first entry of that key (any ASCII case) whose value is a text.
const std::string* text_of(const mods::VdfValue& block, std::string_view key) {
    const auto* entries = block.block();
    if (!entries)
        return nullptr;
    for (const auto& [k, v] : *entries)
        if (mods::VdfValue::same_key(k, key))
            if (const auto* t = v.text())
                return t;
    return nullptr;
}

} // namespace

std::optional<LoginUser> read_login_user(std::string_view key, const mods::VdfValue& block) {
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
    u.persona_name = persona ? *persona : *account;
    const auto* recent = text_of(block, "MostRecent");
    u.most_recent = recent && *recent == "1";
    const auto* stamp = text_of(block, "Timestamp");
    u.timestamp = stamp ? rt::parse_signed_i64(*stamp).value_or(0) : 0;
    return u;
}

std::vector<LoginUser> read_login_users(const mods::VdfValue::Block& users) {
    std::vector<LoginUser> out;
    for (const auto& [key, block] : users)
        if (auto u = read_login_user(key, block))
            out.push_back(std::move(*u));
    return out;
}

void sort_login_users(std::vector<LoginUser>& users) {
    std::stable_sort(users.begin(), users.end(), [](const LoginUser& a, const LoginUser& b) {
        if (a.most_recent != b.most_recent)
            return a.most_recent;
        return a.timestamp > b.timestamp;
    });
}

std::vector<LoginUser> read_login_users(const std::filesystem::path& root) {
    auto text = mods::read_steam_file(root / "config" / "loginusers.vdf");
    if (!text || !*text)
        return {};
    auto tree = mods::vdf_parse(**text);
    if (!tree)
        return {};
    const auto* users = mods::vdf_get(*tree, "users");
    const auto* block = users ? users->block() : nullptr;
    if (!block)
        return {};
    auto list = read_login_users(*block);
    sort_login_users(list);
    return list;
}

} // namespace tarnik::steam_install
