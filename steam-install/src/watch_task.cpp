/*
 * Keeps the published Steam status up to date from a single coroutine. About once a second it has
 * the disk read on the blocking pool and hands the result to a Watcher; in between it takes
 * notices that the Steam helper couldn't attach. Such a notice leaves a mark that overrules
 * signed-in readings for a while. The Watcher is local to the coroutine, so it needs no lock. The
 * loop ends on a stop, when all notice senders are gone, or when an observation fails.
 */
#include "steam-install/src/watch_task.hpp"

#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/local_time.hpp"
#include "steam-install/src/observe.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <fmt/format.h>

namespace tarnik::steam_install {

namespace {

using namespace boost::asio::experimental::awaitable_operators;
using std::chrono::seconds;

const std::shared_ptr<spdlog::logger>& watch_task_log() {
    static const auto log = tarnik::log::get("tarnik::steamwatch");
    return log;
}

// The helper's attach failure: while the same Steam process runs, for up to
// 30 seconds, a sign-in the logs show doesn't count.
struct AttachMark {
    std::int64_t time = 0;
    // Identifies the process together with started_at, because a pid can be reused.
    std::optional<std::uint32_t> pid;
    std::int64_t started_at = 0;
};

struct Watcher {
    std::optional<SteamState> current;
    std::int64_t since = 0;
    std::vector<LoginUser> accounts;
    std::optional<AttachMark> mark;

    // The only place that moves `since`. It is called when the login differs from the current one,
    // so `since` dates the last login change, not the last observation.
    void change(SteamState state, std::int64_t at) {
        watch_task_log()->warn("Steam: {} signal={}", state.login.display(),
                               log::debug_form(state.why));
        current = std::move(state);
        since = at;
    }

    // The mark is set even if nobody is signed in yet, so a sign-in that the next observations
    // show is held back too. Another notice replaces the mark and starts the 30 seconds afresh.
    void apply_notice(const std::string& message, std::int64_t now) {
        mark = AttachMark{now, current ? current->pid : std::nullopt,
                          current ? current->started_at : 0};
        if (current && current->login.kind == SteamLogin::Kind::SignedIn) {
            SteamState state = *current;
            state.login = SteamLogin::starting();
            state.unanswered = true;
            state.why = fmt::format(
                "the Steam helper couldn't attach ({}); the logs still say signed in", message);
            change(std::move(state), now);
        }
    }

    void apply_observation(SteamState state, std::int64_t at) {
        if (mark) {
            // Without a pid on either side, the two count as the same process.
            const bool same_process =
                state.pid == mark->pid && (!state.pid || state.started_at == mark->started_at);
            // Up to 29999 ms after the notice a sign-in is held back. At 30000, or with another
            // process, the mark goes and this same reading counts as it is.
            if (same_process && at - mark->time <= 29999) {
                if (state.login.kind == SteamLogin::Kind::SignedIn) {
                    state.why = fmt::format("the Steam helper couldn't attach at {}; {}",
                                            time_of_day(mark->time), state.why);
                    state.login = SteamLogin::starting();
                    state.unanswered = true;
                }
            } else {
                mark.reset();
            }
        }
        // With the same login only these fields are refreshed. why and since keep their values
        // from the last change, and nothing is logged.
        if (current && current->login == state.login) {
            current->pid = state.pid;
            current->started_at = state.started_at;
            current->unanswered = state.unanswered;
        } else {
            change(std::move(state), at);
        }
    }

    SteamStatus status() const { return status_of(current, since, accounts); }
};

} // namespace

boost::asio::awaitable<void> steam_watch_task(SteamWatchInputs in) {
    auto& clock = *in.clock;
    Watcher w;
    // Carries the log reading from one tick to the next, and is set exactly when there is an
    // installation.
    std::optional<SteamLogs> logs;
    if (in.install)
        logs = steam_logs_of(*in.install);

    auto next_tick = clock.now();
    bool last_was_tick = false;
    for (;;) {
        if (in.notices.all_senders_gone() || in.stop.is_cancelled())
            co_return;
        // Ticks and notices take turns when both are waiting.
        const bool tick_due = clock.now() >= next_tick;
        std::optional<SteamNotice> notice;
        // After a tick a waiting notice goes first, and after a notice a due tick does, so a
        // stream of notices can't hold up the observations.
        if (!tick_due || last_was_tick)
            notice = in.notices.try_receive();
        if (notice) {
            last_was_tick = false;
            w.apply_notice(notice->message, clock.local_now_ms());
            // Published before `applied` is sent, so whoever waits for that finds the notice
            // already reflected in the status.
            in.status.send_if_changed(w.status());
            notice->applied.send(Unit{});
            continue;
        }
        if (tick_due) {
            last_was_tick = true;
            next_tick += seconds(1);
            // If the tick due at 10 s runs at 12.5 s, the next would be 11 s, already past, so it
            // is set to 13.5 s.
            if (auto now = clock.now(); next_tick <= now)
                next_tick = now + seconds(1); // a slow tick delays the next, no burst
            if (in.install) {
                const std::int64_t now_ms = clock.local_now_ms();
                // The logs move into the work and come back with the result. Until they are put
                // back below, *logs must not be used; the failure path returns without touching
                // it.
                auto work = [install = *in.install, proc = in.proc, l = std::move(*logs),
                             now_ms]() mutable {
                    return observe(install, proc, std::move(l), now_ms);
                };
                auto observed = co_await rt::spawn_blocking(std::move(work));
                if (!observed) {
                    watch_task_log()->error("the Steam watcher stopped: an observation failed");
                    co_return;
                }
                logs = std::move(observed->logs);
                w.accounts = std::move(observed->accounts);
                w.apply_observation(std::move(observed->state), observed->time);
            }
            // Also runs without an installation, where the status stays unknown.
            in.status.send_if_changed(w.status());
            continue;
        }
        auto ready = in.notices.ready();
        auto sleep = clock.sleep_until(next_tick);
        auto stopped = in.stop.cancelled();
        // Which of the three woke it doesn't matter: the top of the loop checks stop, tick and
        // notices again.
        co_await (std::move(ready) || std::move(sleep) || std::move(stopped));
    }
}

} // namespace tarnik::steam_install
