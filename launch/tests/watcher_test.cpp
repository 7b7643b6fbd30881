// The DayZ watcher: its steps and verdicts as a table, the crash dump
// search, and the watcher itself over a fake process folder.

#include "launch/src/watcher.hpp"
#include "launch/tests/support.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using namespace tarnik::launch;
using namespace tarnik::launch::test;
namespace fs = std::filesystem;
namespace asio = boost::asio;
using std::chrono::seconds;
using tarnik::Result;

namespace {

using Kind = WatchEvent::Kind;
// Listed in pids_before for every row of the table, so a process with this pid must be ignored.
constexpr std::uint32_t before_pid = 100;

// In the table this process alone gives DayzSeen but never WindowSeen, while game() gives both at
// once.
GameProcess be(std::uint32_t pid) {
    return {pid, GameExeKind::BattlEyeLauncher, false};
}
GameProcess game(std::uint32_t pid) {
    return {pid, GameExeKind::GameExe, true};
}

// One reading of the process list: the processes found, or the error text of a reading that
// failed.
struct Step {
    int t; // seconds since the watcher began
    std::variant<GameProcesses, std::string> list;
};

// Steps every 2 seconds from `from` to `to` with the same list.
std::vector<Step> every_2s(int from, int to, std::variant<GameProcesses, std::string> list) {
    std::vector<Step> out;
    // Both ends are included: 4 to 22 gives ten steps.
    for (int t = from; t <= to; t += 2)
        out.push_back({t, list});
    return out;
}

// Joins stretches of steps into one timeline. Nothing is sorted, so the parts must be written in
// time order.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An event cut down to its kind and whole second, so that a row can list what it expects and
// compare the vectors directly.
struct Seen {
    Kind kind;
    int at;
    bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print each event as its kind's number and second, such as 2@100.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << static_cast<int>(s.kind) << "@" << s.at;
}

} // namespace

