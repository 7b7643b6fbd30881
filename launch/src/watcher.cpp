/*
 * Polls DayZ's processes until the session is settled, then judges how it went. dayz_watcher owns
 * the loop and two records: a WatchState, which watch_step advances, and a WatchStatus, which it
 * publishes. Each round passes the process list and the elapsed time to watch_step, whose events
 * are turned into epoch times in the status. A DayzGone or StartTimedOut event leads on to the
 * crash dump search and then to watch_outcome, which reads the state as the last step left it.
 * ListLost and a cancelled stop token skip both and return the status as it stands.
 */
#include "launch/src/watcher.hpp"

#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <spdlog/logger.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include <time.h>

namespace tarnik::launch {

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& watcher_log() {
    static const auto log = tarnik::log::get("tarnik_launch::watcher");
    return log;
}

constexpr std::int64_t max_ms = std::numeric_limits<std::int64_t>::max();

// Places a time since the watcher began on the wall clock. The sum is checked before it is made,
// because signed overflow is undefined: a result that would not fit becomes max_ms, and a negative
// elapsed time counts as 0.
std::int64_t epoch_at(std::int64_t handed_off_at, milliseconds elapsed) {
    auto add = elapsed.count() < 0 ? 0 : elapsed.count();
    return handed_off_at > max_ms - add ? max_ms : handed_off_at + add;
}

milliseconds non_negative(milliseconds d) {
    return d.count() < 0 ? milliseconds(0) : d;
}

// The extension comes with its dot, which is erased before the comparison. A file called just
// ".dmp" has no extension by the filesystem library's rules and is passed over.
bool is_dump_extension(const fs::path& name) {
    auto ext = name.extension().native();
    if (ext.empty())
        return false;
    ext.erase(0, 1);
    return is_valid_utf8(ext) && (iequals_ascii(ext, "mdmp") || iequals_ascii(ext, "dmp"));
}

// file_clock may count from an epoch of its own, so the time is converted to the system clock
// first. Without that it could not be compared with the Unix nanoseconds of file_time_now_ns().
std::int64_t mtime_ns(const fs::file_time_type& t) {
    auto since = std::chrono::file_clock::to_sys(t).time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

} // namespace

std::string debug_form(const WatchOutcome& o) {
    switch (o.kind) {
    case WatchOutcome::Kind::Exited:
        return "Exited";
    case WatchOutcome::Kind::Crashed:
        return log::debug_struct("Crashed", {{"quit_early", o.quit_early ? "true" : "false"}});
    case WatchOutcome::Kind::DidNotStart:
        return o.reason == DidNotStartReason::TimedOut ? "DidNotStart(TimedOut)"
                                                       : "DidNotStart(QuitBeforeWindow)";
    }
    return "Exited";
}

// Works on its arguments alone, with no clock and no I/O, so a session can be replayed with
// made-up times. At most one final event is given, as the last one, and after it every further
// call returns nothing.
std::vector<WatchEvent> watch_step(WatchState& s, milliseconds t,
                                   const Result<GameProcesses, std::string>& list) {
    using Kind = WatchEvent::Kind;
    std::vector<WatchEvent> events;
    if (s.finished)
        return events;
    if (!list) {
        if (!s.list_failing_since) {
            // Only the first failure of a run sets the time and gives an event. Later ones leave
            // it alone, so the failure limit is measured from the start of the run and the log
            // gets one warning.
            s.list_failing_since = t;
            events.push_back({Kind::ListFailed, t, list.error()});
        }
    } else {
        if (s.list_failing_since) {
            s.list_failing_since.reset();
            events.push_back({Kind::ListRecovered, t, {}});
        }
        bool any_new = false, game_new = false;
        for (const auto& p : *list) {
            // A process that was there before the start counts neither as DayZ starting nor as
            // DayZ still running.
            if (std::find(s.pids_before.begin(), s.pids_before.end(), p.pid) != s.pids_before.end())
                continue;
            any_new = true;
            game_new = game_new || p.is_game;
        }
        if (any_new) {
            // Renewed at every sighting, so DayZ processes that come back within the grace period
            // carry the same session on. A failed list leaves it unchanged.
            s.last_seen_at = t;
            if (!s.started_at) {
                s.started_at = t;
                events.push_back({Kind::DayzSeen, t, {}});
            }
            if (!s.window_seen_at && game_new) {
                s.window_seen_at = t;
                events.push_back({Kind::WindowSeen, t, {}});
            }
        } else if (s.last_seen_at && non_negative(t - *s.last_seen_at) >= s.timings.end_grace) {
            // The event carries the last sighting, not the time of this poll, so the grace period
            // isn't counted as play. With the default timings, DayZ last seen at 40,000 ms is
            // still waited for at 54,000 (14,000 gone) and declared gone at 56,000, with 40,000 as
            // the end.
            s.finished = true;
            events.push_back({Kind::DayzGone, *s.last_seen_at, {}});
            return events;
        }
    }
    // Checked after a failed list too. With the defaults, a list that fails from the beginning
    // therefore ends in StartTimedOut at 300 s, before the 600 s failure limit; ListLost is then
    // left for sessions whose window was seen.
    if (!s.window_seen_at && t >= s.timings.start_timeout) {
        s.finished = true;
        events.push_back({Kind::StartTimedOut, t, {}});
        return events;
    }
    if (s.list_failing_since &&
        non_negative(t - *s.list_failing_since) >= s.timings.list_failure_limit) {
        s.finished = true;
        events.push_back({Kind::ListLost, t, {}});
    }
    return events;
}

// The order of the checks matters: without a window the session did not start, even if a crash
// dump was found.
WatchOutcome watch_outcome(const WatchState& s, const WatchEvent& final, bool crash_dump_found) {
    if (final.kind == WatchEvent::Kind::StartTimedOut)
        return WatchOutcome::did_not_start(DidNotStartReason::TimedOut);
    if (!s.window_seen_at)
        return WatchOutcome::did_not_start(DidNotStartReason::QuitBeforeWindow);
    // Play is measured from the window to the last sighting. A window at 20,000 ms and a last
    // sighting at 75,000 give 55,000, under the default 60,000, so the session counts as crashed
    // even with no dump. Exactly 60,000 is not early.
    auto ran = non_negative(s.last_seen_at.value_or(*s.window_seen_at) - *s.window_seen_at);
    bool quit_early = ran < s.timings.quit_early_limit;
    if (crash_dump_found || quit_early)
        return WatchOutcome::crashed(quit_early);
    return WatchOutcome::exited();
}

Result<std::optional<fs::path>, std::string> find_crash_dump(const fs::path& folder,
                                                             std::int64_t since) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return err(ec.message());
    std::optional<fs::path> newest;
    std::int64_t newest_at = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return err(ec.message());
        if (!is_dump_extension(it->path().filename()))
            continue;
        std::error_code mec;
        auto status = fs::status(it->path(), mec);
        if (mec || !fs::is_regular_file(status))
            continue;
        auto modified = fs::last_write_time(it->path(), mec);
        if (mec)
            continue;
        auto at = mtime_ns(modified);
        if (at < since)
            continue;
        // The first match is taken whatever its time, since newest_at starts at 0 and is no real
        // time yet. Of two dumps with equal times the one listed first stays.
        if (!newest || at > newest_at) {
            newest = folder / it->path().filename();
            newest_at = at;
        }
    }
    // A failed increment turns the iterator into the end iterator, which leaves the loop as if the
    // folder were finished. Only this check tells the two apart.
    if (ec)
        return err(ec.message());
    return newest;
}

