// Starting Steam through stand-in "steam", "flatpak" and "xdg-open"
// programs on PATH, the wait for Steam on a scripted clock, and the whole
// road on the real process table: a stand-in Steam client signs in while
// the watcher follows it and the wait starts it.

#include "steam-install/src/start.hpp"
#include "steam-install/src/wait.hpp"
#include "steam-install/src/watch_task.hpp"
#include "steam-install/testing/support.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <thread>

using namespace tarnik::steam_install;
using namespace tarnik::steam_install::testing;
using std::chrono::milliseconds;
using std::chrono::seconds;
using tarnik::Result;

namespace {

// Sets an environment variable for the test's duration.
class EnvVar {
public:
    // The old value is copied into a string before setenv runs, because the pointer getenv returns
    // may stop being valid once the environment changes.
    EnvVar(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Puts the old value back, or removes the variable if there was none, so that a later test
    // doesn't find an empty value where nothing was set. Several of these in one test are undone
    // in reverse order of their declaration.
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive this object. The tests here pass string
    // literals.
    const char* name_;
    // Empty means the variable wasn't set at all, which the destructor treats differently from one
    // set to "".
    std::optional<std::string> old_;
};

// Copies the stand-in into `folder` under `name`.
fs::path place_standin(const fs::path& folder, const std::string& name) {
    fs::create_directories(folder);
    fs::copy_file(TARNIK_STEAM_STANDIN, folder / name, fs::copy_options::overwrite_existing);
    fs::permissions(folder / name, fs::perms::owner_all);
    return folder / name;
}

struct Record {
    std::vector<std::string> args;
    std::set<std::string> env;
    std::set<int> fds;
    pid_t ppid = 0;
    pid_t sid = 0;
};

// The stand-in's record, once it has written it (bounded only as a safety net).
Record wait_for_record(const fs::path& p) {
    // 3000 rounds of 10 ms make a bound of about 30 s. The started program isn't a child of the
    // test, so there is no process to wait on and the file's appearance is the signal.
    for (int i = 0; i < 3000 && !fs::exists(p); ++i)
        std::this_thread::sleep_for(milliseconds(10));
    Record r;
    std::string text = read_file(p);
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        std::string l = text.substr(pos, end - pos);
        pos = end + 1;
        // Each record line is a tag, a space and a value, and substr cuts the tag with its space:
        // "fd 2" gives 2, and "arg " alone still counts as one empty argument. Lines with another
        // tag are passed over.
        if (l.starts_with("arg "))
            r.args.push_back(l.substr(4));
        else if (l.starts_with("env "))
            r.env.insert(l.substr(4));
        else if (l.starts_with("fd "))
            r.fds.insert(std::stoi(l.substr(3)));
        else if (l.starts_with("ppid "))
            r.ppid = std::stoi(l.substr(5));
        else if (l.starts_with("sid "))
            r.sid = std::stoi(l.substr(4));
    }
    return r;
}

// The "=" belongs to the comparison, so "SteamAppId" isn't taken for found when just a longer name
// such as "SteamAppIdOther" is set.
bool has_variable(const Record& r, const std::string& name) {
    for (const auto& e : r.env)
        if (e.starts_with(name + "="))
            return true;
    return false;
}

// The callers in these tests vary the kind alone, which decides between running "steam" and
// "flatpak". The folders point nowhere because starting goes through PATH and not through the
// install's root.
SteamInstall install_of(SteamInstallKind kind, fs::path root = "/nowhere/Steam") {
    return SteamInstall{root, "/nowhere", {}, kind, {}, {}};
}

} // namespace

