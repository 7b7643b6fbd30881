/*
 * Takes a caller from whatever state Steam is in to a signed-in status, or to a SteamWaitEnd that
 * says why the wait ended. It returns at once if an account is signed in, and otherwise starts
 * Steam at most once if it isn't running. Then it loops: read the latest status, decide, report,
 * and sleep until something changes. Only the published status ends the wait with success; a start
 * that worked merely moves the point from which the time limit counts.
 */
#include "steam-install/src/wait.hpp"

#include "rt/src/log.hpp"
#include "steam-install/src/start.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <algorithm>
#include <limits>

namespace tarnik::steam_install {

namespace {

using namespace boost::asio::experimental::awaitable_operators;
using std::chrono::duration_cast;
using std::chrono::seconds;

const std::shared_ptr<spdlog::logger>& wait_log() {
    static const auto log = tarnik::log::get("tarnik::launcher::steamwait");
    return log;
}

SteamWaitEnd end_of(SteamWaitEnd::Kind kind, std::string text = {}, std::int64_t since = 0) {
    return SteamWaitEnd{kind, std::move(text), since};
}

// Rounds down and never goes below zero: 1900 ms gives 1, and a `to` before `from` gives 0.
std::int64_t whole_seconds(SteamClock::TimePoint from, SteamClock::TimePoint to) {
    return std::max<std::int64_t>(0, duration_cast<seconds>(to - from).count());
}

// If the user was shown the sign-out of time 5000, a status since 5000 is old and one since 9000
// is new. With nothing shown yet, any known status is new.
bool is_new_sign_out(const SteamStatus& s, const ReportedSignOut& reported) {
    return s.known != reported.known || (s.known && reported.known && s.since != reported.since);
}

} // namespace

boost::asio::awaitable<Result<SteamStatus, SteamWaitEnd>>
wait_for_steam_window(SteamWaitInputs in) {
    using Kind = SteamLogin::Kind;
    auto& clock = *in.clock;
    SteamStatus status = in.status.borrow();
    if (status.signed_in)
        co_return status;

    const auto wait_start = clock.now();
    // Tells "not up yet" from "closed": NotRunning ends the wait only after Steam has been seen
    // running, so a slow start isn't taken for a close.
    bool seen_running = status.running;
    std::optional<SteamClock::TimePoint> started_at;
    bool start_failed = false;

    if (!status.running) {
        if (!in.may_start) {
            wait_log()->info("Steam isn't running and {} may not start it: asking the user",
                             in.caller);
            co_return err(end_of(SteamWaitEnd::Kind::AskUser));
        }
        // Copies, because in.caller is still needed for the log lines after these are moved away.
        auto install = in.install;
        auto caller = in.caller;
        // Not a conditional with a co_await on each side: see HACKING.md.
        Result<void, std::string> started;
        if (in.start)
            started = co_await in.start(std::move(install), std::move(caller));
        else
            started = co_await start_steam_for(std::move(install), std::move(caller));
        if (started) {
            // The limit counts from the end of the start, so the time spent starting Steam isn't
            // charged against it.
            started_at = clock.now();
        } else if (!in.no_limit) {
            co_return err(end_of(SteamWaitEnd::Kind::StartFailed, started.error()));
        } else {
            wait_log()->warn("Steam couldn't be started for {}: {}", in.caller, started.error());
            // Reached only with no_limit. The loop then keeps following the status, in case Steam
            // comes up some other way, but no longer reports seconds waited.
            start_failed = true;
        }
    }

    for (;;) {
        status = in.status.borrow();
        const auto now = clock.now();
        const auto waited = whole_seconds(started_at.value_or(wait_start), now);
        // At 119 seconds the wait still reports, at 120 it times out. With no_limit it carries on
        // past that without reporting a wait for Steam.
        const bool limit_passed = start_failed || waited >= 120;
        const auto kind = status.login.kind;

        if (kind == Kind::SignedIn) {
            wait_log()->info("Steam is signed in; {} carries on waited_s={}", in.caller,
                             whole_seconds(wait_start, now));
            co_return status;
        }
        // A sign-out the user has already been shown falls through to the next branch and is
        // waited out like any other sign-in.
        if (kind == Kind::NeedsSignIn && status.login.reason == logged_in_elsewhere &&
            is_new_sign_out(status, in.reported)) {
            wait_log()->info("Steam signed this PC out: the account is playing on another PC; {} "
                             "asks the user",
                             in.caller);
            co_return err(
                end_of(SteamWaitEnd::Kind::PlayingElsewhere, {}, status.known ? status.since : 0));
        }
        if (kind == Kind::NeedsSignIn || kind == Kind::SigningIn) {
            // No limit while Steam waits for the user to sign in.
            if (in.report)
                in.report->waiting_for_sign_in();
        } else if (kind == Kind::NotRunning && seen_running) {
            wait_log()->warn("Steam was closed while {} waited for it: asking the user, not "
                             "starting it again",
                             in.caller);
            co_return err(end_of(SteamWaitEnd::Kind::AskUser));
        } else if (!limit_passed) {
            const auto waited_s = static_cast<std::int32_t>(
                std::min<std::int64_t>(waited, std::numeric_limits<std::int32_t>::max()));
            if (in.report && status.not_answering)
                in.report->waiting_for_answer(waited_s);
            else if (in.report)
                in.report->waiting_for_steam(waited_s);
        } else if (!in.no_limit) {
            wait_log()->warn("Steam's window didn't appear within 2 minutes");
            co_return err(end_of(SteamWaitEnd::Kind::TimedOut));
        }

        if (status.running)
            seen_running = true;
        auto changed = in.status.changed();
        // Wakes the loop at least once a second, so the reported seconds and the limit advance
        // even when the status stays the same.
        auto sleep = clock.sleep_until(now + seconds(1));
        auto cancelled = in.cancel.cancelled();
        // The first to finish wins and the others are cancelled. The index follows the order here:
        // 0 changed, 1 sleep, 2 cancelled.
        auto woke = co_await (std::move(changed) || std::move(sleep) || std::move(cancelled));
        // The token is asked as well, since a cancel can arrive while one of the other two wins.
        if (woke.index() == 2 || in.cancel.is_cancelled())
            co_return err(end_of(SteamWaitEnd::Kind::Cancelled));
        if (woke.index() == 0 && !std::get<0>(woke))
            co_return err(end_of(SteamWaitEnd::Kind::Cancelled)); // the watcher has gone
    }
}

} // namespace tarnik::steam_install