TEST(Watcher, StepsAndVerdicts) {
    const GameProcesses none;
    const std::string failure = "Too many open files";
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<Seen> events;
        // The two verdicts come from the same steps and differ only in whether a crash dump was
        // found.
        std::optional<WatchOutcome> without_dump; // none: no verdict (lost)
        std::optional<WatchOutcome> with_dump;
    };
    // An end is dated to the last sight of DayZ, not to when it is noticed: last listed at 100 and
    // missing from 102, it is gone at 100. A gap of 14 s since the last sight doesn't end the
    // session. Under 60 s from window to end is an early quit: 2 to 60 is 58 s and counts, 2 to 62
    // is 60 s and doesn't. A dump turns Exited into Crashed, but changes neither an early quit nor
    // a failed start. The start time-out runs from second 0, not from the first sight of BattlEye
    // at 2. Failed lists don't count as absence, and ListLost comes 600 s after the first failure:
    // 4 + 600 = 604.
    const Case cases[] = {
        {"runs, then every process goes: ends when last seen",
         std::vector<Step>{
             {0, none}, {2, GameProcesses{be(200)}}, {4, GameProcesses{be(200), game(201)}}} +
             every_2s(6, 100, GameProcesses{game(201)}) + every_2s(102, 120, none),
         {{Kind::DayzSeen, 2}, {Kind::WindowSeen, 4}, {Kind::DayzGone, 100}},
         WatchOutcome::exited(),
         WatchOutcome::crashed(false)},
        {"game seen 58 s before it went: quit early",
         std::vector<Step>{{2, GameProcesses{game(201)}}, {60, GameProcesses{game(201)}}} +
             every_2s(62, 80, none),
         {{Kind::DayzSeen, 2}, {Kind::WindowSeen, 2}, {Kind::DayzGone, 60}},
         WatchOutcome::crashed(true),
         WatchOutcome::crashed(true)},
        {"game seen 60 s before it went: not early",
         std::vector<Step>{{2, GameProcesses{game(201)}}, {62, GameProcesses{game(201)}}} +
             every_2s(64, 80, none),
         {{Kind::DayzSeen, 2}, {Kind::WindowSeen, 2}, {Kind::DayzGone, 62}},
         WatchOutcome::exited(),
         WatchOutcome::crashed(false)},
        {"gone 14 s and back is one session",
         std::vector<Step>{{2, GameProcesses{game(201)}},
                           {100, GameProcesses{game(201)}},
                           {114, none},
                           {116, GameProcesses{game(202)}},
                           {200, none}},
         {{Kind::DayzSeen, 2}, {Kind::WindowSeen, 2}, {Kind::DayzGone, 116}},
         WatchOutcome::exited(),
         WatchOutcome::crashed(false)},
        {"BattlEye alone: started, then timed out while it runs",
         every_2s(2, 310, GameProcesses{be(200)}),
         {{Kind::DayzSeen, 2}, {Kind::StartTimedOut, 300}},
         WatchOutcome::did_not_start(DidNotStartReason::TimedOut),
         WatchOutcome::did_not_start(DidNotStartReason::TimedOut)},
        {"gone before any game executable",
         std::vector<Step>{{2, GameProcesses{be(200)}}} + every_2s(4, 30, none),
         {{Kind::DayzSeen, 2}, {Kind::DayzGone, 2}},
         WatchOutcome::did_not_start(DidNotStartReason::QuitBeforeWindow),
         WatchOutcome::did_not_start(DidNotStartReason::QuitBeforeWindow)},
        {"a DayZ from before the hand-off never counts",
         every_2s(0, 302, GameProcesses{game(before_pid)}),
         {{Kind::StartTimedOut, 300}},
         WatchOutcome::did_not_start(DidNotStartReason::TimedOut),
         WatchOutcome::did_not_start(DidNotStartReason::TimedOut)},
        {"ten failed lists warn once; the next list recovers once",
         std::vector<Step>{{2, GameProcesses{game(201)}}} + every_2s(4, 22, failure) +
             every_2s(24, 30, GameProcesses{game(201)}) + every_2s(32, 100, none),
         {{Kind::DayzSeen, 2},
          {Kind::WindowSeen, 2},
          {Kind::ListFailed, 4},
          {Kind::ListRecovered, 24},
          {Kind::DayzGone, 30}},
         WatchOutcome::crashed(true),
         WatchOutcome::crashed(true)},
        {"failing lists don't stop the start time-out",
         every_2s(0, 302, failure),
         {{Kind::ListFailed, 0}, {Kind::StartTimedOut, 300}},
         WatchOutcome::did_not_start(DidNotStartReason::TimedOut),
         WatchOutcome::did_not_start(DidNotStartReason::TimedOut)},
        {"lists failing for 10 minutes end the watch without a verdict",
         std::vector<Step>{{2, GameProcesses{game(201)}}} + every_2s(4, 700, failure),
         {{Kind::DayzSeen, 2}, {Kind::WindowSeen, 2}, {Kind::ListFailed, 4}, {Kind::ListLost, 604}},
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // watch_step keeps its memory here from step to step, and watch_outcome reads it
        // afterwards, so each row needs a fresh one.
        WatchState state;
        state.pids_before = {before_pid};
        std::vector<Seen> seen;
        std::optional<WatchEvent> final;
        for (const auto& step : c.steps) {
            // Index 0 of the variant is a list that was read; the other is passed on as the error
            // of a failed reading.
            Result<GameProcesses, std::string> list =
                step.list.index() == 0
                    ? Result<GameProcesses, std::string>(std::get<0>(step.list))
                    : Result<GameProcesses, std::string>(tarnik::err(std::get<1>(step.list)));
            for (auto& e : watch_step(state, seconds(step.t), list)) {
                // The event's time is in milliseconds, and the table counts in seconds.
                seen.push_back({e.kind, static_cast<int>(e.at.count() / 1000)});
                // Steps go on after the final event in several rows, such as 302 to 310 after the
                // time-out at 300. Comparing the whole of seen shows that no further event follows
                // it.
                if (e.is_final())
                    final = e;
            }
        }
        EXPECT_EQ(seen, c.events) << c.name;
        ASSERT_TRUE(final) << c.name;
        // A lost list has no verdict, so the row's outcomes are empty and must not be dereferenced
        // below.
        if (final->kind == Kind::ListLost) {
            EXPECT_FALSE(c.without_dump) << c.name;
            continue;
        }
        EXPECT_EQ(watch_outcome(state, *final, false), *c.without_dump) << c.name;
        EXPECT_EQ(watch_outcome(state, *final, true), *c.with_dump) << c.name;
    }
}