TEST(StartSteam, ArgumentsInOrderNoGameVariablesAndNothingOfOursInherited) {
    TempDir t;
    place_standin(t / "bin", "steam");
    place_standin(t / "bin", "flatpak");
    fs::create_directories(t / "rec");
    // PATH is replaced and not extended, so a Steam that is really installed on the machine can't
    // be started by mistake.
    EnvVar path("PATH", (t / "bin").string());
    EnvVar record("TARNIK_STANDIN_RECORD", (t / "rec").string());
    // These four are set on purpose: their absence from the record then proves that the start
    // removed them, and not just that the test's environment lacked them.
    EnvVar app("SteamAppId", "221100");
    EnvVar game("SteamGameId", "221100");
    EnvVar overlay("SteamOverlayGameId", "221100");
    EnvVar launch("SteamClientLaunch", "1");
    // A descriptor of ours that a careless start would hand on.
    const int ours = ::open("/dev/null", O_RDONLY);
    // A number below 3 would be one of the standard streams, and the check for exactly 0, 1 and 2
    // further down couldn't tell it from a proper one. It is opened without O_CLOEXEC, so it would
    // survive an exec unless the start closes it.
    ASSERT_GE(ours, 3);

    struct Case {
        SteamInstallKind kind;
        std::optional<std::string> extra;
        const char* program;
        std::vector<std::string> args;
    };
    // The extra argument comes last. For Flatpak it follows "run" and the application's ID, so
    // that flatpak hands it to Steam instead of reading it as its own.
    const std::vector<Case> cases = {
        {SteamInstallKind::Native, std::nullopt, "steam", {}},
        {SteamInstallKind::Native, "-shutdown", "steam", {"-shutdown"}},
        {SteamInstallKind::Flatpak,
         "steam://open/main",
         "flatpak",
         {"run", "com.valvesoftware.Steam", "steam://open/main"}},
    };
    for (const auto& c : cases) {
        // Both native cases record to `rec/steam`. Without this removal the second one would find
        // the first one's record at once and compare the wrong arguments. Removing a file that
        // isn't there is no error.
        fs::remove(t / "rec" / c.program);
        auto started = start_steam_client(install_of(c.kind), c.extra, "show its window");
        ASSERT_TRUE(started) << started.error();
        auto r = wait_for_record(t / "rec" / c.program);
        EXPECT_EQ(r.args, c.args) << c.program;
        for (const char* v :
             {"SteamAppId", "SteamGameId", "SteamOverlayGameId", "SteamClientLaunch"})
            EXPECT_FALSE(has_variable(r, v)) << v;
        // The environment is filtered, not emptied: what doesn't belong to a game, such as PATH,
        // has to reach Steam.
        EXPECT_TRUE(r.env.count("PATH=" + (t / "bin").string()));
        EXPECT_EQ(r.fds, (std::set<int>{0, 1, 2})) << "only the standard streams";
        EXPECT_NE(r.ppid, ::getpid()) << "Steam isn't our child";
        EXPECT_NE(r.sid, ::getsid(0)) << "Steam runs in a session of its own";
    }
    ::close(ours);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while a child still runs and a process ID for one that has
    // ended. Just -1 with ECHILD shows that there is no child at all, so any helper process used
    // for the start has already been reaped.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "no child left to reap";
    EXPECT_EQ(errno, ECHILD);
}

TEST(StartSteam, FailuresAreTexts) {
    TempDir t;
    fs::create_directories(t / "empty");
    // An empty folder as the whole PATH makes the lookup of "flatpak" fail with ENOENT, whose
    // system text is expected in the error. The failure to execute must therefore travel back to
    // the caller, although the started program isn't its child.
    EnvVar path("PATH", (t / "empty").string());
    auto missing = start_steam_client(install_of(SteamInstallKind::Flatpak), std::nullopt, "start");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Steam couldn't start: No such file or directory");
    // Without an install there is nothing to run, so this fails with a text of its own and doesn't
    // depend on PATH.
    auto none = start_steam_client(std::nullopt, "-shutdown", "be asked to close");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "no Steam was found");
}

TEST(OpenInDesktop, OpensTheNearestFolderThatExists) {
    TempDir t;
    place_standin(t / "bin", "xdg-open");
    fs::create_directories(t / "rec");
    fs::create_directories(t / "logs");
    EnvVar path("PATH", (t / "bin").string());
    EnvVar record("TARNIK_STANDIN_RECORD", (t / "rec").string());

    // Three path parts are missing here ("not", "made" and "yet"), so the search has to climb
    // three times before it reaches `logs`, the path xdg-open must be given.
    ASSERT_TRUE(open_in_desktop(t / "logs/not/made/yet"));
    EXPECT_EQ(wait_for_record(t / "rec/xdg-open").args,
              std::vector<std::string>{(t / "logs").string()});

    EnvVar fails("TARNIK_STANDIN_EXIT", "3");
    auto failed = open_in_desktop(t / "logs");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "xdg-open ended with exit code 3");
}

