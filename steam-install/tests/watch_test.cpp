// Following Steam's sign-in from its traces on disk: the state derived from
// processes and logs, reading the logs as they grow, one observation of a
// fake process table, the watcher's loop and attach notices, and the
// accounts of loginusers.vdf.

#include "steam-install/src/local_time.hpp"
#include "steam-install/src/log_tail.hpp"
#include "steam-install/src/login_users.hpp"
#include "steam-install/src/observe.hpp"
#include "steam-install/src/registry.hpp"
#include "steam-install/src/watch_task.hpp"
#include "steam-install/testing/support.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <future>

using namespace tarnik::steam_install;
using namespace tarnik::steam_install::testing;
using Kind = SteamLogin::Kind;

namespace {

// 2024-05-01 12:00:00 on the local clock.
constexpr std::int64_t t0 = 1714564800000;
// The 64-bit form of the account [U:1:12345]: 76561197960265728 + 12345 = 76561197960278073.
constexpr std::uint64_t id_12345 = 76561197960278073ull;

// The line feed matters for logs written to disk, because a tail hands out complete lines and
// holds back an unfinished one.
std::string line(std::int64_t at, const std::string& text) {
    return log_stamp(at) + " " + text + "\n";
}

// Has no stamp, so the tests can place it at different moments through line(). The account number
// at its end is what must turn into id_12345.
const std::string logged_on =
    "[Logged On, 1,0] RecvMsgClientLogOnResponse() : processing complete [U:1:12345]";

// A launcher (100) and its client (101, started at t0).
std::vector<ProcessInfo> launcher_and_client() {
    // The fields are start time, process ID, parent and whether it is a Steam process. 102 is a
    // child of the client that doesn't count as Steam, so it must not be taken for the client
    // although its parent is.
    return {{t0 - 5000, 100, 1, true}, {t0, 101, 100, true}, {t0, 102, 101, false}};
}

// Sets TZ for the test's duration.
class LocalZone {
public:
    // The C library works with the zone it last read, so tzset has to follow the change or local
    // times would go on using the old one.
    explicit LocalZone(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Reads the zone again after restoring it, because otherwise later tests in this process would
    // go on with the test's zone although TZ itself is back.
    ~LocalZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

} // namespace

TEST(SteamState, DerivedFromProcessesAndLogs) {
    // `now` is given by each case, so ages are exact and don't depend on the machine's clock.
    // `why` is compared word for word, times included, so a changed wording in derive_state has to
    // be changed here as well.
    struct Case {
        const char* name;
        std::vector<ProcessInfo> processes;
        std::optional<std::uint32_t> pid_file;
        std::string connection;
        std::optional<std::string> login;
        std::int64_t now;
        SteamLogin login_state;
        std::string why;
    };
    // The client's version line opens a session. What stands above the last such line belongs to
    // an earlier run and doesn't count.
    const std::string start = line(t0, "Client version: 1700000000");
    // The pair around 3 s fixes the limit: a line stamped t0 + 1000 is 2999 ms old at t0 + 3999
    // and still means starting, and 3000 ms old at t0 + 4000, which means a sign-in is needed.
    // Where the two logs disagree, the later line decides: a LogOn() at 5 s beats the login window
    // of 1 s, and a login window at 8 s beats the LogOff() of 7 s.
    const std::vector<Case> cases = {
        {"a killed Steam left its PID file and an open log",
         {{t0, 7, 1, false}},
         4242,
         start + line(t0 + 1000, "LogOn() called"),
         std::nullopt,
         t0 + 9000,
         SteamLogin::not_running(),
         "no Steam process; 4242 named as its client is gone and its log has no ending (killed)"},
        {"after a clean exit",
         {},
         4242,
         start + line(t0 + 9000, "Log session ended"),
         std::nullopt,
         t0 + 9000,
         SteamLogin::not_running(),
         "no Steam process"},
        {"only the bootstrap is up",
         {{t0, 100, 1, true}},
         std::nullopt,
         "",
         std::nullopt,
         t0 + 1000,
         SteamLogin::starting(),
         "Steam's launcher 100 is up; no client yet"},
        {"signed in", launcher_and_client(), std::nullopt,
         start + line(t0 + 1000, "[0,0] LogOn() called") + line(t0 + 2000, logged_on),
         line(t0 + 2500, "SetLoginState: Success - OK"), t0 + 3000, SteamLogin::signed_in(id_12345),
         "connection log 12:00:02: processing complete; steamui_login.txt Success; client 101"},
        {"signed in without a login log", launcher_and_client(), std::nullopt,
         start + line(t0 + 2000, logged_on), std::nullopt, t0 + 3000,
         SteamLogin::signed_in(id_12345),
         "connection log 12:00:02: processing complete; steamui_login.txt Success; client 101"},
        {"signed in, the login window not there yet", launcher_and_client(), std::nullopt,
         start + line(t0 + 1000, "LogOn() called") + line(t0 + 2000, logged_on),
         line(t0 + 2500, "SetLoginState: WaitingForCredentials - OK"), t0 + 3000,
         SteamLogin::signing_in(),
         "connection log 12:00:02: signed in; steamui_login.txt not yet at Success"},
        {"waiting for credentials, under 3 s", launcher_and_client(), std::nullopt, start,
         line(t0 + 1000, "SetLoginState: WaitingForCredentials - OK"), t0 + 3999,
         SteamLogin::starting(),
         "steamui_login.txt 12:00:01: WaitingForCredentials, for under 3 s"},
        {"waiting for credentials, 3 s on", launcher_and_client(), std::nullopt, start,
         line(t0 + 1000, "SetLoginState: WaitingForCredentials - OK"), t0 + 4000,
         SteamLogin::needs_sign_in(std::nullopt),
         "steamui_login.txt 12:00:01: WaitingForCredentials"},
        {"waiting for credentials with a reason", launcher_and_client(), std::nullopt, start,
         line(t0 + 1000, "SetLoginState: WaitingForCredentials - Expired"), t0 + 9000,
         SteamLogin::needs_sign_in("Expired"), "steamui_login.txt 12:00:01: WaitingForCredentials"},
        {"the user typed and Steam calls log-on", launcher_and_client(), std::nullopt,
         start + line(t0 + 5000, "LogOn() called"),
         line(t0 + 1000, "SetLoginState: WaitingForCredentials - OK"), t0 + 9000,
         SteamLogin::signing_in(),
         "connection log: LogOn() called after steamui_login.txt 12:00:01"},
        {"signed out by a session elsewhere", launcher_and_client(), std::nullopt,
         start + line(t0 + 2000, logged_on) +
             line(t0 + 60000, "RecvMsgClientLoggedOff('Logged In Elsewhere') : 6"),
         std::nullopt, t0 + 61000, SteamLogin::needs_sign_in("Logged In Elsewhere"),
         "connection log 12:01:00: RecvMsgClientLoggedOff('Logged In Elsewhere')"},
        {"the login window says elsewhere", launcher_and_client(), std::nullopt, start,
         line(t0 + 3000, "SetLoginState: WaitingForCredentials - Logged In Elsewhere"), t0 + 9000,
         SteamLogin::needs_sign_in("Logged In Elsewhere"),
         "steamui_login.txt 12:00:03: Logged In Elsewhere"},
        {"signing out to close", launcher_and_client(), std::nullopt,
         start + line(t0 + 2000, logged_on) + line(t0 + 7000, "[0,0] LogOff()"),
         line(t0 + 2500, "SetLoginState: Success - OK"), t0 + 9000, SteamLogin::not_running(),
         "connection log 12:00:07: signed out and closing (client 101 still up)"},
        {"signed out, then the login window again", launcher_and_client(), std::nullopt,
         start + line(t0 + 2000, logged_on) + line(t0 + 7000, "[0,0] LogOff()"),
         line(t0 + 8000, "SetLoginState: WaitingForCredentials - OK"), t0 + 20000,
         SteamLogin::needs_sign_in(std::nullopt),
         "steamui_login.txt 12:00:08: WaitingForCredentials"},
        {"another waiting word", launcher_and_client(), std::nullopt, start,
         line(t0 + 1000, "SetLoginState: WaitingForSteamGuard"), t0 + 9000,
         SteamLogin::signing_in(), "steamui_login.txt 12:00:01: WaitingForSteamGuard"},
        {"a log-on line without an account changes nothing", launcher_and_client(), std::nullopt,
         start + line(t0 + 1000, "LogOn() called") +
             line(t0 + 2000, "[Logged On, 1,0] RecvMsgClientLogOnResponse() : processing "
                             "complete [U:1:0]"),
         std::nullopt, t0 + 3000, SteamLogin::signing_in(), "connection log: LogOn() called"},
        {"a previous session's sign-in doesn't count for a restarted Steam", launcher_and_client(),
         std::nullopt, line(t0 - 60000, "Client version: 1") + line(t0 - 3000, logged_on),
         std::nullopt, t0 + 1000, SteamLogin::starting(),
         "client 101 up since 12:00:00; nothing yet this session"},
        {"lines before the last client start never count", launcher_and_client(), std::nullopt,
         line(t0, logged_on) + line(t0 + 1000, "Client version: 2"), std::nullopt, t0 + 2000,
         SteamLogin::starting(), "client 101 up since 12:00:00; nothing yet this session"},
        {"steam.pid picks the client over a newer Steam child",
         {{t0, 100, 1, true}, {t0 + 500, 101, 100, true}, {t0 + 900, 103, 100, true}},
         101,
         start,
         std::nullopt,
         t0 + 1000,
         SteamLogin::starting(),
         "client 101 up since 12:00:00; nothing yet this session"},
    };
    for (const auto& c : cases) {
        // The observation is filled in by hand, so derive_state is tested without files, processes
        // or a clock.
        Observation o;
        o.now = c.now;
        o.processes = c.processes;
        o.pid_file = c.pid_file;
        o.connection_log = c.connection;
        // Stays unset where a case has no login log. A sign-in in the connection log is then
        // enough on its own, while a login log that is there and not yet at Success holds it back.
        if (c.login)
            o.login_log = *c.login;
        auto s = derive_state(o);
        EXPECT_EQ(s.login, c.login_state) << c.name << ": " << s.login.display();
        EXPECT_EQ(s.why, c.why) << c.name;
    }
}

TEST(SteamState, DisplayTexts) {
    // A reason appears in brackets just when there is one. A signed-in account is shown by its
    // 64-bit ID.
    EXPECT_EQ(SteamLogin::not_running().display(), "not running");
    EXPECT_EQ(SteamLogin::needs_sign_in("Expired").display(), "needs sign-in (Expired)");
    EXPECT_EQ(SteamLogin::needs_sign_in(std::nullopt).display(), "needs sign-in");
    EXPECT_EQ(SteamLogin::signed_in(id_12345).display(), "signed in as 76561197960278073");
}

TEST(LogTail, ReadsOnlyNewCompleteLinesOfTheCurrentSession) {
    TempDir t;
    LogTail tail;
    tail.path = t / "connection_log.txt";
    // A file that isn't there gives no text at all, which callers can tell from a log that is
    // empty.
    EXPECT_FALSE(read_log_tail(tail));

    // Two things are left out of the result: "old session", because it stands above the version
    // line, and "half a li", because its line feed hasn't been written yet.
    write_file(tail.path, "old session\n[x] Client version: 1\nfirst\nhalf a li");
    EXPECT_EQ(read_log_tail(tail), "[x] Client version: 1\nfirst\n");
    // The rest of the line arrives in a second write. It must come out joined as "half a line", so
    // the held-back part may be neither lost nor handed out twice.
    append_file(tail.path, "ne\nsecond\n");
    EXPECT_EQ(read_log_tail(tail), "[x] Client version: 1\nfirst\nhalf a line\nsecond\n");
    // A new version line starts a new session, so the text gathered so far is dropped although it
    // had already been returned.
    append_file(tail.path, "[y] Client version: 2\nnew\n");
    EXPECT_EQ(read_log_tail(tail), "[y] Client version: 2\nnew\n");

    // Removed: forgotten; back: read from the start again.
    std::filesystem::remove(tail.path);
    EXPECT_FALSE(read_log_tail(tail));
    // The position must go back to 0. Kept, it would lie beyond the end of the short file written
    // next, and a new log that had grown past it would lose its beginning.
    EXPECT_EQ(tail.offset, 0u);
    write_file(tail.path, "again\n");
    EXPECT_EQ(read_log_tail(tail), "again\n");
}

TEST(LogTail, LargeOrShrunkFilesAreReadFromTheirLast4MiB) {
    TempDir t;
    LogTail tail;
    tail.path = t / "log.txt";
    // 99 letters and a line feed make lines of exactly 100 bytes, so a line that was cut can be
    // told from a whole one by its length.
    const std::string filler_line(99, 'x');
    std::string big;
    while (big.size() < 5 * 1024 * 1024)
        big += filler_line + "\n";
    write_file(tail.path, "first line\n" + big + "last\n");
    auto text = read_log_tail(tail);
    ASSERT_TRUE(text);
    EXPECT_LE(text->size(), log_kept_text);
    // With 4 MiB (4194304 bytes) kept, "last\n" takes 5 and 4194299 remain: 41942 whole lines and
    // 99 bytes of a cut one. That piece is one letter short, so the text would not begin with a
    // full filler line if it were left in.
    EXPECT_TRUE(text->starts_with(filler_line + "\n")) << "the cut first line is dropped";
    EXPECT_TRUE(text->ends_with("\nlast\n"));
    // The position counts from the start of the file, not from where the kept part begins, so the
    // next read continues at the true end.
    EXPECT_EQ(tail.offset, std::filesystem::file_size(tail.path));

    // Replaced by a shorter file: read again from its last 4 MiB.
    write_file(tail.path, "[z] Client version: 3\nfresh\n");
    EXPECT_EQ(read_log_tail(tail), "[z] Client version: 3\nfresh\n");
}

TEST(SteamObservation, ReadsTheProcessTableUnderALocalZone) {
    // Process start times and log stamps meet on the local clock.
    LocalZone zone("TNK-05:30");
    TempDir t;
    const auto root = t / "home/.local/share/Steam";
    SteamInstall install{root, t / "home", {}, SteamInstallKind::Native, {}, {}};
    const std::int64_t boot = 1714550000; // Unix seconds
    FakeProc proc(t / "proc", boot);
    const std::string client = (root / "ubuntu12_32/steam").string();
    // The fourth value is the start time in clock ticks since boot, 100 to the second here: 2000
    // ticks are the 20000 ms that client_start adds to the boot time.
    proc.add({100, "steam", 1, 1000, {client, "-silent"}, {"HOME=/x"}});
    proc.add({101, "steam", 100, 2000, {client}, {}});
    // Runs the same program as the client but carries a Flatpak ID, so it doesn't belong to this
    // native install.
    proc.add({102, "steam", 101, 2500, {client}, {"FLATPAK_ID=com.valvesoftware.Steam"}});
    // A process name may itself contain brackets and spaces, which breaks a reader that stops at
    // the first closing bracket of the stat line. The name isn't "steam" either, so the process is
    // listed but doesn't count as Steam, whatever its command line says.
    proc.add({103, "steam) (x", 101, 2500, {client}, {}});
    proc.add({104, "bash", 1, 3000, {"/bin/bash"}, {}});
    write_file(t / "proc/105/stat", "105 (steam) S 1 2\n"); // too few fields: left out

    // 1714550000000 + 20000 + 19800000 = 1714569820000, written out by hand so that the test
    // doesn't borrow the conversion it is checking.
    const std::int64_t client_start = (boot * 1000 + 20000) + 19800000; // +05:30
    // The first sign-in is 5 s older than the client and stands above the version line, so it
    // belongs to an earlier session. The one a second after the start is what must be found.
    write_file(root / "logs/connection_log.txt", line(client_start - 5000, logged_on) +
                                                     line(client_start, "Client version: 9") +
                                                     line(client_start + 1000, logged_on));
    write_file(root / "config/loginusers.vdf",
               "\"users\"\n{\n\"76561197960278073\"\n{\n\"AccountName\" \"someone\"\n}\n}\n");

    auto processes = read_processes(install, proc.path());
    // Five and not six, because 105 is left out. The checks by index below rely on the processes
    // coming in the order of their IDs.
    ASSERT_EQ(processes.size(), 5u);
    EXPECT_EQ(processes[1].start, client_start);
    EXPECT_EQ(processes[1].ppid, 100u);
    std::vector<bool> steam;
    for (const auto& p : processes)
        steam.push_back(p.steam);
    EXPECT_EQ(steam, (std::vector<bool>{true, true, false, false, false}));

    auto seen = observe(install, proc.path(), steam_logs_of(install), client_start + 2000);
    EXPECT_EQ(seen.state.login, SteamLogin::signed_in(id_12345)) << seen.state.why;
    // No steam.pid exists here, so the client is found from the processes alone: of the two that
    // count as Steam, 101 is the launcher's child.
    EXPECT_EQ(seen.state.pid, 101u);
    ASSERT_EQ(seen.accounts.size(), 1u);
    EXPECT_EQ(seen.accounts[0].account_name, "someone");
    // The observation gives back the log tails it has moved on, so that the next one can be
    // started from them and read just what is new.
    EXPECT_EQ(seen.logs.connection.offset,
              std::filesystem::file_size(root / "logs/connection_log.txt"));
}

// The client is signed in the whole time according to its log. What changes is whether the watcher
// believes it, since a notice says that Steam couldn't be reached.
TEST(SteamWatcher, AttachNoticesHoldBackASignInFor30SecondsOrUntilSteamRestarts) {
    TempDir t;
    const auto root = t / "home/.local/share/Steam";
    SteamInstall install{root, t / "home", {}, SteamInstallKind::Native, {}, {}};
    const std::int64_t boot = 1714560000;
    FakeProc proc(t / "proc", boot);
    const std::string client = (root / "ubuntu12_32/steam").string();
    // The client started at `boot` + 10 s on the local clock; the clock
    // begins a minute after it.
    const std::int64_t start = local_ms_from_unix_ms(boot * 1000 + 10000);
    proc.add({101, "steam", 1, 1000, {client}, {}});
    write_file(root / "logs/connection_log.txt",
               line(start, "Client version: 1") + line(start + 1000, logged_on));
    // The scripted clock counts local milliseconds, the same scale as the log stamps. At its start
    // the sign-in is already 59 s old, so the first look finds it without any further event.
    auto clock = std::make_shared<ScriptedClock>(start + 60000);

    auto status = steam_status_channel();
    auto reader = status.subscribe();
    auto notices = tarnik::rt::channel<SteamNotice>();
    auto& notices_tx = notices.first;
    std::vector<std::pair<int, SteamLogin>> seen; // seconds, login
    std::vector<int> not_answering;               // the seconds it said so
    // Looks fall on the half second, between the watcher's rounds, so they show a settled state.
    // `s` is copied because the handler runs long after look() has returned.
    auto look = [&](int s) {
        clock->at(std::chrono::milliseconds(s * 1000 + 500), [&, s] {
            seen.emplace_back(s, reader.borrow().login);
            if (reader.borrow().not_answering)
                not_answering.push_back(s);
        });
    };
    std::optional<tarnik::rt::OneshotReceiver<tarnik::Unit>> applied;
    auto notice = [&](int s) {
        clock->at(std::chrono::milliseconds(s * 1000 + 100), [&] {
            // The sending half travels with the notice and the receiving half stays in the test.
            // The second notice replaces the receiver of the first, so the check at the end is
            // about the notice at 40 s.
            auto ack = tarnik::rt::oneshot<tarnik::Unit>();
            applied.emplace(std::move(ack.second));
            notices_tx.send(SteamNotice{"steam_not_running: no Steam", std::move(ack.first)});
        });
    };
    // The first notice comes at 2.1 s. The look at 32.5 s still shows the round at 32.0 s, 29.9 s
    // after it, so the sign-in is held back; the round at 33.0 s is 30.9 s after it and lets the
    // sign-in through again. The second notice, at 40.1 s, would hold until 70.1 s, so a sign-in
    // at 42.5 s can come just from the restart.
    look(0);
    notice(2);
    look(2);
    look(31);
    look(32); // 29.9 s after the notice
    look(33);
    notice(40);
    look(40);
    // Steam restarted: a new client process signs in to the same account.
    clock->at(std::chrono::milliseconds(41200), [&] {
        // The old process has to go as well as the new one come. 5000 ticks are 50 s after boot,
        // the same moment as `restart`, so the new version line and the sign-in after it belong to
        // process 202.
        proc.remove(101);
        proc.add({202, "steam", 1, 5000, {client}, {}});
        const std::int64_t restart = local_ms_from_unix_ms(boot * 1000 + 50000);
        append_file(root / "logs/connection_log.txt",
                    line(restart, "Client version: 2") + line(restart + 1000, logged_on));
    });
    look(42);
    // Dropping the sender closes the channel of notices, which ends the watcher and lets
    // run_to_end return.
    clock->at(std::chrono::milliseconds(50000), [&] { notices_tx.reset(); });

    SteamWatchInputs in{install, std::move(status), std::move(notices.second), clock, proc.path()};
    run_to_end(steam_watch_task(std::move(in)));

    const auto signed_in = SteamLogin::signed_in(id_12345);
    const std::vector<std::pair<int, SteamLogin>> expected = {
        {0, signed_in},
        {2, SteamLogin::starting()},
        {31, SteamLogin::starting()},
        {32, SteamLogin::starting()},
        {33, signed_in},
        {40, SteamLogin::starting()},
        {42, signed_in},
    };
    // Equal logins would hide a wrong time, so each is compared together with the second it was
    // seen at.
    EXPECT_EQ(seen, expected);
    // Held back, Steam is said not to answer rather than not to be signed in.
    EXPECT_EQ(not_answering, (std::vector<int>{2, 31, 32, 40}));
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->try_receive()) << "the notice is acknowledged once applied";
    EXPECT_TRUE(reader.borrow().known);
}

TEST(SteamWatcher, WithoutSteamTheStatusStaysUnknown) {
    auto clock = std::make_shared<ScriptedClock>(t0);
    auto status = steam_status_channel();
    auto reader = status.subscribe();
    auto notices = tarnik::rt::channel<SteamNotice>();
    auto& tx = notices.first;
    std::optional<tarnik::rt::OneshotReceiver<tarnik::Unit>> applied;
    // A notice must be acknowledged even where there is no Steam to hold back, because its sender
    // may be waiting for the answer.
    clock->at(std::chrono::milliseconds(1500), [&] {
        auto ack = tarnik::rt::oneshot<tarnik::Unit>();
        applied.emplace(std::move(ack.second));
        tx.send(SteamNotice{"attach_failed", std::move(ack.first)});
    });
    clock->at(std::chrono::milliseconds(3000), [&] { tx.reset(); });
    run_to_end(steam_watch_task(
        {std::nullopt, std::move(status), std::move(notices.second), clock, "/nonexistent"}));
    // The status must still equal a freshly made one: the watcher publishes nothing, rather than
    // claiming that Steam isn't running.
    EXPECT_EQ(reader.borrow(), SteamStatus{});
    EXPECT_TRUE(applied && applied->try_receive());
}

// The program's end stops the watcher even while someone (a launch) still
// holds a notice sender.
TEST(SteamWatcher, TheProgramsEndStopsItThoughNoticesCanStillCome) {
    auto clock = std::make_shared<ScriptedClock>(t0);
    auto status = steam_status_channel();
    auto notices = tarnik::rt::channel<SteamNotice>();
    tarnik::rt::CancelToken stop;
    clock->at(std::chrono::milliseconds(2500), [&] { stop.cancel(); });
    // `notices.first` stays in the test, so the channel is open throughout and the token, the last
    // value here, is what can end the task. The assertions below come second: that run_to_end
    // returns at all is the main proof.
    SteamWatchInputs in{std::nullopt, std::move(status), std::move(notices.second),
                        clock,        "/nonexistent",    stop};
    run_to_end(steam_watch_task(std::move(in)));
    EXPECT_TRUE(stop.is_cancelled());
    EXPECT_TRUE(notices.first) << "the sender was held all along";
}

TEST(LoginUsers, MostRecentFirstThenNewest) {
    TempDir t;
    // No file yet and, next, a block that is never closed both give an empty list and not an
    // error.
    EXPECT_TRUE(read_login_users(t.path()).empty());
    write_file(t / "config/loginusers.vdf", "\"users\" {");
    EXPECT_TRUE(read_login_users(t.path()).empty());
    // b comes first for its "mostrecent" although its time is the oldest. c and d share the time
    // 200 and keep the order of the file, a follows with 100, and the entry without an AccountName
    // is left out.
    write_file(t / "config/loginusers.vdf", R"("users"
{
    "76561198000000001" { "AccountName" "a" "Timestamp" "100" }
    "76561198000000002" { "AccountName" "b" "Timestamp" "50" "mostrecent" "1" }
    "76561198000000003" { "AccountName" "c" "Timestamp" "200" }
    "76561198000000004" { "AccountName" "d" "Timestamp" "200" }
    "76561198000000005" { "PersonaName" "no account" }
}
)");
    std::vector<std::string> order;
    for (const auto& u : read_login_users(t.path()))
        order.push_back(u.account_name);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "d", "a"}));
}

