// The hand-off against a stand-in Steam client first on PATH, which records
// how it was started and plays a scripted DayZ in a fake process folder.

#include "db/src/settings.hpp"
#include "db/tests/servers_fixture.hpp"
#include "launch/src/fixbugs.hpp"
#include "launch/src/session_record.hpp"
#include "launch/src/start.hpp"
#include "launch/tests/support.hpp"
#include "rt/src/runtime.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarnik::launch;
using namespace tarnik::launch::test;
namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace rt = tarnik::rt;

namespace {

// An unset PATH falls back to /usr/bin:/bin, since building a string from a null pointer is
// undefined. `first` leads the list, so its programs win over installed ones of the same name.
std::string path_with(const fs::path& first) {
    const char* old = std::getenv("PATH");
    return first.string() + ":" + (old ? old : "/usr/bin:/bin");
}

// Members are built in declaration order, so `t` has to stay first: the paths derive from it, and
// the environment values derive from the paths.
class HandOffTest : public tarnik::db::test::ServersStoreTest {
protected:
    TempDir t;
    const fs::path bin = t / "bin";
    const fs::path proc = t / "proc";
    const fs::path records = t / "records";
    const fs::path profiles = t / "profiles";
    const fs::path profile = profiles / "Alpha";
    const fs::path hold = t / "hold";

    ScopedEnv path{"PATH", path_with(bin)};
    ScopedEnv record_to{"TARNIK_FAKE_RECORD", records.string()};
    ScopedEnv fake_bin{"TARNIK_FAKE_BIN", bin.string()};
    ScopedEnv fake_proc{"TARNIK_FAKE_PROC", proc.string()};
    ScopedEnv held_by{"TARNIK_FAKE_DAYZ_HOLD", hold.string()};
    ScopedEnv no_dump{"TARNIK_FAKE_DAYZ_DUMP", std::nullopt};
    // What Steam sets in a game's environment, as if Tarnik had been
    // started from Steam: the started Steam must not see it.
    ScopedEnv app_id{"SteamAppId", "221100"};
    ScopedEnv game_id{"SteamGameId", "221100"};
    ScopedEnv overlay{"SteamOverlayGameId", "221100"};
    ScopedEnv client{"SteamClientLaunch", "1"};
    // The counterpart to the four Steam variables: it has to reach the started program, so an
    // environment that was simply emptied would fail too.
    ScopedEnv kept{"TARNIK_TEST_KEPT", "kept"};

    WatchTimings timings;
    // There is a single permit, so while anyone holds it the next acquire waits.
    rt::Semaphore steam_lock{1};
    LogCapture log;

    void SetUp() override {
        for (const auto& d : {bin, proc, records, profiles})
            fs::create_directories(d);
        // One program stands behind all three names. Its records are read back by name, steam.json
        // or flatpak.json, which shows which of the two was started.
        for (const char* name : {"steam", "flatpak", "DayZ_x64.exe"})
            fs::create_symlink(TARNIK_FAKE_STEAM, bin / name);
        ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);
        timings.poll_interval = std::chrono::milliseconds(2);
        // An hour can't run out on a slow machine. The test about timing out sets this to 0
        // instead.
        timings.start_timeout = std::chrono::hours(1);
        timings.end_grace = std::chrono::milliseconds(0);
        timings.quit_early_limit = std::chrono::milliseconds(0);
        // Too long to run out during a test, so when `play` gets the lock back, it isn't because
        // this time has passed.
        timings.steam_hold = std::chrono::hours(1);
    }

    LaunchCommand server_command(bool flatpak) const {
        LaunchRequest r;
        r.target = ServerTarget{"10.0.0.5", 2302, std::string("secret")};
        r.profile_folder = profile.string();
        r.flatpak_steam = flatpak;
        r.player_name = "Survivor";
        return build_launch_command(r, std::string("-mod=@CF"));
    }

    // Use it only after the hand-off has run, as the started program writes the file. Text that
    // isn't valid JSON makes the parse throw.
    nlohmann::json record_of(const char* program) const {
        return nlohmann::json::parse(read_file(records / (std::string(program) + ".json")));
    }

    // Lets the held DayZ go on to its end.
    static void release(const fs::path& fifo) {
        // Opening a FIFO for writing blocks until a reader has it open. Nothing is written: the
        // open and the close are the whole signal.
        int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }

