/*
 * Turns a watcher's final status into stored records and a verdict for the caller. A status that
 * never reached the session's end stops the work before the first write. Otherwise one reading of
 * the watch outcome decides the trouble mark, the stored outcome and the returned verdict, so the
 * three agree. The writes run one after another, and their results don't change the verdict.
 */
#include "launch/src/session_record.hpp"

#include "db/src/service.hpp"
#include "launch/src/fixbugs.hpp"
#include "rt/src/log.hpp"

#include <spdlog/logger.h>

#include <limits>

namespace tarnik::launch {

namespace {

const std::shared_ptr<spdlog::logger>& session_record_log() {
    static const auto log = tarnik::log::get("tarnik::launcher");
    return log;
}

// An absent trouble reads as Normal, so this may only be asked about a session whose end was seen.
db::SessionOutcome outcome_of(std::optional<db::LaunchTrouble> trouble) {
    if (!trouble)
        return db::SessionOutcome::Normal;
    return *trouble == db::LaunchTrouble::Crashed ? db::SessionOutcome::Crashed
                                                  : db::SessionOutcome::DidNotStart;
}

} // namespace

// The division drops part seconds: a start at 1000 ms and an end at 62999 ms give 61999 / 1000 =
// 61. An end before the start gives no value, while equal times give 0, which is a value. The cap
// comes before the cast, which would otherwise wrap a longer span to a small number.
std::optional<std::uint32_t> play_time_seconds(const WatchStatus& s) {
    if (s.phase != WatchPhase::SessionEnded || !s.started_at || !s.window_seen_at ||
        s.ended_at < *s.started_at)
        return std::nullopt;
    auto seconds = (s.ended_at - *s.started_at) / 1000;
    constexpr auto most = std::numeric_limits<std::uint32_t>::max();
    return seconds > most ? most : static_cast<std::uint32_t>(seconds);
}

std::optional<db::LaunchTrouble> trouble_of(const WatchOutcome& outcome) {
    switch (outcome.kind) {
    case WatchOutcome::Kind::Crashed:
        return db::LaunchTrouble::Crashed;
    case WatchOutcome::Kind::DidNotStart:
        return db::LaunchTrouble::DidNotStart;
    case WatchOutcome::Kind::Exited:
        break;
    }
    return std::nullopt;
}

boost::asio::awaitable<SessionVerdict> record_session_end(const db::DatabaseService& db,
                                                          SessionFacts facts,
                                                          std::optional<WatchStatus> final) {
    if (!final || final->phase != WatchPhase::SessionEnded) {
        // A session that wasn't followed to its end is not "normal": the
        // records stay as they were, and so does the mark that asks the
        // next launch to clear caches.
        session_record_log()->warn(
            "the DayZ session wasn't followed to its end: nothing is recorded of it, "
            "and the last session's trouble stays as it was");
        co_return SessionVerdict::Unknown;
    }

    const auto seconds = play_time_seconds(*final);
    // This tests that a play time exists, not that it is above zero, so a session of 0 seconds is
    // still stored.
    if (seconds && facts.server_id && facts.account_id) {
        const auto now = now_unix_ms();
        auto stored =
            co_await db::record_play_time(db, *facts.server_id, *facts.account_id, now, *seconds);
        if (!stored)
            session_record_log()->warn("the session's play time couldn't be stored: {}",
                                       stored.error().display());
    }

    const auto trouble = trouble_of(final->outcome);
    // Called for an untroubled session too, with an empty value.
    co_await remember_launch_trouble(db, trouble);

    db::LastSession last;
    last.server_name = facts.name;
    // The hand-off's time, not the start seen by the watcher that play time counts from, so the
    // stored start and end can span more than the stored play time.
    last.started_at = facts.started_at;
    last.ended_at = final->ended_at;
    last.outcome = outcome_of(trouble);
    if (facts.profile_folder)
        last.profile_path = facts.profile_folder->string();
    if (final->crash_dump)
        last.crash_dump = final->crash_dump->string();
    auto recorded = co_await db::record_last_session(db, std::move(last));
    if (!recorded)
        session_record_log()->warn("the last session couldn't be recorded: {}",
                                   recorded.error().display());

    if (!trouble)
        co_return SessionVerdict::Played;
    co_return *trouble == db::LaunchTrouble::Crashed ? SessionVerdict::Crashed
                                                     : SessionVerdict::DidNotStart;
}

} // namespace tarnik::launch