// The watcher asks every second: an unchanged file isn't read again, a
// changed one is, and a file past its bound is no list of accounts.
TEST(LoginUsers, TheFileIsReadAgainOnlyWhenItChanged) {
    TempDir t;
    const auto path = t / "config/loginusers.vdf";
    const auto users = [](const char* name) {
        return std::string("\"users\" { \"76561198000000001\" { \"AccountName\" \"") + name +
               "\" } }";
    };
    write_file(path, users("aaaa"));
    // The empty second value means that no file has been read yet, so the first refresh must read
    // whatever it finds.
    LoginUsersFile file{path, std::nullopt, {}};
    ASSERT_EQ(refresh_login_users(file).size(), 1u);
    EXPECT_EQ(file.users[0].account_name, "aaaa");

    // The same size, time and file: the accounts read before stand.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        // Opened for reading and writing, the file is neither cut to nothing nor replaced, so it
        // stays the same file with the same size. The inner scope closes the stream before the
        // times are set back, since a later flush would change them again.
        std::fstream in_place(path, std::ios::in | std::ios::out | std::ios::binary);
        in_place.seekp(static_cast<std::streamoff>(users("").size() - 4));
        in_place << "bbbb";
    }
    // Access time first, then modification time, as utimensat expects. With the old modification
    // time back, the size, time and file all match what the first read remembered.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // The old name is the proof: the bytes on disk have changed, so a fresh read couldn't return
    // "aaaa".
    EXPECT_EQ(refresh_login_users(file).at(0).account_name, "aaaa");

    // Any change of the three is read.
    write_file(path, users("ccccc"));
    // One letter more changes the size, so this is noticed even if both writes fall within the
    // same tick of the file system's clock.
    EXPECT_EQ(refresh_login_users(file).at(0).account_name, "ccccc");
    std::filesystem::remove(path);
    EXPECT_TRUE(refresh_login_users(file).empty());
    // The padding alone is as long as the limit, so with the accounts in front the file is surely
    // past it. Spaces don't harm the format, so it is the size that empties the list.
    write_file(path, users("dd") + std::string(login_users_limit, ' '));
    EXPECT_TRUE(refresh_login_users(file).empty());
}