    // Hands over, waits until DayZ runs, takes the Steam lock back (which
    // only works once the hand-off has let it go), lets DayZ end and
    // follows the session to its end.
    std::optional<WatchStatus> play(LaunchCommand command, bool* told_started) {
        // Stays empty when the hand-over fails, so callers check it before they read the outcome.
        std::optional<WatchStatus> final;
        // The coroutine reaches its captures through this closure, so the closure is a named local
        // that outlives run().
        auto body = [&]() -> asio::awaitable<void> {
            // Every argument named before the co_await: see HACKING.md.
            std::optional<fs::path> folder = profile;
            auto handed =
                co_await hand_over_to_dayz(std::move(command), folder, timings, steam_lock, proc);
            if (!handed) {
                // A fatal ASSERT would expand to a plain return, which a coroutine doesn't allow;
                // hence ADD_FAILURE and co_return.
                ADD_FAILURE() << handed.error().display();
                co_return;
            }
            auto hand_off = std::move(handed).value();
            // The status is read before the first wait, so a phase reached earlier isn't missed.
            // The comparison also accepts phases after DayzRunning, and the loop ends when no more
            // changes can come.
            for (;;) {
                if (hand_off.status.borrow_and_mark_seen().phase >= WatchPhase::DayzRunning)
                    break;
                bool more = co_await hand_off.status.changed();
                if (!more)
                    break;
            }
            { auto permit = co_await steam_lock.acquire(); }
            auto let_go = [fifo = hold] { release(fifo); };
            // The open inside can block, so it runs off the event loop, which has to keep serving
            // the watch meanwhile.
            co_await rt::spawn_blocking(std::move(let_go));
            std::function<void(const WatchStatus&)> on_started =
                [told_started](const WatchStatus&) { *told_started = true; };
            final = co_await follow_session(std::move(hand_off), on_started);
        };
        run(body());
        return final;
    }
};

} // namespace