TEST(Watcher, OutcomesPrintAsTheLogNamesThem) {
    EXPECT_EQ(debug_form(WatchOutcome::exited()), "Exited");
    EXPECT_EQ(debug_form(WatchOutcome::crashed(true)), "Crashed { quit_early: true }");
    EXPECT_EQ(debug_form(WatchOutcome::did_not_start(DidNotStartReason::QuitBeforeWindow)),
              "DidNotStart(QuitBeforeWindow)");
}

TEST(Watcher, TheCrashDumpIsTheNewestSinceTheHandOff) {
    TempDir t;
    const long handed_off = 1'700'000'000;
    const auto dumps = t / "profile";
    // The time is set after the write, since writing would move it to the present.
    auto file = [&](const char* name, long at) {
        write_file(dumps / name, "d");
        set_mtime(dumps / name, at);
    };
    // A second before the hand-off, so it belongs to an earlier session.
    file("old.mdmp", handed_off - 1);
    file("crash.MDMP", handed_off + 10);
    file("later.dmp", handed_off + 20);
    // This file and the next are newer than later.dmp but must not win: one has another extension,
    // and a file named just "dmp" has none.
    file("notes.txt", handed_off + 30);
    file("dmp", handed_off + 30);
    // The folder's own time is the present, far later than the files' times, so it would win if
    // folders counted. The broken link must neither be taken nor make the search fail.
    fs::create_directories(dumps / "folder.dmp");
    fs::create_symlink(t / "nowhere", dumps / "zz-broken.dmp");

    const std::int64_t ns = 1'000'000'000;
    // File times are set in seconds here, while the search takes its limit in nanoseconds.
    auto found = find_crash_dump(dumps, handed_off * ns);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(*found, dumps / "later.dmp");

    // The newest dump is from 20 s after the hand-off, so a limit of 100 s after it leaves none.
    // That is a successful search with an empty answer.
    EXPECT_EQ(find_crash_dump(dumps, (handed_off + 100) * ns).value(), std::nullopt);
    file("exact.dmp", handed_off + 100);
    EXPECT_EQ(find_crash_dump(dumps, (handed_off + 100) * ns).value(), dumps / "exact.dmp")
        << "a dump written at the hand-off time counts";
    EXPECT_EQ(find_crash_dump(dumps, (handed_off + 100) * ns + 1).value(), std::nullopt)
        << "one a nanosecond before it doesn't";
    // A folder that can't be read is an error, unlike a folder without a matching dump.
    EXPECT_FALSE(find_crash_dump(t / "missing", 0));
}

// A stand-in DayZ can crash within the kernel's clock tick after the
// hand-off, so its dump's time may lag a wall-clock reading taken before
// it; on the file times' own clock it is never earlier. Kernels differ in
// how fine a time they give a file, so each round's second dump carries
// the coarsest a kernel gives: the tick's time as it is written, which
// lags a fine reading before it in nearly every round. Many rounds, since
// one dump may happen to land just after a tick.
TEST(Watcher, ADumpWrittenAtOnceAfterTheHandOffCounts) {
    TempDir t;
    for (int round = 0; round < 200; ++round) {
        for (const bool coarse : {false, true}) {
            // Each try has its own folder, so a dump from an earlier round can't be found in place
            // of this one.
            const auto folder = t / (std::to_string(round) + (coarse ? "-coarse" : ""));
            fs::create_directories(folder);
            // Must be read before the dump is written: the test is that a file written later never
            // gets an earlier time than this.
            const auto since = file_time_now_ns();
            write_file(folder / "crash.mdmp", "d");
            if (coarse) {
                timespec tick{};
                ASSERT_EQ(::clock_gettime(CLOCK_REALTIME_COARSE, &tick), 0);
                // Sets both the access and the modification time, replacing the one the write gave
                // the file.
                const timespec times[2] = {tick, tick};
                ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "crash.mdmp").c_str(), times, 0), 0);
            }
            auto found = find_crash_dump(folder, since);
            ASSERT_TRUE(found) << found.error();
            ASSERT_EQ(*found, folder / "crash.mdmp")
                << "round " << round << (coarse ? ", coarse" : "");
        }
    }
}