// Steam's files replaced by FIFOs leave the observation unharmed: nothing
// waits for a writer that never comes.
TEST(SteamObservation, PipesInPlaceOfSteamsFilesDontHoldItUp) {
    TempDir t;
    const auto root = t / "home/.local/share/Steam";
    SteamInstall install{root, t / "home", {}, SteamInstallKind::Native, {}, {}};
    FakeProc proc(t / "proc", 1714550000);
    // The folders are made here because mkfifo doesn't create missing parents.
    std::filesystem::create_directories(t / "home/.steam");
    std::filesystem::create_directories(root / "logs");
    std::filesystem::create_directories(root / "config");
    for (const auto& p : {t / "home/.steam/steam.pid", root / "logs/connection_log.txt",
                          root / "logs/steamui_login.txt", root / "config/loginusers.vdf"})
        ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p;

    // Runs on a thread of its own, because opening a FIFO for reading normally blocks until
    // somebody opens it for writing, and the test must be able to give up on that.
    auto seen = std::async(std::launch::async, [&] {
        return observe(install, proc.path(), steam_logs_of(install), t0);
    });
    // The future of std::async waits for its thread when it is destroyed, so failing straight away
    // would hang the test. Opening the writing end releases a blocked reader and closing it gives
    // that reader the end of the file. With O_NONBLOCK the open fails instead of blocking where
    // nobody reads.
    if (seen.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Free the stuck reads before failing.
        for (const auto& p : {t / "home/.steam/steam.pid", root / "logs/connection_log.txt",
                              root / "logs/steamui_login.txt", root / "config/loginusers.vdf"})
            if (const int w = ::open(p.c_str(), O_WRONLY | O_NONBLOCK); w >= 0)
                ::close(w);
        FAIL() << "an observation waited on a FIFO";
    }
    auto observed = seen.get();
    EXPECT_EQ(observed.state.pid, std::nullopt);
    EXPECT_TRUE(observed.accounts.empty());
    EXPECT_EQ(read_steam_pid(install), std::nullopt);
}

