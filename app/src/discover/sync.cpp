/*
 * Brings the stored directory up to date and hands back what is stored afterwards. `discover_sync`
 * races `run_sync`, wrapped by `reported`, against the abort token. `run_sync` gathers the export
 * and the user's own listings in one local vector, writes it together with the lists and the fetch
 * state, then reads the cache back for the report. A failed version check, export download or
 * database call ends the run with `SyncFailed`, while a failed request for the user's own data
 * costs just that part.
 */
#include "app/src/discover/sync.hpp"

#include "app/src/discover/cached_listing.hpp"
#include "discover/src/client.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <unordered_map>

namespace tarnik::app {

namespace {

using namespace boost::asio::experimental::awaitable_operators;
using discover::DiscoverApiError;
namespace op = discover::op;

// The static holds the logger from the first call on, so `log::get` runs once and later calls
// return the same handle.
const std::shared_ptr<spdlog::logger>& sync_log() {
    static const auto cached = log::get("tarnik::discover::net");
    return cached;
}

// Wraps a database failure as a directory error, because `SyncFailed` carries just that one error
// type.
SyncFailed not_kept(const db::DbError& e) {
    return SyncFailed{DiscoverApiError::not_kept(e.display())};
}

// Runs the requests one after another, since later steps build on earlier answers: a refused
// sign-in skips two requests, and the comparison of versions decides how the listings are stored.
boost::asio::awaitable<DiscoverSyncReport> run_sync(DiscoverSyncInput in) {
    const auto& client = *in.client;
    const auto& abort = in.abort;

    // 1. Has the export changed since the cached one?
    auto check_call = discover::call_as(client, op::ExportCheck{}, abort);
    auto check = co_await std::move(check_call);
    if (!check)
        co_return SyncFailed{std::move(check).error()};
    const auto new_version = std::move(check->version);
    // Both versions must be present and equal. A known version "7" answered by no version at all
    // counts as changed, so the export is downloaded.
    const bool unchanged = in.known_version && new_version && *in.known_version == *new_version;

    // 2. The whole export, when it has.
    std::vector<db::DiscoverListing> listings;
    if (!unchanged) {
        discover::DiscoverRequest full_request(op::ExportFull{});
        auto full_call = client.call(std::move(full_request), abort);
        auto full = co_await std::move(full_call);
        if (!full)
            co_return SyncFailed{std::move(full).error()};
        // `client.call` answers with a variant, and `get_if` gives null when it holds something
        // other than a list of listings.
        auto* list = std::get_if<std::vector<discover::DiscoverListing>>(&*full);
        if (!list)
            co_return SyncFailed{DiscoverApiError::bad_answer("the export wasn't a list")};
        listings = cached_listings(std::move(*list));
    }

    // 3 to 6. What the directory knows of the user.
    std::optional<bool> admin;
    // Kept apart from other failures: a refusal skips the remaining user requests and sets the
    // right to false, whereas another error leaves what isn't known as none.
    bool sign_in_refused = false;
    std::optional<std::vector<db::DiscoverList>> lists;
    if (in.auth) {
        auto own_call = discover::call_as(client, op::OwnListings{*in.auth}, abort);
        auto own = co_await std::move(own_call);
        if (own) {
            admin = own->is_admin;
            // With an unchanged export `listings` is still empty here, so the merge simply appends
            // the own ones and they alone are written.
            merge_own_listings(listings, cached_listings(std::move(own->listings)));
        } else if (own.error().is(DiscoverApiError::Kind::SignInRefused)) {
            sign_in_refused = true;
        } else {
            sync_log()->info("Discover's own listings couldn't be fetched: {}",
                             own.error().display());
        }
    }
    // A refused token isn't tried again. After another kind of failure the two requests still go
    // out, as each can succeed by itself.
    if (in.auth && !sign_in_refused) {
        auto rights_call = discover::call_as(client, op::CheckPermissions{*in.auth}, abort);
        auto rights = co_await std::move(rights_call);
        // Either answer is enough for the right: true from the own listings stays true when this
        // one says false. If this request fails, the earlier value stands, or none if there was
        // none.
        if (!rights)
            sync_log()->info("Discover's admin rights couldn't be read: {}",
                             rights.error().display());
        else
            admin = rights->admin || admin.value_or(false);

        auto lists_call = discover::call_as(client, op::MyLists{*in.auth}, abort);
        auto mine = co_await std::move(lists_call);
        if (!mine)
            sync_log()->info("Discover's lists couldn't be fetched: {}", mine.error().display());
        else
            lists = std::move(*mine);
    }
    if (sign_in_refused)
        admin = false;

    // 7 and 8. Keep them: a changed export replaces the whole cache, an
    // unchanged one only takes the own listings over the cached ones.
    const std::size_t given = listings.size();
    auto store_call = db::store_discover_listings(in.database, std::move(listings), !unchanged);
    auto stored = co_await std::move(store_call);
    if (!stored)
        co_return not_kept(stored.error());
    // None leaves the cached lists alone, while a fetched but empty set still goes through and
    // replaces them. They are passed without a move because the report needs them too.
    if (lists) {
        auto replace_call = db::replace_discover_lists(in.database, *lists);
        auto replaced = co_await std::move(replace_call);
        if (!replaced)
            co_return not_kept(replaced.error());
    }

    // 9. Only the columns a fetch owns: a sign-in saved meanwhile stays.
    db::DiscoverFetched fetched{new_version, db::now_unix_ms(), admin};
    auto save_call = db::save_discover_fetch(in.database, std::move(fetched));
    auto state = co_await std::move(save_call);
    if (!state)
        co_return not_kept(state.error());

    // 10. The cache as it now stands.
    auto result = std::make_unique<DiscoverSyncResult>();
    auto listings_call = db::load_discover_listings(in.database);
    auto kept = co_await std::move(listings_call);
    if (!kept)
        co_return not_kept(kept.error());
    auto addresses_call = db::load_discover_addresses(in.database);
    auto addresses = co_await std::move(addresses_call);
    if (!addresses)
        co_return not_kept(addresses.error());
    sync_log()->debug("Discover's list is kept: {} listings written, {} removed, {} cached{}",
                      given, stored->removed, kept->size(), unchanged ? " (export unchanged)" : "");
    result->state = std::move(*state);
    result->listings = std::move(*kept);
    result->addresses = std::move(*addresses);
    result->lists = std::move(lists);
    result->sign_in_refused = sign_in_refused;
    result->admin = admin;
    co_return SyncDone{std::move(result)};
}

// The report as an optional: raced with `||`, a variant result would be
// flattened into the race's own variant.
boost::asio::awaitable<std::optional<DiscoverSyncReport>> reported(DiscoverSyncInput in) {
    auto sync = run_sync(std::move(in));
    auto report = co_await std::move(sync);
    co_return std::optional<DiscoverSyncReport>(std::move(report));
}

} // namespace

// Looks up places by id in a map, so the cost grows with the sum of both sizes, not their product.
// The map holds indices, which stay valid when `push_back` reallocates the vector.
void merge_own_listings(std::vector<db::DiscoverListing>& listings,
                        std::vector<db::DiscoverListing> own) {
    std::unordered_map<std::int64_t, std::size_t> at;
    at.reserve(listings.size() + own.size());
    for (std::size_t i = 0; i < listings.size(); ++i)
        at.emplace(listings[i].id, i);
    for (auto& mine : own) {
        const auto it = at.find(mine.id);
        if (it == at.end()) {
            // The added listing is entered too, so a second own one with the same id merges into
            // it and adds no duplicate.
            at.emplace(mine.id, listings.size());
            listings.push_back(std::move(mine));
            continue;
        }
        // Gaps in `mine` are filled from `old` first, because the assignment at the end overwrites
        // the whole entry. An own listing with no country and 0 days offline, over one with "DE"
        // and 3, ends with "DE" and 3.
        auto& old = listings[it->second];
        if (mine.country.empty())
            mine.country = std::move(old.country);
        if (!mine.query_port)
            mine.query_port = old.query_port;
        if (mine.mods.empty())
            mine.mods = std::move(old.mods);
        if (!mine.answered_at)
            mine.answered_at = old.answered_at;
        mine.offline_days = std::max(mine.offline_days, old.offline_days);
        old = std::move(mine);
    }
}

boost::asio::awaitable<std::optional<DiscoverSyncReport>> discover_sync(DiscoverSyncInput input) {
    // A token of this frame's own: the race's wait on it outlives `input`.
    const rt::CancelToken abort = input.abort;
    // An abort that came before the start sends no request and writes nothing.
    if (abort.is_cancelled())
        co_return std::nullopt;
    auto stop = abort.cancelled();
    auto sync = reported(std::move(input));
    // The side that ends first cancels the other. The operands' order fixes the index read below:
    // 0 is the report, 1 the token.
    auto race = std::move(sync) || std::move(stop);
    auto first = co_await std::move(race);
    if (first.index() == 1)
        co_return std::nullopt;
    co_return std::move(std::get<0>(first));
}

} // namespace tarnik::app