namespace {

// Leaves waiting_for_answer at its default, which the test of a Steam that doesn't answer relies
// on. The waits call it on the test's own thread, so plain members are enough.
struct Reports final : SteamWaitReporter {
    std::vector<int> steam_waits; // seconds reported
    int sign_in_waits = 0;
    void waiting_for_steam(std::int32_t waited_s) override { steam_waits.push_back(waited_s); }
    void waiting_for_sign_in() override { ++sign_in_waits; }
};

// Builds the status through status_of, so derived fields such as `running` and `signed_in` agree
// with the login. `since` matters where a sign-out is compared with one already reported: 777 then
// has to come back in the SteamWaitEnd.
SteamStatus status_with(SteamLogin login, std::int64_t since = 1000) {
    SteamState s;
    s.login = std::move(login);
    return status_of(s, since, {});
}

} // namespace

// Each case plays its steps on a scripted clock that starts at 0, so minutes of waiting take no
// real time and the moment the wait ends can be checked to the millisecond.
TEST(SteamWait, EndsAsTheStatusAndChoicesSay) {
    using WaitEnd = SteamWaitEnd::Kind;
    const auto not_running = status_with(SteamLogin::not_running());
    const auto starting = status_with(SteamLogin::starting());
    const auto signed_in = status_with(SteamLogin::signed_in(42));
    const auto needs = status_with(SteamLogin::needs_sign_in(std::nullopt));
    const auto elsewhere = status_with(SteamLogin::needs_sign_in("Logged In Elsewhere"), 777);

    struct Step {
        int at_ms;
        std::optional<SteamStatus> status; // none: cancel
    };
    struct Case {
        const char* name;
        SteamStatus first;
        std::vector<Step> steps;
        bool may_start = true;
        bool no_limit = false;
        ReportedSignOut reported{};
        std::optional<std::string> start_error;
        // Time that passes inside the start itself. In the timeout case the start returns after
        // 30000 ms and the limit of 120000 ms begins there, so the wait ends at 150000 and not at
        // 120000.
        int start_takes_ms = 0;
        std::optional<SteamStatus> started_status; // what starting Steam leads to
        // The outcome: signed in (no end), or the end; and when (ms).
        std::optional<SteamWaitEnd> end;
        int ends_at_ms;
        bool starts;
    };
    // Where a wait must have no limit, the sign-in comes well past 120 s (at 200, 300 and 400 s),
    // so a limit applied by mistake would end the case early. In the sign-in case `no_limit` is
    // false, yet 240 s of signing in, from 60 s to 300 s, pass without a timeout.
    const std::vector<Case> cases = {
        {"signed in at once", signed_in, {}, true, false, {}, {}, 0, {}, std::nullopt, 0, false},
        {"not running and may not start",
         not_running,
         {},
         false,
         false,
         {},
         {},
         0,
         {},
         SteamWaitEnd{WaitEnd::AskUser, "", 0},
         0,
         false},
        {"the start fails",
         not_running,
         {},
         true,
         false,
         {},
         "Steam couldn't start: x",
         0,
         {},
         SteamWaitEnd{WaitEnd::StartFailed, "Steam couldn't start: x", 0},
         0,
         true},
        {"the start fails without a limit: waits on",
         not_running,
         {{200000, signed_in}},
         true,
         true,
         {},
         "Steam couldn't start: x",
         0,
         {},
         std::nullopt,
         200000,
         true},
        {"times out 120 s after the start, not the wait",
         not_running,
         {},
         true,
         false,
         {},
         {},
         30000,
         starting,
         SteamWaitEnd{WaitEnd::TimedOut, "", 0},
         150000,
         true},
        {"no limit keeps waiting past 2 minutes",
         starting,
         {{400000, signed_in}},
         true,
         true,
         {},
         {},
         0,
         {},
         std::nullopt,
         400000,
         false},
        {"no limit while Steam waits for a sign-in",
         needs,
         {{60000, status_with(SteamLogin::signing_in())}, {300000, signed_in}},
         true,
         false,
         {},
         {},
         0,
         {},
         std::nullopt,
         300000,
         false},
        {"closed while waiting",
         starting,
         {{10000, not_running}},
         true,
         false,
         {},
         {},
         0,
         {},
         SteamWaitEnd{WaitEnd::AskUser, "", 0},
         10000,
         false},
        {"started here, then closed",
         not_running,
         {{10000, not_running}},
         true,
         false,
         {},
         {},
         0,
         starting,
         SteamWaitEnd{WaitEnd::AskUser, "", 0},
         10000,
         true},
        {"playing elsewhere, new",
         needs,
         {{5000, elsewhere}},
         true,
         false,
         {},
         {},
         0,
         {},
         SteamWaitEnd{WaitEnd::PlayingElsewhere, "", 777},
         5000,
         false},
        {"playing elsewhere, already reported",
         elsewhere,
         {{20000, signed_in}},
         true,
         false,
         ReportedSignOut{true, 777},
         {},
         0,
         {},
         std::nullopt,
         20000,
         false},
        {"cancelled",
         starting,
         {{10000, std::nullopt}},
         true,
         false,
         {},
         {},
         0,
         {},
         SteamWaitEnd{WaitEnd::Cancelled, "", 0},
         10000,
         false},
    };
    for (const auto& c : cases) {
        auto clock = std::make_shared<ScriptedClock>(0);
        tarnik::rt::WatchSender<SteamStatus> status(c.first);
        tarnik::rt::CancelToken cancel;
        // The steps are put on the clock before the wait begins and run later, inside run_to_end.
        // The step is therefore copied into the handler, while `status` and `cancel` are taken by
        // reference and live until the case is over.
        for (const auto& step : c.steps)
            clock->at(milliseconds(step.at_ms), [&, step] {
                if (step.status)
                    status.send_if_changed(*step.status);
                else
                    cancel.cancel();
            });
        bool started = false;
        auto reports = std::make_shared<Reports>();
        SteamWaitInputs in;
        in.caller = "the launch";
        in.install = install_of(SteamInstallKind::Native);
        in.status = status.subscribe();
        in.cancel = cancel;
        in.report = reports;
        in.may_start = c.may_start;
        in.no_limit = c.no_limit;
        in.reported = c.reported;
        in.clock = clock;
        // Replaces the real start, so no process is involved. The flag records that the wait asked
        // for a start, which must also hold where the start fails.
        in.start = [&](std::optional<SteamInstall>,
                       std::string caller) -> boost::asio::awaitable<Result<void, std::string>> {
            started = true;
            EXPECT_EQ(caller, "the launch");
            // Starting takes a while on the clock before Steam is up.
            auto until = clock->now() + milliseconds(c.start_takes_ms);
            // Sleeps on the same clock the wait reads, so the time the start takes shows in the
            // elapsed time.
            co_await clock->sleep_until(until);
            // Sent before the start returns, so the wait already finds Steam starting when it
            // looks again. Still seeing "not running" could be taken for a Steam that was closed.
            if (c.started_status)
                status.send_if_changed(*c.started_status);
            if (c.start_error)
                co_return tarnik::err(*c.start_error);
            co_return Result<void, std::string>{};
        };
        auto result = run_to_end(wait_for_steam_window(std::move(in)));
        EXPECT_EQ(started, c.starts) << c.name;
        EXPECT_EQ(clock->elapsed().count(), c.ends_at_ms) << c.name;
        if (c.end) {
            ASSERT_FALSE(result) << c.name;
            // Compares the whole end: its kind, its text and the time of the sign-out, which is 0
            // except for playing elsewhere.
            EXPECT_EQ(result.error(), *c.end) << c.name;
        } else {
            ASSERT_TRUE(result) << c.name;
            EXPECT_EQ(result->steam_id, 42u) << c.name;
        }
        // The reports are checked in two cases, picked out by name. A case that is renamed in the
        // table has to be renamed here too, or its check silently stops running.
        if (std::string(c.name) == "no limit while Steam waits for a sign-in") {
            EXPECT_TRUE(reports->steam_waits.empty());
            EXPECT_GT(reports->sign_in_waits, 0);
        }
        if (std::string(c.name) == "times out 120 s after the start, not the wait") {
            ASSERT_FALSE(reports->steam_waits.empty());
            // Seconds are counted from the end of the start, not from the beginning of the wait.
            // The last report is 119, because at 120 the wait ends instead of reporting.
            EXPECT_EQ(reports->steam_waits.front(), 0);
            EXPECT_EQ(reports->steam_waits.back(), 119);
        }
    }
}