TEST(LoginUsers, ReadsTheAccountsThatCanBeRead) {
    using tarnik::VdfValue;
    auto text = [](std::string t) { return VdfValue{std::move(t)}; };
    auto block = [](VdfValue::Block b) { return VdfValue{std::move(b)}; };
    // Keys are matched without regard to case. An ID must be a whole number that fits 64 bits:
    // "-5", "12ab" and 18446744073709551616 (2^64) are left out, while a leading plus on 2^64 - 1
    // is accepted. An account name that is empty or missing leaves its entry out too.
    VdfValue::Block users{
        {"76561198000000001", block({{"accountname", text("first")},
                                     {"PersonaName", text("First One")},
                                     {"mostrecent", text("1")},
                                     {"Timestamp", text("-1700000000")}})},
        {"76561198000000002", block({{"AccountName", text("")}})},
        {"76561198000000003", block({{"PersonaName", text("no account")}})},
        {"-5", block({{"AccountName", text("minus")}})},
        {"12ab", block({{"AccountName", text("letters")}})},
        {"18446744073709551616", block({{"AccountName", text("too big")}})},
        {"+18446744073709551615", block({{"AccountName", block({})},
                                         {"AccountName", text("second")},
                                         {"MostRecent", text("01")},
                                         {"Timestamp", text("9223372036854775808")}})},
    };
    auto list = read_login_users(users);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (LoginUser{76561198000000001ull, "first", "First One", true, -1700000000}));
    // "01" isn't "1", so the account isn't the most recent, and 9223372036854775808 (2^63) doesn't
    // fit a signed 64-bit time, which then becomes 0 without costing the entry.
    EXPECT_EQ(list[1], (LoginUser{18446744073709551615ull, "second", "second", false, 0}))
        << "the first text value counts; a missing persona name is the account name";
}

