/*
 * Asks the Workshop about the known mods in paced batches, stores the answers and passes them on,
 * and looks up a single collection on request. The check and the look-up use the same
 * WorkshopAccess and take its lock around their requests, so the two don't ask at the same time.
 * The pacing kept there outlives a run: the time of the last request, the failure count and a
 * pause carry over to the next check. Results go to WorkshopFacts only after the lock is released.
 */
#include "mods/src/workshop_check.hpp"
#include "rt/src/numbers.hpp"

#include "db/src/service.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace tarnik::mods {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

std::shared_ptr<spdlog::logger> workshop_check_log() {
    static auto l = log::get("tarnik_mods::workshop");
    return l;
}

// Waits until `deadline` unless `cancel` comes first; true when it came.
asio::awaitable<bool> cancelled_while_waiting(rt::Clock& clock, rt::Clock::TimePoint deadline,
                                              const rt::CancelToken& cancel) {
    // Tested before the deadline, so a cancelled caller gets true even when there is nothing left
    // to wait for.
    if (cancel.is_cancelled())
        co_return true;
    if (clock.now() >= deadline)
        co_return false;
    auto sleep = clock.sleep_until(deadline);
    auto stop = cancel.cancelled();
    // The first of the two to finish ends the wait and cancels the other; index 1 is the cancel
    // side.
    auto first = co_await (std::move(sleep) || std::move(stop));
    co_return first.index() == 1;
}

} // namespace

// Negative settings fall back to 300 seconds and small ones are raised to 60: -1 gives 300, 0
// gives 60, 5 gives 300.
std::chrono::seconds CheckInterval::from_minutes(std::int64_t minutes) {
    if (minutes < 0)
        return std::chrono::seconds(300);
    // Far beyond any sensible setting, and clear of overflow.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max() / 60;
    return std::max(std::chrono::seconds(std::min(minutes, most) * 60), std::chrono::seconds(60));
}

WorkshopInfo workshop_item_to_info(const db::WorkshopItem& row) {
    WorkshopInfo info;
    info.found = row.found;
    info.title = row.title;
    info.time_updated = row.time_updated;
    // A negative stored size can't be real and leaves file_size empty.
    if (row.file_size && *row.file_size >= 0)
        info.file_size = row.file_size;
    info.fetched_at = row.fetched_at;
    return info;
}

asio::awaitable<void> workshop_check(WorkshopAccess& workshop, WorkshopFacts& facts,
                                     const db::DatabaseService& db, const CheckInterval& interval,
                                     rt::CancelToken cancel) {
    auto ids = co_await facts.known_workshop_ids();
    // Sorting brings equal ids together, which unique needs; each id is then asked for and counted
    // once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::vector<PublishedFileDetails> kept;
    WorkshopReport report;
    report.ids = ids.size();
    {
        // Held through all batches, waits included, so a look-up started meanwhile waits until
        // this loop ends.
        auto held = co_await workshop.lock.acquire();
        auto& pacing = workshop.pacing;
        auto& clock = *workshop.clock;
        // Read anew on each run. A changed setting affects the next pause, not one already
        // running.
        pacing.pause = interval.get();
        for (std::size_t start = 0; start < ids.size(); start += workshop_batch_size) {
            if (cancel.is_cancelled())
                break;
            if (pacing.paused_until) {
                if (clock.now() < *pacing.paused_until) {
                    // Reported only when the pause stops the run before its first batch. A pause
                    // that begins during the run just ends the loop.
                    if (start == 0)
                        report.paused_until = pacing.paused_until;
                    break;
                }
                pacing.paused_until.reset();
            }
            if (pacing.last_request) {
                // Keeps request starts at least a second apart, across runs as well. With the last
                // one at 10.0 s and now 10.3 s, it waits until 11.0 s.
                const auto next = *pacing.last_request + std::chrono::seconds(1);
                if (co_await cancelled_while_waiting(clock, next, cancel))
                    break;
            }
            pacing.last_request = clock.now();

            const auto end = std::min(ids.size(), start + workshop_batch_size);
            std::vector<std::uint64_t> batch(ids.begin() + static_cast<std::ptrdiff_t>(start),
                                             ids.begin() + static_cast<std::ptrdiff_t>(end));
            auto asked = batch;
            auto token = cancel;
            auto answer = co_await workshop.api.fetch_published_file_details(std::move(asked),
                                                                             std::move(token));
            // Must come before the answer is looked at, or a cancelled request would count towards
            // a pause. Answers from earlier batches are still stored and reported.
            if (cancel.is_cancelled())
                break; // the request was dropped, not failed
            if (answer) {
                pacing.failures = 0;
                // An answer about an id this batch didn't ask for is dropped.
                const std::set<std::uint64_t> wanted(batch.begin(), batch.end());
                for (auto& d : *answer)
                    if (wanted.count(d.publishedfileid))
                        kept.push_back(std::move(d));
                continue;
            }
            const auto text = answer.error().display();
            workshop_check_log()->warn("Workshop check: {}", text);
            report.errors.push_back(text);
            // Counts failures in a row, since a success sets it back to 0. A failed batch isn't
            // asked again in this run; the loop moves on to the next one. Starting a pause clears
            // the count, so a full series is needed for another.
            if (++pacing.failures >= workshop_failures_to_pause) {
                pacing.paused_until = clock.now() + pacing.pause;
                pacing.failures = 0;
                workshop_check_log()->warn(
                    "Workshop check paused for {}s after {} failures",
                    std::chrono::duration_cast<std::chrono::seconds>(pacing.pause).count(),
                    workshop_failures_to_pause);
            }
        }
    }

    report.checked_at = workshop.clock->unix_ms();
    report.answers = kept.size();
    std::vector<db::WorkshopItem> rows;
    rows.reserve(kept.size());
    for (const auto& d : kept) {
        // The database id is signed 64-bit, so a larger one can't be stored. It still counts in
        // report.answers.
        if (d.publishedfileid > rt::i64_max)
            continue;
        db::WorkshopItem row;
        row.workshop_id = static_cast<std::int64_t>(d.publishedfileid);
        row.found = d.found;
        row.title = d.title;
        row.time_updated = d.time_updated;
        // A size too large for the signed column is left empty rather than wrapping to a negative
        // number.
        if (d.file_size && *d.file_size <= rt::i64_max)
            row.file_size = static_cast<std::int64_t>(*d.file_size);
        row.fetched_at = report.checked_at;
        rows.push_back(std::move(row));
    }
    if (!rows.empty()) {
        // The store takes over its argument, and the rows are needed again below.
        auto copy = rows;
        auto stored = co_await db::store_workshop_items(db, std::move(copy));
        if (!stored)
            workshop_check_log()->warn("couldn't store the Workshop answers: {}",
                                       stored.error().display());
    }
    // Reached also after a cancel, a failed store or a run without answers, so each run that gets
    // this far delivers its report.
    co_await facts.workshop_checked(std::move(rows), std::move(report));
}

