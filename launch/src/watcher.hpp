#pragma once
// The DayZ watcher: follows a session from outside by listing DayZ's
// processes at an interval, sees DayZ start, its game executable run and
// every DayZ process go, then looks for a crash dump and gives its verdict.
// It never stops or signals a DayZ process, and nothing cancels it.

#include "launch/src/process.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/result.hpp"
#include "rt/src/watch.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::launch {

using std::chrono::milliseconds;

struct WatchTimings {
    milliseconds poll_interval{2'000};
    milliseconds start_timeout{300'000}; // for DayZ to show its game executable
    milliseconds end_grace{15'000};      // every new DayZ process gone this long: the end
    milliseconds quit_early_limit{60'000};
    // A process list that fails this long without a break ends the watch
    // with no verdict, rather than following a session it can't see forever.
    milliseconds list_failure_limit{600'000};
    // How long the hand-off holds Steam helper operations back at most.
    milliseconds steam_hold{120'000};
};

enum class WatchPhase : std::uint8_t {
    HandedOver = 0,
    DayzStarted = 1,
    DayzRunning = 2, // a new game executable was seen ("its window was seen")
    SessionEnded = 3,
};

enum class DidNotStartReason : std::uint8_t { TimedOut, QuitBeforeWindow };

struct WatchOutcome {
    enum class Kind : std::uint8_t { Exited, Crashed, DidNotStart };
    Kind kind = Kind::Exited;
    bool quit_early = false;                                // Crashed
    DidNotStartReason reason = DidNotStartReason::TimedOut; // DidNotStart

    static WatchOutcome exited() { return {}; }
    static WatchOutcome crashed(bool quit_early) { return {Kind::Crashed, quit_early, {}}; }
    static WatchOutcome did_not_start(DidNotStartReason r) { return {Kind::DidNotStart, false, r}; }

    bool operator==(const WatchOutcome& o) const {
        return kind == o.kind && (kind != Kind::Crashed || quit_early == o.quit_early) &&
               (kind != Kind::DidNotStart || reason == o.reason);
    }
};

// "Exited", "Crashed { quit_early: true }", "DidNotStart(TimedOut)".
std::string debug_form(const WatchOutcome& outcome);

// The session as the watcher publishes it. Times are milliseconds since
// the Unix epoch.
struct WatchStatus {
    WatchPhase phase = WatchPhase::HandedOver;
    std::int64_t handed_off_at = 0;
    std::optional<std::int64_t> started_at;
    std::optional<std::int64_t> window_seen_at;
    std::int64_t ended_at = 0;                       // SessionEnded only
    WatchOutcome outcome;                            // SessionEnded only
    std::optional<std::filesystem::path> crash_dump; // SessionEnded only

    bool operator==(const WatchStatus&) const = default;
};

// The watcher's own decision state; times are since the watcher began.
struct WatchState {
    std::vector<std::uint32_t> pids_before; // DayZ's processes before the start
    std::optional<milliseconds> started_at;
    std::optional<milliseconds> window_seen_at;
    std::optional<milliseconds> last_seen_at;
    std::optional<milliseconds> list_failing_since;
    bool finished = false;
    WatchTimings timings;
};

struct WatchEvent {
    enum class Kind : std::uint8_t {
        DayzSeen,
        WindowSeen,
        DayzGone,      // final; carries last_seen_at
        StartTimedOut, // final
        ListFailed,    // carries the error's text
        ListRecovered,
        ListLost, // final: the list failed for the whole failure limit
    };
    Kind kind;
    milliseconds at{0};
    std::string text;

    bool is_final() const {
        return kind == Kind::DayzGone || kind == Kind::StartTimedOut || kind == Kind::ListLost;
    }
    bool operator==(const WatchEvent&) const = default;
};

// One step: the elapsed time and the process list (or its error's text) →
// the events in the order they happened.
std::vector<WatchEvent> watch_step(WatchState& state, milliseconds elapsed,
                                   const Result<GameProcesses, std::string>& list);

// The verdict of a session that ended with `final` (DayzGone or
// StartTimedOut).
WatchOutcome watch_outcome(const WatchState& state, const WatchEvent& final, bool crash_dump_found);

// Blocking: the newest "mdmp" or "dmp" file (any case) in the folder
// modified at or after `since_ns` (a file_time_now_ns() taken at the
// hand-off), or none. An entry whose metadata can't be read is passed
// over: one unreadable dump must not hide another.
Result<std::optional<std::filesystem::path>, std::string>
find_crash_dump(const std::filesystem::path& folder, std::int64_t since_ns);

// Epoch milliseconds of the wall clock: 0 before the epoch, the largest
// value when it doesn't fit.
std::int64_t now_unix_ms();

// Epoch nanoseconds on the clock the kernel stamps file times with (its
// coarse real-time clock, which lags the wall clock by up to a tick): on a
// filesystem that keeps file times to the nanosecond, a file changed after
// this call has a modification time at or after it, where a time taken
// from now_unix_ms() can be later than a file written a moment afterwards.
std::int64_t file_time_now_ns();

struct WatcherInputs {
    std::vector<std::uint32_t> pids_before;
    std::optional<std::filesystem::path> profile_folder;
    std::int64_t handed_off_at = 0;
    // The hand-off on the file times' clock (file_time_now_ns()): what a
    // crash dump's time is compared with.
    std::int64_t dumps_since_ns = 0;
    WatchTimings timings;
    std::filesystem::path proc = proc_folder;
    // The program's end: the watcher lets go of DayZ, which goes on running.
    rt::CancelToken stop = rt::shutdown_token();
};

// Follows the session to its end and gives the final status, whose phase
// is SessionEnded unless the process list was lost for good or `stop` was
// cancelled first.
boost::asio::awaitable<WatchStatus> dayz_watcher(WatcherInputs inputs,
                                                 rt::WatchSender<WatchStatus> status);

} // namespace tarnik::launch