TEST(AutoLoginUser, RewritesOnlyTheKeyLine) {
    struct Case {
        const char* name;
        std::string registry;
        std::string account;
        std::optional<std::string> expected;
    };
    const std::string head = "\"Registry\"\n{\n\t\"HKCU\"\n\t{\n";
    // Expected texts are whole files, so a change outside the line shows as well. The indentation
    // before the key stays, while the gap between key and value becomes two tabs whatever it was.
    // The account a"b\c is written as a\"b\\c. Where no line starts with the key there is no
    // result, rather than an added line.
    const std::vector<Case> cases = {
        {"a lower-case key gets the usual case; quotes and backslashes are escaped",
         head + "\t\t\"autologinuser\"\t\t\"old\"\n\t\t\"RememberPassword\"\t\t\"1\"\n\t}\n}\n",
         "a\"b\\c",
         head + "\t\t\"AutoLoginUser\"\t\t\"a\\\"b\\\\c\"\n\t\t\"RememberPassword\"\t\t\"1\"\n\t}"
                "\n}\n"},
        {"no final line feed stays without one", "  \"AutoLoginUser\" \"x\"", "new",
         "  \"AutoLoginUser\"\t\t\"new\""},
        {"CR LF line ends are kept", "\"AutoLoginUser\"\t\"x\"\r\n\"Other\"\t\"y\"\r\n", "new",
         "\"AutoLoginUser\"\t\t\"new\"\r\n\"Other\"\t\"y\"\r\n"},
        {"only the first such line", "\"AutoLoginUser\" \"1\"\n\"AutoLoginUser\" \"2\"\n", "n",
         "\"AutoLoginUser\"\t\t\"n\"\n\"AutoLoginUser\" \"2\"\n"},
        {"the key must start the line", "\"Other\" \"AutoLoginUser\"\n", "n", std::nullopt},
        {"no key", head + "\t}\n}\n", "n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(with_auto_login_user(c.registry, c.account), c.expected) << c.name;
}

TEST(AutoLoginUser, ReplacesTheFileWholeOrLeavesItAlone) {
    TempDir t;
    // The registry lies under the home folder, in `.steam`, and not under the install's root,
    // which isn't even created here.
    SteamInstall install{t / "Steam", t / "home", {}, SteamInstallKind::Native, {}, {}};
    const auto real = t / "elsewhere/registry.vdf";
    const auto path = t / "home/.steam/registry.vdf";
    const std::string before = "\"Registry\"\n{\n\t\"AutoLoginUser\"\t\t\"old\"\n}\n";
    write_file(real, before);
    // Mode 0640 differs from what a new file usually gets, so a replacement that doesn't carry the
    // old permissions over is noticed.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_directories(path.parent_path());
    // Steam's path is a link to a file in another folder. Renaming a new file over the link would
    // cut it off from the real one, so the target has to be the one that is replaced.
    fs::create_symlink(real, path);

    auto files_in = [](const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        return names;
    };

    ASSERT_TRUE(set_auto_login_user(install, "second"));
    EXPECT_EQ(read_file(real), "\"Registry\"\n{\n\t\"AutoLoginUser\"\t\t\"second\"\n}\n");
    EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The folder of the real file holds nothing else afterwards, so no temporary file is left
    // behind by the replacement.
    EXPECT_EQ(files_in(real.parent_path()), std::vector<std::string>{"registry.vdf"});

    const std::string now = read_file(real);
    // The value has to stay on its one line, and a line feed would split it. The name is refused
    // before anything is written, as the unchanged file shows.
    auto refused = set_auto_login_user(install, "two\nlines");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "an account name with a control character can't be written to Steam's registry.vdf");
    EXPECT_EQ(read_file(real), now);

    // A registry without the key isn't given one: the call fails and the file keeps its exact
    // text.
    write_file(real, "\"Registry\"\n{\n}\n");
    auto no_key = set_auto_login_user(install, "x");
    ASSERT_FALSE(no_key);
    EXPECT_EQ(no_key.error(), "Steam's registry.vdf has no AutoLoginUser");
    EXPECT_EQ(read_file(real), "\"Registry\"\n{\n}\n");

    // The link now points to nothing. The error names the path under `.steam`, which the user can
    // recognise, and not the link's target.
    fs::remove(real);
    auto unreadable = set_auto_login_user(install, "x");
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), path.string() + " couldn't be read: No such file or directory");
    EXPECT_EQ(set_auto_login_user(std::nullopt, "x").error(), "no Steam was found");
}