// Asks for the collection's children first, then for the details of the children and the id
// itself. The lock is released between the two requests, so a check may run in between. An error
// in either one gives NoAnswer.
asio::awaitable<CollectionLookedUp> look_up_collection(std::uint64_t id, WorkshopAccess& workshop,
                                                       WorkshopFacts& facts) {
    CollectionLookedUp out;
    out.collection_id = id;
    CollectionResult children;
    {
        auto held = co_await workshop.lock.acquire();
        rt::CancelToken never; // a look-up runs to its answer or its time limit
        children = co_await workshop.api.fetch_collection_details(id, never);
    }
    if (!children) {
        out.kind = CollectionLookedUp::Kind::NoAnswer;
        out.error = children.error().display();
        co_return out;
    }
    std::vector<std::uint64_t> asked = children->value_or(std::vector<std::uint64_t>{});
    // The id's own details supply the title, and tell a single mod from an id that matches
    // nothing.
    asked.push_back(id);
    DetailsResult details;
    {
        auto held = co_await workshop.lock.acquire();
        auto ids = asked;
        rt::CancelToken never;
        details = co_await workshop.api.fetch_published_file_details(std::move(ids), never);
    }
    if (!details) {
        out.kind = CollectionLookedUp::Kind::NoAnswer;
        out.error = details.error().display();
        co_return out;
    }
    // Points into details, which must stay unchanged while the map is in use. For a repeated id
    // the first answer wins.
    std::map<std::uint64_t, const PublishedFileDetails*> answered;
    for (const auto& d : *details)
        answered.emplace(d.publishedfileid, &d);
    // Null both for an id without an answer and for one answered as not found.
    const auto found = [&](std::uint64_t which) -> const PublishedFileDetails* {
        auto it = answered.find(which);
        return it != answered.end() && it->second->found ? it->second : nullptr;
    };

    // Tests whether there is a list, not whether it has entries: an empty collection is still
    // Found, with no members.
    if (*children) {
        auto members = **children;
        auto member_ids = members;
        const auto known = co_await facts.member_facts(std::move(member_ids));
        out.kind = CollectionLookedUp::Kind::Found;
        if (const auto* self = found(id))
            out.title = self->title;
        for (std::size_t i = 0; i < members.size(); ++i) {
            CollectionMember m;
            m.workshop_id = members[i];
            const auto* d = found(members[i]);
            if (auto it = answered.find(members[i]); it != answered.end())
                m.file_size = it->second->file_size;
            // The facts are matched to members by position; the check covers a shorter list.
            if (i < known.size()) {
                m.installed = known[i].installed;
                m.outdated = known[i].outdated;
                // The locally known name is used only when the Workshop has no details for the
                // member; otherwise its title is set below.
                if (!d)
                    m.name = known[i].display_name;
            }
            if (d)
                m.name = d->title;
            out.members.push_back(std::move(m));
        }
        co_return out;
    }
    if (const auto* self = found(id)) {
        out.kind = CollectionLookedUp::Kind::SingleMod;
        out.title = self->title;
    } else {
        out.kind = CollectionLookedUp::Kind::NothingByThatId;
    }
    co_return out;
}

} // namespace tarnik::mods
