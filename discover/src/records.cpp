#include "discover/src/records.hpp"

#include "discover/src/json_members.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <deque>

namespace tarnik::discover {

namespace {

using Listings = std::vector<DiscoverListing>;

DiscoverApiError too_many(std::string_view what, std::size_t max) {
    return DiscoverApiError::bad_answer(fmt::format("more than {} {}", max, what));
}

// The required array member, or BadAnswer with `missing`.
ApiResult<const json*> required_array(const json& answer, std::string_view name,
                                      std::string_view missing) {
    const json* v = member(answer, name);
    if (!v || !v->is_array())
        return err(DiscoverApiError::bad_answer(std::string(missing)));
    return v;
}

// An optional array member: none when absent or of another type.
const json::array_t* optional_array(const json& answer, std::string_view name) {
    const json* v = member(answer, name);
    return v && v->is_array() ? &v->get_ref<const json::array_t&>() : nullptr;
}

// A game server's address as it can be dialled: one word of text.
bool plain_address(std::string_view address) {
    if (address.empty() || address.size() > db::max_outside_text_bytes)
        return false;
    for (const char32_t cp : utf8_code_points(address))
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || is_unicode_space(cp))
            return false;
    return true;
}

std::optional<std::uint16_t> port_of(std::optional<std::int64_t> v) {
    if (!v || *v < 1 || *v > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(*v);
}

std::string upper_letters(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The minute of the UTC day of a time of day in milliseconds.
std::uint16_t minute_of_day(std::int64_t ms) {
    std::int64_t minute = ms / 60000;
    if (ms % 60000 < 0)
        --minute;
    std::int64_t m = minute % 1440;
    if (m < 0)
        m += 1440;
    return static_cast<std::uint16_t>(m);
}

ApiResult<std::vector<db::DiscoverListingMod>> read_mods(const json& entry) {
    std::vector<db::DiscoverListingMod> mods;
    const auto* array = optional_array(entry, "mods");
    if (!array)
        return mods;
    for (const auto& e : *array) {
        db::DiscoverListingMod m{read_integer(member(e, "id")).value_or(0),
                                 read_text(member(e, "name"))};
        if (m.workshop_id <= 0 && m.name.empty())
            continue;
        if (mods.size() == max_listing_mods)
            return err(too_many("mods on a listing", max_listing_mods));
        mods.push_back(std::move(m));
    }
    return mods;
}

// One entry of a `servers` array; none when it lacks what a listing needs.
ApiResult<std::optional<DiscoverListing>> read_listing(const json& e,
                                                       std::optional<std::uint64_t> user) {
    DiscoverListing l;
    l.address = read_text(member(e, "server_ip"));
    if (!plain_address(l.address))
        return std::optional<DiscoverListing>();
    const auto game_port = port_of(read_integer(member(e, "server_port")));
    if (!game_port)
        return std::optional<DiscoverListing>();
    l.game_port = *game_port;
    auto mods = read_mods(e);
    if (!mods)
        return err(std::move(mods).error());
    l.mods = std::move(*mods);
    l.added_by = read_id(member(e, "added_by_steam_id"));
    const auto owner = read_id(member(e, "owner_steam_id"));
    const bool editor = read_flag(member(e, "is_editor"));
    const auto id = read_integer(member(e, "id"));
    if (!id)
        return std::optional<DiscoverListing>();
    l.id = *id;
    l.query_port = port_of(read_integer(member(e, "query_port")));
    l.name = read_text(member(e, "friendly_name"));
    l.country = upper_letters(read_text(member(e, "country_code")));
    l.mode = listing_kind(read_text(member(e, "server_type")));
    l.roleplay = read_flag(member(e, "is_roleplay"));
    l.ai = read_flag(member(e, "has_ai_encounters"));
    l.map = read_text(member(e, "map_name"));
    l.dlc_flags = std::max<std::int64_t>(read_integer(member(e, "dlcFlags")).value_or(0), 0);
    l.language = read_text(member(e, "language"));
    if (l.language.empty())
        l.language = "English";
    l.group_name = read_text(member(e, "server_group"));
    l.group_id = read_integer(member(e, "server_group_id"));
    l.wipe_at = read_integer(member(e, "wipe_date"));
    if (const auto reboot = read_integer(member(e, "reboot_time_utc")))
        l.reboot_utc_min = minute_of_day(*reboot);
    if (const auto every = read_integer(member(e, "reboot_interval_minutes")); every && *every > 0)
        l.reboot_every_min = every;
    l.website = read_text(member(e, "website_url"));
    l.discord = read_text(member(e, "discord_invite"));
    l.about = read_text(member(e, "about_text"), max_about_bytes);
    l.listed_at = read_integer(member(e, "added_date"));
    l.answered_at = read_integer(member(e, "last_online_at"));
    l.offline_days =
        std::max<std::int64_t>(read_integer(member(e, "consecutive_offline_days")).value_or(0), 0);
    l.updated_at = read_integer(member(e, "updated_date"));

    for (const auto& steam_id : {owner, l.added_by})
        if (steam_id && std::none_of(l.owners.begin(), l.owners.end(),
                                     [&](const auto& o) { return o.steam_id == *steam_id; }))
            l.owners.push_back({*steam_id, {}});
    l.mine =
        editor || (user && ((owner && *owner == *user) || (l.added_by && *l.added_by == *user)));
    return std::optional<DiscoverListing>(std::move(l));
}

// The listings of each top-level `servers` array, read one entry at a time
// as it is parsed: the answer never holds the whole export as JSON.
class ListingStream final : public ArrayStream {
public:
    explicit ListingStream(std::optional<std::uint64_t> user) : user_(user) {}

    void begin(const std::string& key) override {
        auto it = std::find_if(arrays_.begin(), arrays_.end(),
                               [&](const auto& a) { return a.key == key; });
        if (it == arrays_.end()) {
            arrays_.push_back(Array{key, {}, 0, std::nullopt});
            current_ = &arrays_.back();
        } else {
            *it = Array{key, {}, 0, std::nullopt};
            current_ = &*it;
        }
    }

    void element(json&& value) override {
        auto& a = *current_;
        if (a.error)
            return;
        if (++a.elements > max_listings) {
            a.error = too_many("listings", max_listings);
            a.listings = {};
            return;
        }
        auto l = read_listing(value, user_);
        if (!l) {
            a.error = std::move(l).error();
            a.listings = {};
        } else if (*l) {
            a.listings.push_back(std::move(**l));
        }
    }

    // The listings of the answer's `servers` member, found as every member
    // is found.
    ApiResult<Listings> take(const json& answer) {
        const auto* servers = member_entry(answer, "servers");
        if (!servers || !servers->second.is_array())
            return err(DiscoverApiError::bad_answer("no servers list"));
        for (auto& a : arrays_)
            if (a.key == servers->first) {
                if (a.error)
                    return err(std::move(*a.error));
                return std::move(a.listings);
            }
        return Listings{};
    }

private:
    struct Array {
        std::string key;
        Listings listings;
        std::size_t elements = 0;
        std::optional<DiscoverApiError> error;
    };
    std::optional<std::uint64_t> user_;
    // Elements keep their addresses: at most a few, and none added while
    // one is read.
    std::deque<Array> arrays_;
    Array* current_ = nullptr;
};

// A listings answer: its value without the listings, and the listings.
struct ListingsAnswer {
    json answer;
    Listings listings;
};

ApiResult<ListingsAnswer> read_listings(std::string_view body, std::optional<std::uint64_t> user) {
    ListingStream stream(user);
    auto answer = parse_answer(body, "servers", stream);
    if (!answer)
        return err(std::move(answer).error());
    auto listings = stream.take(*answer);
    if (!listings)
        return err(std::move(listings).error());
    return ListingsAnswer{std::move(*answer), std::move(*listings)};
}

bool is_gzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

} // namespace

std::uint8_t listing_kind(std::string_view server_type) {
    std::string reduced;
    for (const char c : server_type) {
        if (c >= 'A' && c <= 'Z')
            reduced.push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            reduced.push_back(c);
    }
    if (reduced == "pvp")
        return 2;
    if (reduced == "pvevp" || reduced == "zones" || reduced == "pvpzones")
        return 3;
    if (reduced == "weekend" || reduced == "weekendpvp")
        return 4;
    return 1;
}

std::string_view listing_kind_text(std::uint8_t kind) {
    switch (kind) {
    case 2:
        return "PvP";
    case 3:
        return "PvEvP";
    case 4:
        return "WeekendPvP";
    default:
        return "PvE";
    }
}

ApiResult<std::optional<std::string>> read_export_check(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    const auto hash = read_text(member(*answer, "hash"));
    const auto timestamp = read_integer(member(*answer, "timestamp")).value_or(0);
    if (hash.empty() && timestamp <= 0)
        return std::optional<std::string>();
    return std::optional<std::string>(fmt::format("{}@{}", hash, timestamp));
}

ApiResult<Listings> read_export_full(std::string_view body) {
    std::string inflated;
    if (is_gzip(body)) {
        auto bytes = inflate_gzip(body, max_inflated_export);
        if (!bytes)
            return err(std::move(bytes).error());
        inflated = std::move(*bytes);
        body = inflated;
    }
    auto read = read_listings(body, std::nullopt);
    if (!read)
        return err(std::move(read).error());
    return std::move(read->listings);
}

ApiResult<DiscoverOwnListings> read_own_listings(std::string_view body, std::uint64_t user) {
    auto read = read_listings(body, user);
    if (!read)
        return err(std::move(read).error());
    return DiscoverOwnListings{std::move(read->listings),
                               read_flag(member(read->answer, "is_admin"))};
}

ApiResult<DiscoverSignInStart> read_sign_in_start(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    DiscoverSignInStart s{read_text(member(*answer, "token")),
                          read_text(member(*answer, "authUrl"))};
    if (s.token.empty() || !s.auth_url.starts_with("https://"))
        return err(DiscoverApiError::bad_answer("no sign-in token or page"));
    return s;
}

ApiResult<DiscoverAuthStatus> read_auth_status(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    DiscoverAuthStatus s;
    s.authenticated = read_flag(member(*answer, "authenticated"));
    if (s.authenticated)
        s.steam_id = read_id(member(*answer, "steamId")).value_or(0);
    return s;
}

ApiResult<bool> read_permissions(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    return read_flag(member(*answer, "has_admin_permissions")) ||
           read_flag(member(*answer, "is_admin")) || read_flag(member(*answer, "is_super_user"));
}

ApiResult<std::vector<DiscoverList>> read_subscriptions(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    auto lists = required_array(*answer, "lists", "no lists");
    if (!lists)
        return err(std::move(lists).error());
    const auto& array = (*lists)->get_ref<const json::array_t&>();
    if (array.size() > max_lists)
        return err(too_many("lists", max_lists));
    std::vector<DiscoverList> out;
    for (const auto& e : array) {
        DiscoverList l;
        l.id = read_text(member(e, "list_id"));
        if (l.id.empty())
            continue;
        l.alias = read_text(member(e, "admin_alias"));
        l.name = read_text(member(e, "list_name"));
        l.owner_name = read_text(member(e, "creator_name"));
        l.subscribed = read_flag(member(e, "is_subscribed"));
        l.mine = read_flag(member(e, "is_owner"));
        out.push_back(std::move(l));
    }
    return out;
}

ApiResult<std::vector<std::int64_t>> read_list_entries(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<std::int64_t> ids;
    if (const auto* array = optional_array(*answer, "server_ids"))
        for (const auto& e : *array) {
            if (e.is_number_unsigned()) {
                if (const auto n = read_integer(&e))
                    ids.push_back(*n);
            } else if (e.is_number_integer()) {
                ids.push_back(e.get<std::int64_t>());
            }
        }
    return ids;
}

ApiResult<std::string> read_created_list(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    auto id = read_text(member(*answer, "list_id"));
    if (id.empty())
        return err(DiscoverApiError::bad_answer("no list ID"));
    return id;
}

ApiResult<std::optional<std::int64_t>> read_saved_listing(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    return read_integer(member(*answer, "id"));
}

ApiResult<std::vector<DiscoverApiEditor>> read_editors(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<DiscoverApiEditor> out;
    if (const auto* array = optional_array(*answer, "editors"))
        for (const auto& e : *array)
            if (const auto id = read_integer(member(e, "id")))
                out.push_back({*id, read_id(member(e, "steam_id")).value_or(0),
                               read_text(member(e, "name"))});
    return out;
}

ApiResult<std::vector<DiscoverApiGroup>> read_groups(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<DiscoverApiGroup> out;
    if (const auto* array = optional_array(*answer, "groups"))
        for (const auto& e : *array) {
            const auto id = read_integer(member(e, "id"));
            auto name = read_text(member(e, "group_name"));
            if (id && !name.empty())
                out.push_back(
                    {*id, std::move(name), read_integer(member(e, "server_count")).value_or(0)});
        }
    return out;
}

ApiResult<std::int64_t> read_created_group(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    const auto id = read_integer(member(*answer, "id"));
    if (!id)
        return err(DiscoverApiError::bad_answer("no group ID"));
    return *id;
}

ApiResult<std::vector<std::string>> read_languages(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<std::string> out;
    if (const auto* array = optional_array(*answer, "languages"))
        for (const auto& e : *array)
            if (e.is_string())
                out.emplace_back(
                    utf8_prefix(e.get_ref<const std::string&>(), db::max_outside_text_bytes));
    return out;
}

ApiResult<std::vector<DiscoverApiBlacklistEntry>> read_blacklist(std::string_view body) {
    auto answer = parse_answer(body);
    if (!answer)
        return err(std::move(answer).error());
    std::vector<DiscoverApiBlacklistEntry> out;
    if (const auto* array = optional_array(*answer, "blacklist"))
        for (const auto& e : *array)
            if (const auto id = read_integer(member(e, "id")))
                out.push_back({*id, read_text(member(e, "entity_type")),
                               read_text(member(e, "entity_value")),
                               read_text(member(e, "reason"))});
    return out;
}

nlohmann::json listing_draft_json(const DiscoverListingDraft& d, bool is_new) {
    const auto trimmed = [](const std::string& s) { return std::string(trim_unicode_space(s)); };
    const auto number_or_null = [](const auto& v) { return v ? json(*v) : json(nullptr); };
    json out = json::object();
    out["friendly_name"] = trimmed(d.name);
    const auto map = trimmed(d.map);
    out["map_name"] = map.empty() ? json(nullptr) : json(map);
    out["about_text"] = d.about;
    out["website_url"] = trimmed(d.website);
    out["discord_invite"] = trimmed(d.discord);
    out["server_type"] = listing_kind_text(d.kind);
    out["has_ai_encounters"] = d.ai;
    out["is_roleplay"] = d.roleplay;
    out["wipe_date"] = number_or_null(d.wipe_at);
    out["language"] = d.language;
    out["server_group_id"] = number_or_null(d.group_id);
    out["reboot_time_utc"] = d.reboot_utc_min
                                 ? json(static_cast<std::int64_t>(*d.reboot_utc_min) * 60000)
                                 : json(nullptr);
    out["reboot_interval_minutes"] = number_or_null(d.reboot_every_min);
    if (is_new) {
        out["server_ip"] = trimmed(d.address);
        out["server_port"] = d.port;
    }
    return out;
}

ApiResult<std::string> inflate_gzip(std::string_view bytes, std::size_t cap) {
    z_stream z{};
    // 16 + the largest window: a gzip wrapper, not zlib's own.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return err(DiscoverApiError::bad_answer("the export couldn't be inflated"));
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};
    const auto too_large = [&] {
        return err(DiscoverApiError::bad_answer(
            fmt::format("the export is larger than {} MiB inflated", cap >> 20)));
    };
    // A one-member stream ends with its size (modulo 4 GiB): room for that
    // is reserved at once, so the text isn't copied as it grows. Reserved
    // room is only touched as it is filled, and a wrong size only costs a
    // copy; the cap holds whatever it says.
    std::size_t room = 64u << 10;
    if (bytes.size() >= 18) {
        const auto* end_bytes = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size());
        const std::size_t told = std::size_t{end_bytes[-4]} | std::size_t{end_bytes[-3]} << 8 |
                                 std::size_t{end_bytes[-2]} << 16 |
                                 std::size_t{end_bytes[-1]} << 24;
        room = std::max(room, std::min(told, cap) + 1);
    }
    std::string out;
    out.reserve(std::min(room, cap + 1));
    std::size_t used = 0;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    for (;;) {
        if (used == out.size()) {
            if (used > cap)
                return too_large();
            out.resize(std::min(cap + 1, used + std::max<std::size_t>(used, 64u << 10)));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - used, 1u << 30));
        const uInt offered = z.avail_out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        used += offered - z.avail_out;
        if (used > cap)
            return too_large();
        if (rc == Z_STREAM_END) {
            if (z.avail_in == 0) {
                out.resize(used);
                return out;
            }
            // Another member of the same stream follows.
            if (inflateReset(&z) != Z_OK)
                return err(DiscoverApiError::bad_answer("the export couldn't be inflated"));
            continue;
        }
        if (rc == Z_OK)
            continue;
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            return err(DiscoverApiError::bad_answer("the export's gzip stream was cut short"));
        if (rc == Z_BUF_ERROR && used == out.size())
            continue; // no room was left: it grows above
        return err(DiscoverApiError::bad_answer(
            fmt::format("the export couldn't be inflated: {}", z.msg ? z.msg : zError(rc))));
    }
}

std::string refusal_message(std::string_view body) {
    std::string text;
    if (auto answer = parse_answer(body))
        text = read_text(member(*answer, "error"), body.size());
    if (text.empty()) {
        auto decoded = utf8_lossy(body);
        if (const auto lf = decoded.find('\n'); lf != std::string::npos)
            decoded.resize(lf);
        if (!decoded.empty() && decoded.back() == '\r')
            decoded.pop_back();
        text = std::move(decoded);
    }
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters < 200;) {
        char32_t cp = 0;
        const std::size_t n = std::max<std::size_t>(utf8_sequence_at(text, i, &cp), 1);
        if (!(cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))) {
            out.append(text, i, n);
            ++characters;
        }
        i += n;
    }
    return out;
}

} // namespace tarnik::discover
