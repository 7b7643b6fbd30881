/*
 * Converts a parsed VDF block of users into LoginUser records, keeping their order. Each entry's
 * key must be a number and its block must name an account, or the entry is skipped without
 * affecting the others. Optional fields fall back to defaults.
 */
#include "app/src/login_users.hpp"

#include "app/src/start_options.hpp"

#include <limits>

namespace tarnik::app {

namespace {

// The first entry of that key (any ASCII case) whose value is a text.
const std::string* text_of(const mods::VdfValue& block, std::string_view key) {
    const auto* entries = block.block();
    if (!entries)
        return nullptr;
    // An entry with the right key but a block as its value is passed over, and the search goes on.
    // The returned pointer refers into the given block, so it must not outlive it.
    for (const auto& [k, v] : *entries)
        if (mods::VdfValue::same_key(k, key))
            if (const auto* t = v.text())
                return t;
    return nullptr;
}

// Missing, malformed or out-of-range text gives 0. One sign is allowed: "-5" gives -5, while "++5"
// gives 0.
std::int64_t read_timestamp(const std::string* text) {
    if (!text)
        return 0;
    std::string_view s = *text;
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    auto magnitude = parse_unsigned_u64(s);
    if (!magnitude || (!s.empty() && s.front() == '+'))
        return 0;
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative)
        return *magnitude <= max ? static_cast<std::int64_t>(*magnitude) : 0;
    if (*magnitude > max + 1)
        return 0;
    // The lowest value has a magnitude one above the maximum, so it can't be cast first and then
    // negated.
    return *magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min()
                                 : -static_cast<std::int64_t>(*magnitude);
}

} // namespace

std::optional<LoginUser> read_login_user(std::string_view key, const mods::VdfValue& block) {
    auto id = parse_unsigned_u64(key);
    if (!id)
        return std::nullopt;
    const auto* account = text_of(block, "AccountName");
    if (!account || account->empty())
        return std::nullopt;
    LoginUser u;
    u.steam_id = *id;
    u.account_name = *account;
    const auto* persona = text_of(block, "PersonaName");
    // Only a missing persona name falls back to the account name; an empty one stays empty.
    u.persona_name = persona ? *persona : *account;
    const auto* recent = text_of(block, "MostRecent");
    u.most_recent = recent && *recent == "1";
    u.timestamp = read_timestamp(text_of(block, "Timestamp"));
    return u;
}

std::vector<LoginUser> read_login_users(const mods::VdfValue::Block& users) {
    std::vector<LoginUser> out;
    for (const auto& [key, block] : users)
        if (auto u = read_login_user(key, block))
            out.push_back(std::move(*u));
    return out;
}

} // namespace tarnik::app