// A Steam whose logs say signed in while the helper can't reach it is
// waited for as not answering, which a reporter that doesn't tell it apart
// hears as a wait for Steam; the wait ends once the helper reaches it.
TEST(SteamWait, ASteamNotAnsweringIsWaitedForAsSuch) {
    struct Answers final : SteamWaitReporter {
        std::vector<int> steam_waits, answer_waits;
        void waiting_for_steam(std::int32_t s) override { steam_waits.push_back(s); }
        void waiting_for_sign_in() override {}
        void waiting_for_answer(std::int32_t s) override { answer_waits.push_back(s); }
    };
    // A login of Starting together with `unanswered` gives a status that is both running and not
    // answering. The assertion below makes sure of this, so the loop doesn't pass on an ordinary
    // starting Steam.
    SteamState held;
    held.login = SteamLogin::starting();
    held.unanswered = true;
    const auto not_answering = status_of(held, 1000, {});
    ASSERT_TRUE(not_answering.not_answering && not_answering.running);
    for (const bool tells_apart : {true, false}) {
        auto clock = std::make_shared<ScriptedClock>(0);
        tarnik::rt::WatchSender<SteamStatus> status(not_answering);
        // At 2.5 s the sign-in falls between two reports, so exactly those of 0, 1 and 2 s are
        // heard and the expected lists don't hang on which of two simultaneous events comes first.
        clock->at(milliseconds(2500),
                  [&] { status.send_if_changed(status_with(SteamLogin::signed_in(42))); });
        auto answers = std::make_shared<Answers>();
        auto plain = std::make_shared<Reports>();
        SteamWaitInputs in;
        in.caller = "the mod fix";
        in.status = status.subscribe();
        in.clock = clock;
        in.no_limit = true;
        // The two reporters are unrelated types, so their shared pointers have no common type that
        // a conditional expression could yield.
        if (tells_apart)
            in.report = answers;
        else
            in.report = plain;
        auto result = run_to_end(wait_for_steam_window(std::move(in)));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->steam_id, 42u);
        if (tells_apart) {
            EXPECT_EQ(answers->answer_waits, (std::vector<int>{0, 1, 2}));
            EXPECT_TRUE(answers->steam_waits.empty());
        } else {
            EXPECT_EQ(plain->steam_waits, (std::vector<int>{0, 1, 2}));
        }
    }
}

