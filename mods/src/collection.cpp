/*
 * Turns typed text into a collection lookup, and keeps or forgets collections. Keeping and
 * forgetting change the database first and the index, under the service's lock, only once that
 * worked, so that a failed call leaves the index as it was. `touch_all` and `publish` follow each
 * index change.
 */
#include "mods/src/collection.hpp"
#include "rt/src/numbers.hpp"

#include "db/src/mod_store.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <charconv>
#include <limits>

namespace tarnik::mods {

namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& collection_log() {
    static const auto log = tarnik::log::get("tarnik_mods::collection");
    return log;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Zero, an empty text, a non-digit and a number beyond 64 bits all give nothing; leading zeros are
// accepted, so "007" is 7.
std::optional<std::uint64_t> parse_id(std::string_view digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit))
        return std::nullopt;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size() || v == 0)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<std::uint64_t> collection_id_from_input(std::string_view text) {
    const std::string_view t = trim_unicode_space(text);
    // Text of digits alone is settled here: one that is zero or too large gives nothing and isn't
    // tried as a link.
    if (!t.empty() && std::all_of(t.begin(), t.end(), is_digit))
        return parse_id(t);
    // Positions found in `lower` are used in `t` below, so the lowering has to keep the length of
    // the text.
    const std::string lower = to_lower_ascii(t);
    if (lower.find(steam_community_host) == std::string::npos)
        return std::nullopt;
    // The query key "id" itself: "appid=" or "publishedfileid=" don't count.
    for (std::size_t at = lower.find("id="); at != std::string::npos;
         at = lower.find("id=", at + 1)) {
        // In `?appid=221100&id=42` the first `id=` follows a `p` and is passed over, and the
        // second follows `&` and gives 42. The test for 0 comes first because `lower[at - 1]`
        // needs a character before it.
        if (at == 0 || (lower[at - 1] != '?' && lower[at - 1] != '&'))
            continue;
        std::size_t end = at + 3;
        while (end < t.size() && is_digit(t[end]))
            ++end;
        // The first real `id` key decides: `?id=42abc` gives 42, and `?id=abc` gives no digits and
        // so nothing, even if another key follows.
        return parse_id(t.substr(at + 3, end - at - 3));
    }
    return std::nullopt;
}

asio::awaitable<void> look_up_collection_task(std::string text, std::shared_ptr<ModsService> svc,
                                              TaskResultSink report) {
    CollectionLookedUp answer;
    const auto id = collection_id_from_input(text);
    if (!id) {
        answer.kind = CollectionLookedUp::Kind::NotAWorkshopLink;
    } else if (!svc->workshop) {
        answer.kind = CollectionLookedUp::Kind::NoAnswer;
        answer.error = "Steam's Web API isn't set up";
    } else {
        auto facts = workshop_facts(svc);
        auto asking = look_up_collection(*id, *svc->workshop, *facts);
        answer = co_await std::move(asking);
    }
    if (report)
        (void)report(std::move(answer));
}

asio::awaitable<void> keep_collection(FoundCollection found, std::shared_ptr<ModsService> svc,
                                      TaskResultSink report) {
    // The store takes signed ids, so 0 and anything above the signed maximum are refused before
    // any change; `report` isn't called then.
    if (found.workshop_id == 0 || found.workshop_id > rt::i64_max) {
        collection_log()->warn("the collection couldn't be kept: its id {} doesn't fit the store",
                               found.workshop_id);
        co_return;
    }
    std::vector<std::int64_t> members;
    // A member too large for the store is left out of its row, but stays in the index and in the
    // answer.
    for (auto m : found.members)
        if (m <= rt::i64_max)
            members.push_back(static_cast<std::int64_t>(m));
    auto stored =
        co_await db::store_mod_collection(svc->db, static_cast<std::int64_t>(found.workshop_id),
                                          found.title, std::move(members), svc->clock->unix_ms());
    if (!stored) {
        collection_log()->warn("the collection couldn't be kept: {}", stored.error().display());
        co_return;
    }
    CollectionKept kept;
    {
        auto held = co_await svc->lock.acquire();
        auto& s = svc->state;
        for (auto m : found.members)
            if (!s.index.installed.count(m))
                kept.to_download.push_back(m);
        // Copied before the statement below moves `found.members` away; the loop above needs the
        // list too.
        kept.members = found.members;
        s.index.collections[found.workshop_id] =
            KeptCollection{std::move(found.title), std::move(found.members)};
        svc->touch_all();
        svc->publish();
    }
    if (report)
        (void)report(std::move(kept));
}

asio::awaitable<void> forget_collection(std::string title, std::shared_ptr<ModsService> svc) {
    auto loaded = co_await db::load_mod_collections(svc->db);
    if (!loaded)
        co_return;
    std::optional<std::int64_t> id;
    // The title is the only key given, so of two collections with the same title the first one
    // loaded goes and the other stays.
    for (const auto& c : *loaded)
        if (c.title == title) {
            id = c.workshop_id;
            break;
        }
    if (!id)
        co_return;
    auto removed = co_await db::forget_mod_collection(svc->db, *id);
    if (!removed) {
        collection_log()->warn("the collection couldn't be forgotten: {}",
                               removed.error().display());
        co_return;
    }
    auto held = co_await svc->lock.acquire();
    // Index keys are unsigned, so a negative id would turn into a huge one, and `keep_collection`
    // never enters 0.
    if (*id > 0)
        svc->state.index.collections.erase(static_cast<std::uint64_t>(*id));
    svc->touch_all();
    svc->publish();
}

} // namespace tarnik::mods