TEST_F(HandOffTest, NativeSteamStartsDayZWithTheExactCommandAndTheSessionIsFollowed) {
    // Present before Steam starts, so the watch has to tell it from the DayZ that belongs to this
    // launch.
    add_fake_process(proc, 1, "DayZ_x64.exe\n", ""); // a DayZ that ran before
    // A descriptor this process leaves open across exec must not reach Steam.
    int leaked = ::open((t / "leaked").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(leaked, 0);

    auto command = server_command(false);
    bool told_started = false;
    auto final = play(command, &told_started);
    ::close(leaked);

    ASSERT_TRUE(final);
    EXPECT_EQ(final->phase, WatchPhase::SessionEnded);
    EXPECT_EQ(final->outcome, WatchOutcome::exited()) << debug_form(final->outcome);
    EXPECT_EQ(final->crash_dump, std::nullopt);
    EXPECT_TRUE(told_started);

    auto rec = record_of("steam");
    std::vector<std::string> argv{"steam"};
    argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
    EXPECT_EQ(rec["argv"].get<std::vector<std::string>>(), argv);
    // Counting from the program name: steam 0, -applaunch 1, 221100 2, -- 3, -nolauncher 4,
    // -mod=@CF 5, -connect 6, -password 7. Steam gets the real password; only the log hides it.
    EXPECT_EQ(rec["argv"][7], "-password=secret");
    auto env = rec["env"].get<std::vector<std::string>>();
    for (const char* gone :
         {"SteamAppId=", "SteamGameId=", "SteamOverlayGameId=", "SteamClientLaunch="})
        EXPECT_EQ(std::count_if(env.begin(), env.end(),
                                [&](const std::string& e) { return e.rfind(gone, 0) == 0; }),
                  0)
            << gone;
    EXPECT_NE(std::find(env.begin(), env.end(), "TARNIK_TEST_KEPT=kept"), env.end());
    EXPECT_EQ(rec["cwd"], fs::current_path().string());
    // The whole object is compared, so one extra descriptor, such as the leaked one, fails the
    // test.
    EXPECT_EQ(rec["fds"],
              (nlohmann::json{{"0", "/dev/null"}, {"1", "/dev/null"}, {"2", "/dev/null"}}));

    // Steam was reaped: no zombie is left behind.
    const pid_t steam_pid = rec["pid"].get<pid_t>();
    // For a child that is still running waitpid gives 0, and for an unreaped one its pid. Only -1
    // with ECHILD means that no such child is left.
    EXPECT_EQ(::waitpid(steam_pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // DayZ found its profile folder from -profiles=Z:\… and left its report.
    bool report = false;
    for (const auto& e : fs::directory_iterator(profile))
        report = report || e.path().extension() == ".RPT";
    EXPECT_TRUE(report);

    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_TRUE(log.contains("handing DayZ over: steam -applaunch 221100 -- -nolauncher -mod=@CF "
                             "-connect=10.0.0.5:2302 -password=<hidden>"));
    EXPECT_TRUE(log.contains("password=given"));
}

TEST_F(HandOffTest, FlatpakSteamACrashDumpAndTheCachesClearedOnceAtTheNextLaunch) {
    ScopedEnv dump{"TARNIK_FAKE_DAYZ_DUMP", "1"};
    auto server = insert_server("10.0.0.5", 2302);
    auto account = insert_account(76561198000000001);
    bool told_started = false;
    const auto started_at = now_unix_ms();
    auto final = play(server_command(true), &told_started);
    ASSERT_TRUE(final);
    EXPECT_EQ(final->outcome, WatchOutcome::crashed(false)) << debug_form(final->outcome);
    ASSERT_TRUE(final->crash_dump);
    EXPECT_EQ(final->crash_dump->parent_path(), profile);
    EXPECT_EQ(final->crash_dump->extension(), ".mdmp");
    EXPECT_EQ(record_of("flatpak")["argv"][1], "run");
    EXPECT_EQ(record_of("flatpak")["argv"][2], "com.valvesoftware.Steam");

    SessionFacts facts{server, account, "Alpha server", started_at, profile};
    // Besides the session row, this leaves the trouble mark in the settings that the loop below
    // reads.
    EXPECT_EQ(run(record_session_end(db, facts, final)), SessionVerdict::Crashed);
    auto session = run(tarnik::db::load_last_session(db)).value();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->outcome, tarnik::db::SessionOutcome::Crashed);
    EXPECT_EQ(session->crash_dump, final->crash_dump->string());

    // The next two launches: the first clears DayZ's caches and the mark,
    // the second finds nothing to do.
    fs::create_directories(profile / "users/me/cache");
    std::vector<std::uint64_t> cleared;
    // Round 0 finds the mark, clears the caches and removes the mark; round 1 finds none and
    // skips. So `cleared` gets one entry, the count 1 for the single cache folder.
    for (int launch = 0; launch < 2; ++launch) {
        auto trouble = parse_trouble(run(tarnik::db::load_settings(db))->trouble);
        if (!trouble)
            continue;
        cleared.push_back(launch_clear_caches(profile, std::nullopt, profiles));
        // Without this the mark would still be there in the second round, and `cleared` would get
        // a second entry.
        run(remember_launch_trouble(db, std::nullopt));
    }
    EXPECT_EQ(cleared, std::vector<std::uint64_t>{1});
    EXPECT_FALSE(fs::exists(profile / "users/me/cache"));
}

TEST_F(HandOffTest, WhenNoDayZShowsUpTheWatchTimesOutAndTheLockComesBack) {
    ScopedEnv nothing_plays{"TARNIK_FAKE_PROC", std::nullopt};
    timings.start_timeout = std::chrono::milliseconds(0);
    std::optional<WatchStatus> final;
    auto body = [&]() -> asio::awaitable<void> {
        auto command = server_command(false);
        std::optional<fs::path> no_folder;
        auto handed = co_await hand_over_to_dayz(command, no_folder, timings, steam_lock, proc);
        if (!handed) {
            ADD_FAILURE() << handed.error().display();
            co_return;
        }
        std::function<void(const WatchStatus&)> no_callback;
        final = co_await follow_session(std::move(handed).value(), no_callback);
        // With one permit this completes only if the hand-off gave the lock back; otherwise run()
        // would never return.
        auto permit = co_await steam_lock.acquire();
    };
    run(body());
    ASSERT_TRUE(final);
    EXPECT_EQ(final->outcome, WatchOutcome::did_not_start(DidNotStartReason::TimedOut));
    EXPECT_EQ(final->started_at, std::nullopt);
}

TEST_F(HandOffTest, FailuresBeforeTheStartEndTheHandOffAndHoldNothing) {
    // A profile folder that can't be made: the hand-off ends before it
    // waits for the Steam lock, which someone else holds here.
    write_file(t / "a-file", "x");
    auto held = steam_lock.try_acquire();
    ASSERT_TRUE(held);
    // a-file is a regular file, so no folder can be made beneath it. If the hand-off asked for the
    // lock first, this call would hang.
    auto made = run(
        hand_over_to_dayz(server_command(false), t / "a-file/profile", timings, steam_lock, proc));
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().kind, HandOffError::Kind::ProfileFolder);
    // Only the start of the message is compared, because the reason after the colon comes from the
    // system.
    EXPECT_EQ(made.error().display().rfind("couldn't create the profile folder " +
                                               (t / "a-file/profile").string() + ": ",
                                           0),
              0u)
        << made.error().display();
    // Assigning an empty permit drops the held one, so the next hand-off can get as far as
    // starting Steam.
    held = rt::Permit();

    // No Steam on PATH: the lock is given back.
    ScopedEnv no_steam{"PATH", (t / "empty").string()};
    auto started =
        run(hand_over_to_dayz(server_command(false), profile, timings, steam_lock, proc));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().display(), "couldn't start steam: No such file or directory");
    EXPECT_EQ(steam_lock.available(), 1u);
}