TEST(SteamWait, EndsWhenTheWatcherHasGone) {
    auto clock = std::make_shared<ScriptedClock>(0);
    // Held in an optional so that the sender can be destroyed in the middle of the wait while the
    // reader lives on.
    std::optional<tarnik::rt::WatchSender<SteamStatus>> status(std::in_place,
                                                               status_with(SteamLogin::starting()));
    clock->at(milliseconds(3000), [&] { status.reset(); });
    SteamWaitInputs in;
    in.caller = "the mod fix";
    in.status = status->subscribe();
    in.clock = clock;
    auto result = run_to_end(wait_for_steam_window(std::move(in)));
    ASSERT_FALSE(result);
    // No token was cancelled here. The wait reports a status that can't change any more as a
    // cancellation, instead of running into its time limit.
    EXPECT_EQ(result.error().kind, SteamWaitEnd::Kind::Cancelled);
}

// `start` and `may_start` keep their defaults, so the wait goes through the real start and fails
// on the empty PATH. The text must arrive unchanged in the StartFailed end.
TEST(SteamWait, FailedStartOfAMissingProgramEndsTheFirstWait) {
    TempDir t;
    fs::create_directories(t / "empty");
    EnvVar path("PATH", (t / "empty").string());
    tarnik::rt::WatchSender<SteamStatus> status(status_with(SteamLogin::not_running()));
    SteamWaitInputs in;
    in.caller = "the launch";
    in.install = install_of(SteamInstallKind::Flatpak);
    in.status = status.subscribe();
    in.clock = std::make_shared<ScriptedClock>(0);
    auto result = run_to_end(wait_for_steam_window(std::move(in)));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (SteamWaitEnd{SteamWaitEnd::Kind::StartFailed,
                                            "Steam couldn't start: No such file or directory", 0}));
}