std::int64_t now_unix_ms() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms < 0 ? 0 : ms;
}

std::int64_t file_time_now_ns() {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0 || now.tv_sec < 0)
        return 0;
    constexpr std::int64_t ns_per_s = 1'000'000'000;
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // Tested by division, because the multiplication below could overflow before a check on its
    // result.
    if (now.tv_sec > (largest - now.tv_nsec) / ns_per_s)
        return largest;
    return std::int64_t(now.tv_sec) * ns_per_s + now.tv_nsec;
}

asio::awaitable<WatchStatus> dayz_watcher(WatcherInputs in, rt::WatchSender<WatchStatus> status) {
    // Elapsed time comes from the steady clock, so setting the wall clock during a session doesn't
    // stretch or shorten any of the limits.
    const auto began = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - began);
    };
    WatchState state;
    state.pids_before = std::move(in.pids_before);
    state.timings = in.timings;
    WatchStatus current;
    current.handed_off_at = in.handed_off_at;
    status.send(current);

    asio::steady_timer tick(co_await asio::this_coro::executor);
    // Starting at the present time makes the first poll happen at once instead of one interval
    // later.
    auto next_tick = std::chrono::steady_clock::now();
    std::optional<WatchEvent> final;
    while (!final) {
        using namespace asio::experimental::awaitable_operators;
        tick.expires_at(next_tick);
        auto ticked = tick.async_wait(asio::use_awaitable);
        auto stopped = in.stop.cancelled();
        // Whichever finishes first cancels the other. Index 1 is the stop token, so the watcher
        // also wakes in the middle of an interval.
        auto woke = co_await (std::move(ticked) || std::move(stopped));
        if (woke.index() == 1) {
            watcher_log()->info("the program is ending: DayZ goes on running, no longer followed");
            co_return current;
        }
        // The path is copied each round because the call takes it by move, and the next round
        // needs it again.
        auto proc = in.proc;
        auto list = co_await list_game_processes(std::move(proc));
        auto t = elapsed();
        // A late tick delays the next ones by a whole interval instead of
        // firing a burst.
        next_tick =
            std::max(next_tick + in.timings.poll_interval, std::chrono::steady_clock::now());
        for (auto& e : watch_step(state, t, list)) {
            switch (e.kind) {
            case WatchEvent::Kind::DayzSeen:
                watcher_log()->info("DayZ started {} ms after the hand-off", e.at.count());
                current.started_at = epoch_at(in.handed_off_at, e.at);
                current.phase = std::max(current.phase, WatchPhase::DayzStarted);
                break;
            case WatchEvent::Kind::WindowSeen:
                watcher_log()->info("DayZ is running: its window was seen {} ms after the hand-off",
                                    e.at.count());
                current.window_seen_at = epoch_at(in.handed_off_at, e.at);
                current.phase = WatchPhase::DayzRunning;
                break;
            case WatchEvent::Kind::ListFailed:
                watcher_log()->warn("couldn't read the process list: {}", e.text);
                break;
            case WatchEvent::Kind::ListRecovered:
                watcher_log()->info("the process list can be read again");
                break;
            case WatchEvent::Kind::DayzGone:
            case WatchEvent::Kind::StartTimedOut:
            case WatchEvent::Kind::ListLost:
                final = e;
                break;
            }
        }
        // A final event isn't published here: the end goes out once, below, together with its
        // verdict and dump.
        if (!final)
            status.send_if_changed(current);
    }

    if (final->kind == WatchEvent::Kind::ListLost) {
        // No verdict can be given: the session is left as last seen, not
        // judged on times that stopped meaning anything.
        watcher_log()->warn("the process list has failed for {} s: the DayZ session can't be "
                            "followed any more",
                            in.timings.list_failure_limit.count() / 1000);
        co_return current;
    }

    std::optional<fs::path> dump;
    if (in.profile_folder) {
        // The search gets its own copies of the folder and the time, as it runs outside this
        // coroutine.
        auto search = [folder = *in.profile_folder, since = in.dumps_since_ns] {
            return find_crash_dump(folder, since);
        };
        // Reading a folder blocks, so it is handed off rather than run on the executor. A search
        // that fails only loses the dump: the verdict then rests on the times.
        auto found = co_await rt::spawn_blocking(std::move(search));
        if (!found)
            watcher_log()->warn("looking for a crash dump panicked: {}", "the search stopped");
        else if (!*found)
            watcher_log()->debug("couldn't look for a crash dump: {}", found->error());
        else
            dump = std::move(**found);
    }
    auto outcome = watch_outcome(state, *final, dump.has_value());
    watcher_log()->info("the DayZ session ended {} ms after the hand-off how={} crash_dump={}",
                        final->at.count(), debug_form(outcome),
                        dump ? dump->string() : std::string("none"));
    current.phase = WatchPhase::SessionEnded;
    current.ended_at = epoch_at(in.handed_off_at, final->at);
    current.outcome = outcome;
    current.crash_dump = dump;
    status.send(current);
    co_return current;
}

} // namespace tarnik::launch