TEST(Watcher, FollowsNewProcessesInTheProcessFolderToTheirEnd) {
    TempDir t;
    const auto proc = t / "proc";
    using namespace std::string_literals;
    // Its pid is passed as already running below, and its folder stays to the end. The watch must
    // finish all the same, so it must follow only 51.
    add_fake_process(proc, 50, "DayZ_x64.exe\n", ""); // running before the hand-off
    add_fake_process(proc, 51, "DayZ_x64.exe\n", "");
    write_file(t / "profile/crash.mdmp", "d");

    // Without a grace time the watch can end as soon as 51 is gone. With a limit of 0 this very
    // short session isn't an early quit, so the crash verdict asserted below can only come from
    // the dump.
    WatchTimings timings;
    timings.poll_interval = std::chrono::milliseconds(1);
    timings.end_grace = std::chrono::milliseconds(0);
    timings.quit_early_limit = std::chrono::milliseconds(0);
    // The hand-off is given on two clocks, milliseconds for the session's times and nanoseconds
    // for file times. Both are set 5 s back, so the dump written above falls after it.
    WatcherInputs in{
        {50},    t / "profile", now_unix_ms() - 5000, file_time_now_ns() - 5'000'000'000,
        timings, proc};

    // Both coroutines run on this one thread inside io.run(), so phases and final need no lock.
    asio::io_context io;
    auto [tx, rx] = tarnik::rt::watch(WatchStatus{});
    std::optional<WatchStatus> final;
    std::vector<WatchPhase> phases;
    // The ASSERT leaves only this handler. After an exception final stays empty, and the check
    // after io.run() stops the test.
    asio::co_spawn(io, dayz_watcher(in, std::move(tx)), [&](std::exception_ptr e, WatchStatus s) {
        ASSERT_FALSE(e);
        final = s;
    });
    // The captures live in the closure, not in the coroutine's frame, so follow must be a named
    // object that outlives io.run(). Calling a temporary lambda would leave them dangling.
    auto follow = [&rx = rx, &phases, &proc]() -> asio::awaitable<void> {
        for (;;) {
            bool more = co_await rx.changed();
            // No further change can come once the watcher has finished and its sender is gone.
            // Returning here lets io.run() run out of work and end.
            if (!more)
                co_return;
            auto s = rx.borrow();
            phases.push_back(s.phase);
            // The process is removed only after the watcher has reported it running, so the end
            // can't come before the start. Should the phase be reported again, removing a missing
            // folder does nothing.
            if (s.phase == WatchPhase::DayzRunning)
                fs::remove_all(proc / "51"); // DayZ closes
        }
    };
    asio::co_spawn(io, follow(), asio::detached);
    io.run();

    ASSERT_TRUE(final);
    EXPECT_EQ(phases.back(), WatchPhase::SessionEnded);
    EXPECT_NE(std::find(phases.begin(), phases.end(), WatchPhase::DayzRunning), phases.end());
    // The false says that the verdict rests on the dump and not on an early quit.
    EXPECT_EQ(final->outcome, WatchOutcome::crashed(false)) << debug_form(final->outcome);
    EXPECT_EQ(final->crash_dump, t / "profile/crash.mdmp");
    ASSERT_TRUE(final->started_at && final->window_seen_at);
    EXPECT_GE(*final->started_at, in.handed_off_at);
    EXPECT_GE(final->ended_at, *final->window_seen_at);
}