TEST(SteamEndToEnd, TheWaitStartsSteamAndTheWatcherSeesItSignIn) {
    TempDir t;
    const fs::path home = t / "home";
    const fs::path root = home / ".local/share/Steam";
    fs::create_directories(root / "steamapps");
    // The client lies at `ubuntu12_32/steam` below the install's root, where a process is
    // recognised as Steam's. The copy in `bin` plays the launcher that PATH finds, and it learns
    // about the client and the home folder from the two variables below.
    const fs::path client = place_standin(root / "ubuntu12_32", "steam");
    place_standin(t / "bin", "steam");
    EnvVar path("PATH", (t / "bin").string());
    EnvVar client_var("TARNIK_STANDIN_CLIENT", client.string());
    EnvVar home_var("TARNIK_STANDIN_HOME", home.string());
    const SteamInstall install{root, home, {}, SteamInstallKind::Native, {}, {}};

    auto status = steam_status_channel();
    // Two readers, because each keeps its own account of what it has seen. Both are taken before
    // the sender is moved into the watcher.
    auto conductor_view = status.subscribe();
    auto wait_view = status.subscribe();
    auto notices = tarnik::rt::channel<SteamNotice>();
    std::vector<SteamLogin::Kind> seen;
    std::optional<Result<SteamStatus, SteamWaitEnd>> waited;

    // The watcher, the conductor and the waiter run on this one context, driven by the single
    // io.run() below, so `seen` and `waited` need no lock.
    boost::asio::io_context io;
    SteamWatchInputs watch{install, std::move(status), std::move(notices.second)};
    boost::asio::co_spawn(io, steam_watch_task(std::move(watch)), boost::asio::detached);
    // Follows the status; lets the client sign in once it is seen starting.
    auto conductor = [&]() -> boost::asio::awaitable<void> {
        for (;;) {
            const bool more = co_await conductor_view.changed();
            if (!more)
                break;
            auto s = conductor_view.borrow();
            // A status can change in other fields while the login stays the same, so repeats are
            // folded and `seen` holds just the transitions.
            if (seen.empty() || seen.back() != s.login.kind)
                seen.push_back(s.login.kind);
            // The client is held back until the watcher has published Starting. If it signed in
            // right away, that state could be over between two looks and the expected sequence
            // would have a gap.
            if (s.login.kind == SteamLogin::Kind::Starting && !fs::exists(root / "go"))
                write_file(root / "go", "");
            if (s.signed_in)
                break;
        }
    };
    auto waiter = [&]() -> boost::asio::awaitable<void> {
        // Wait for the watcher's first state before asking.
        while (!wait_view.borrow().known)
            co_await wait_view.changed();
        SteamWaitInputs in;
        in.caller = "the launch";
        in.install = install;
        // The wait gets a reader of its own, because its inputs are moved away while this
        // coroutine's `wait_view` stays in place.
        in.status = wait_view.clone();
        waited = co_await wait_for_steam_window(std::move(in));
        write_file(root / "stop", "");
        // Without this the watcher would go on looking for Steam and io.run() would not return.
        notices.first.reset(); // ends the watcher
    };
    // The coroutines reach their captures through the lambda objects, so both lambdas are named
    // variables that outlive io.run() and not temporaries.
    boost::asio::co_spawn(io, conductor(), boost::asio::detached);
    boost::asio::co_spawn(io, waiter(), boost::asio::detached);
    io.run();

    ASSERT_TRUE(waited);
    ASSERT_TRUE(*waited) << static_cast<int>(waited->error().kind);
    EXPECT_EQ((*waited)->steam_id, 76561197960278073ull);
    EXPECT_EQ(seen, (std::vector<SteamLogin::Kind>{SteamLogin::Kind::NotRunning,
                                                   SteamLogin::Kind::Starting,
                                                   SteamLogin::Kind::SignedIn}));
    // The client ends on the stop file; make sure it is gone either way,
    // but only while that number is still the stand-in's: once it has ended,
    // the number can be another process's.
    const auto pid = read_file(home / ".steam/steam.pid");
    if (!pid.empty()) {
        std::error_code ec;
        // With an error code, a process that has already ended is no exception: the link can't be
        // read and nothing is signalled. The link holds an absolute path, hence fs::absolute on
        // the other side.
        const auto exe = fs::read_symlink("/proc/" + std::to_string(std::stoi(pid)) + "/exe", ec);
        if (!ec && exe == fs::absolute(client))
            ::kill(std::stoi(pid), SIGTERM);
    }
}
