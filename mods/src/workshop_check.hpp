#pragma once
// Asking the Workshop about every mod the program knows of (the Workshop
// check: batches of 50, a second apart, paused for a check interval after
// three failures in a row, stored in the database), and looking up one
// Workshop collection for the Mods screen.
//
// Both work for the mods service through WorkshopFacts, the few facts and
// results they exchange with it, so that they stay apart from its state.

#include "db/src/mods.hpp"
#include "mods/src/workshop_api.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/semaphore.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace tarnik::mods {

// How many ids one details request asks about.
inline constexpr std::size_t workshop_batch_size = 50;
// Failures in a row that pause the Workshop check.
inline constexpr std::uint32_t workshop_failures_to_pause = 3;

// The installed-mods check interval: the Workshop check's pause after
// failures, and the period of the mods service's periodic task. Readable
// from any thread.
class CheckInterval {
public:
    explicit CheckInterval(std::chrono::seconds initial = std::chrono::seconds(300))
        : value_(initial) {}

    std::chrono::seconds get() const {
        std::shared_lock lk(mutex_);
        return value_;
    }
    // Never below a minute.
    void set(std::chrono::seconds v) {
        std::unique_lock lk(mutex_);
        value_ = std::max(v, std::chrono::seconds(60));
    }

    // The setting's minutes as an interval: 300 s for a negative value.
    static std::chrono::seconds from_minutes(std::int64_t minutes);

private:
    mutable std::shared_mutex mutex_;
    std::chrono::seconds value_;
};

// How the Workshop check spaces and suspends its requests; lives as long
// as the mods service.
struct WorkshopPacing {
    std::chrono::milliseconds pause{std::chrono::seconds(300)};
    std::optional<rt::Clock::TimePoint> paused_until;
    std::optional<rt::Clock::TimePoint> last_request;
    std::uint32_t failures = 0;
};

// The Workshop client and its pacing behind a lock of their own (apart from
// the mods service's state lock): every request of the check and the
// look-up is made holding it, so requests to Steam's Web API never overlap.
struct WorkshopAccess {
    WorkshopAccess(WorkshopApi api, std::shared_ptr<rt::Clock> clock)
        : api(std::move(api)), clock(std::move(clock)) {}

    rt::Semaphore lock{1};
    WorkshopApi api;
    WorkshopPacing pacing;
    std::shared_ptr<rt::Clock> clock;
};

// What the mods service keeps in memory per Workshop id.
struct WorkshopInfo {
    bool found = false;
    std::string title;
    std::optional<std::int64_t> time_updated;
    std::optional<std::int64_t> file_size;
    std::int64_t fetched_at = 0;
    bool operator==(const WorkshopInfo&) const = default;
};

WorkshopInfo workshop_item_to_info(const db::WorkshopItem& row);

// The summary of one Workshop check.
struct WorkshopReport {
    std::int64_t checked_at = 0; // Unix ms, also when no answer came
    std::size_t ids = 0;         // distinct ids collected, asked or not
    std::size_t answers = 0;     // answers kept
    std::size_t outdated = 0;    // installed mods out of date (the service counts them)
    std::vector<std::string> errors;
    // When the run was held back by a pause: when the pause ends.
    std::optional<rt::Clock::TimePoint> paused_until;
    bool operator==(const WorkshopReport&) const = default;
};

// What the collection look-up needs to know of one member.
struct MemberFacts {
    std::string display_name;
    bool installed = false;
    bool outdated = false;
};

// The mods service as the Workshop check and the collection look-up see it.
class WorkshopFacts {
public:
    virtual ~WorkshopFacts() = default;

    // Every installed mod's id, every saved server's mod ids and every
    // offline profile's Workshop ids (in any order, repeats allowed).
    virtual boost::asio::awaitable<std::vector<std::uint64_t>> known_workshop_ids() = 0;

    // The end of a check: the stored rows become the service's Workshop
    // information, `workshop_checked_at` is set when `rows` isn't empty, the
    // report (with its outdated count filled in) replaces the last one, and
    // the service publishes.
    virtual boost::asio::awaitable<void> workshop_checked(std::vector<db::WorkshopItem> rows,
                                                          WorkshopReport report) = 0;

    // The facts of a collection's members, in the order asked.
    virtual boost::asio::awaitable<std::vector<MemberFacts>>
    member_facts(std::vector<std::uint64_t> ids) = 0;
};

// One Workshop check. Cancelling stops asking; what was gathered is still
// stored and reported.
boost::asio::awaitable<void> workshop_check(WorkshopAccess& workshop, WorkshopFacts& facts,
                                            const db::DatabaseService& db,
                                            const CheckInterval& interval, rt::CancelToken cancel);

struct CollectionMember {
    std::uint64_t workshop_id = 0;
    std::string name;
    std::optional<std::uint64_t> file_size;
    bool installed = false;
    bool outdated = false;
    bool operator==(const CollectionMember&) const = default;
};

// The look-up's answer to the Mods screen.
struct CollectionLookedUp {
    enum class Kind {
        Found,     // id, title, members
        SingleMod, // title: the id names one mod
        NothingByThatId,
        NotAWorkshopLink, // the text gave no Workshop id; nothing was asked
        NoAnswer,         // error: the failure's display text
    };
    Kind kind = Kind::NothingByThatId;
    std::uint64_t collection_id = 0;
    std::string title;
    std::vector<CollectionMember> members;
    std::string error;
    bool operator==(const CollectionLookedUp&) const = default;
};

// Looks up the collection (or single mod) with that Workshop id. Stores
// nothing and leaves the check's pacing alone.
boost::asio::awaitable<CollectionLookedUp>
look_up_collection(std::uint64_t id, WorkshopAccess& workshop, WorkshopFacts& facts);

} // namespace tarnik::mods
