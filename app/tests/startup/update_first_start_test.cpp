// An update's first start through the real apply step and the real
// program: tarnik-client installs a signed package over a stand-in
// AppImage and starts it, and the package is tarnik-client itself behind a
// small script. A first start kept hidden in the tray (a stand-in
// StatusNotifierWatcher on a private session bus), or one that hands its
// link to a Tarnik already running, keeps a good update however that
// session ends, and so does one stopped from outside before it settles,
// once; a build that dies on its way to its window, or fails at its
// single-instance step, is taken back at once.

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/apply.hpp"
#include "app/src/updates/apply_step.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/folder_room.hpp"
#include "app/src/updates/start_check.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/start_token.hpp"
#include "app/tests/startup/client_process.hpp"
#include "app/tests/support/dbus_stand_ins.hpp"
#include "app/tests/support/leftover_processes.hpp"
#include "app/tests/support/packed_appimage.hpp"
#include "app/tests/support/small_disk.hpp"
#include "app/tests/support/tray_menu.hpp"
#include "app/tests/support/xvfb_display.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/sqlite.hpp"
#include "db/tests/takeover_fixture.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"
#include "rt/tests/support/private_bus.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <sched.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace tarnik::app::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Safety nets only: each wait ends on the event it waits for.
constexpr auto limit = 120s;

constexpr unsigned char feed_seed[32] = {9,  8,  7,  6,  5,  4,  3,  2,  1,  0,  11,
                                         12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                         23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Key feed_key() {
    return {EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, feed_seed, 32), &EVP_PKEY_free};
}

std::string feed_key_hex() {
    unsigned char raw[32];
    std::size_t n = sizeof raw;
    EVP_PKEY_get_raw_public_key(feed_key().get(), raw, &n);
    return hex_lower(raw, n);
}

std::string signature_base64(const std::string& document) {
    const auto key = feed_key();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    unsigned char sig[64];
    std::size_t n = sizeof sig;
    EVP_DigestSign(ctx.get(), sig, &n, reinterpret_cast<const unsigned char*>(document.data()),
                   document.size());
    unsigned char text[4 * sizeof sig / 3 + 4];
    const int len = EVP_EncodeBlock(text, sig, static_cast<int>(n));
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(len));
}

std::string sha256_hex(const std::string& bytes) {
    unsigned char out[32];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, EVP_sha256(), nullptr);
    return hex_lower(out, n);
}

// Orphans of the test (the build the apply step starts, once the step has
// ended) come to it rather than to init, so that their end and status are
// the test's to see.
struct Subreaper {
    Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// The status of a process of the apply step's once the step has ended: it
// came to the test, unless the step saw its end and reaped it itself. None
// when it didn't end in time, died of a signal or was the step's to reap.
std::optional<int> reap(pid_t pid, std::chrono::milliseconds within) {
    int status = 0;
    bool theirs = false;
    const bool ended = eventually(
        [&] {
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            theirs = r < 0 && errno == ECHILD && ::kill(pid, 0) != 0;
            return r == pid || theirs;
        },
        within);
    if (!ended || theirs || !WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

// The process of the build's start `program` that comes to the test once
// the apply step has ended: the AppImage's runtime that runs it, which ends
// as its program does; the program itself where no runtime runs it.
pid_t comes_to_the_test(pid_t program) {
    const auto st = process_stat(program);
    return st && st->parent != ::getpid() && st->parent > 1 ? st->parent : program;
}

// Whether that process has ended, reaped by the test or by the step.
bool gone(pid_t pid, std::chrono::milliseconds within) {
    return eventually(
        [&] {
            const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
            return r == pid || (r < 0 && errno == ECHILD && ::kill(pid, 0) != 0);
        },
        within);
}

// A process of the apply step's that a failed test leaves behind is
// ended with it.
struct EndsWithTheTest {
    pid_t pid = -1;
    ~EndsWithTheTest() {
        if (pid > 0 && ::kill(pid, SIGKILL) == 0)
            (void)gone(pid, limit);
    }
};

// tarnik-client in a program folder of its own that says `version`, as an
// AppImage's folder does (usr/share/tarnik/package-version): a start of it
// is a start of that version. A link of the build's file, or a copy.
fs::path client_of_version(const fs::path& folder, const std::string& version) {
    const auto program = folder / "bin/tarnik-client";
    fs::create_directories(program.parent_path());
    fs::create_directories(folder / "share/tarnik");
    std::error_code ec;
    fs::create_hard_link(TARNIK_CLIENT, program, ec);
    if (ec)
        fs::copy_file(TARNIK_CLIENT, program);
    write_file(folder / "share/tarnik/package-version", version + "\n");
    return program;
}

// A player's AppImage that runs `program` as the AppImage's runtime does:
// as its child, named the file it was started from and its parent's pid.
// Each start but the apply step's is noted in `starts` and the program's pid
// in `pids`; the sixth ends at once, so that a start that loops ends.
std::string counting_appimage(const fs::path& program, const fs::path& starts,
                              const fs::path& pids) {
    return "#!/bin/sh\nif [ \"$1\" != --apply-update ]; then\n  echo x >> '" + starts.string() +
           "'\n  [ \"$(wc -l < '" + starts.string() +
           "')\" -gt 5 ] && exit 0\nfi\nTARNIK_APPIMAGE_FILE=\"$(stat -L -c %d:%i \"$0\"):$$\" '" +
           program.string() + "' \"$@\" &\n[ \"$1\" = --apply-update ] || echo $! >> '" +
           pids.string() + "'\nwait $!\n";
}

// Ends every process whose pid `pids` noted, and waits for each.
void end_noted(const fs::path& pids) {
    std::istringstream noted(read_file(pids));
    for (std::string line; std::getline(noted, line);) {
        const auto pid = rt::parse_unsigned<std::uint32_t>(line);
        if (pid && ::kill(static_cast<pid_t>(*pid), SIGTERM) == 0)
            EXPECT_TRUE(gone(static_cast<pid_t>(*pid), limit)) << "process " << *pid;
    }
}

// A start of the installed file, which takes itself for the version the
// marker names.
ThisStart as_installed() {
    ThisStart self;
    self.installed = RunsInstalled::Yes;
    return self;
}

// The marker's lines before the file its install named: what a start or
// the step made of it.
std::string marker_says(const fs::path& image) {
    auto text = read_file(first_start_marker(image));
    if (const auto file = text.find("\nfile "); file != std::string::npos) {
        text.erase(file + 1);
        while (text.ends_with("\n\n"))
            text.pop_back();
    }
    return text;
}

// A player's AppImage at 4.0.4 (a script that notes that it started) with
// 4.1 downloaded beside it: 4.1 is an AppImage of the test's own
// (packed_appimage.hpp) whose AppRun notes its pid and runs tarnik-client
// saying 4.1 in its own place, copied out into the test's folder at each
// start. `wrapped` goes before tarnik-client in AppRun (an `env` that changes
// its start), `prelude` before the line that starts it.
struct UpdatedInstall {
    TempDir dir;
    fs::path image = dir / "apps/Tarnik.AppImage";
    fs::path data = dir / "data";
    fs::path runtime = dir / "run";
    fs::path tmp = dir / "tmp";
    fs::path package = dir / "updates/4.1.AppImage";
    fs::path new_pid = dir / "new-pid";
    fs::path old_started = dir / "old-started";
    std::string old_build = "#!/bin/sh\necho \"$@\" > '" + old_started.string() + "'\n";
    std::string new_build;
    std::map<std::string, std::string> env;

    explicit UpdatedInstall(const std::string& wrapped = "", const std::string& prelude = "") {
        fs::create_directories(runtime);
        write_file(image, old_build);
        fs::permissions(image, fs::perms::owner_all);
        const auto runs = prelude + "exec " + wrapped + "'" +
                          client_of_version(dir / "new-tree", "4.1").string() + "' \"$@\"\n";
        const auto noted = "#!/bin/sh\necho $$ > '" + new_pid.string() + "'\n";
        new_build = packed_appimage(dir / "pack", noted + runs).value_or(std::string());
        download(package, "4.1", new_build);
        env = packed_appimage_environment(tmp);
        env.insert({{"APPIMAGE", image.string()}, {"TARNIK_UPDATE_FEED_KEY", feed_key_hex()}});
    }
    // `build` downloaded at `at` as `version`, as a finished download
    // leaves it: the package and its record, signed by the feed's key.
    static void download(const fs::path& at, const std::string& version, const std::string& build) {
        write_file(at, build);
        const std::string feed = nlohmann::json{{"Assets",
                                                 {{{"Type", "full"},
                                                   {"Version", version},
                                                   {"Url", "https://127.0.0.1:9/x.AppImage"},
                                                   {"Size", build.size()},
                                                   {"Sha256", sha256_hex(build)}}}}}
                                     .dump();
        write_file(fs::path(at.native() + ".ready"),
                   nlohmann::json{{"version", version},
                                  {"size", build.size()},
                                  {"sha256", sha256_hex(build)},
                                  {"feed", feed},
                                  {"signature", signature_base64(feed)}}
                       .dump());
    }
    // The apply step as "Restart and update" starts it, the new version to
    // start with `restart`.
    std::unique_ptr<ClientProcess> apply(const std::vector<std::string>& restart) {
        return apply(restart, data);
    }
    std::unique_ptr<ClientProcess> apply(const std::vector<std::string>& restart,
                                         const fs::path& state) {
        std::vector<std::string> args = {"--apply-update", package.string(), "--state-folder",
                                         state.string(), "--"};
        args.insert(args.end(), restart.begin(), restart.end());
        return std::make_unique<ClientProcess>(args, runtime, dir / "step-stderr", env);
    }
    // The pid the new build noted at its start.
    pid_t started_pid() const {
        if (!eventually([&] { return read_file(new_pid).ends_with('\n'); }, limit))
            return -1;
        const auto pid = rt::parse_unsigned<std::uint32_t>(trim_ascii_space(read_file(new_pid)));
        return pid ? static_cast<pid_t>(*pid) : -1;
    }
    // The same the moment it is there, looked for every millisecond.
    pid_t pid_at_once() const {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!read_file(new_pid).ends_with('\n') && std::chrono::steady_clock::now() < until)
            ::usleep(1000);
        const auto pid = rt::parse_unsigned<std::uint32_t>(trim_ascii_space(read_file(new_pid)));
        return pid ? static_cast<pid_t>(*pid) : -1;
    }
    // The process a start records in the marker, once there is one whose
    // record has `last` as its last line (a record marked "again" is the
    // second start's); looked for every millisecond.
    pid_t recorded_pid(const std::string& last = "") const {
        const auto marker = first_start_marker(image);
        const auto until = std::chrono::steady_clock::now() + limit;
        for (; std::chrono::steady_clock::now() < until; ::usleep(1000)) {
            std::vector<std::string> lines;
            std::istringstream in(read_file(marker));
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() < 3 || lines[0] != "started" ||
                (lines.size() > 3 ? lines[3] : "") != last)
                continue;
            const auto pid =
                rt::parse_unsigned<std::uint32_t>(lines[2].substr(0, lines[2].find(' ')));
            if (pid)
                return static_cast<pid_t>(*pid);
        }
        return -1;
    }
    // A start of the installed AppImage, as the player starts it.
    std::unique_ptr<ClientProcess> start(const std::vector<std::string>& args) {
        return std::make_unique<ClientProcess>(image.string(), args, runtime, dir / "stderr", env);
    }
    std::string logs() const { return read_logs(data / "logs"); }
    bool logged(const std::string& piece) const { return logs().find(piece) != std::string::npos; }
    std::size_t count(const std::string& piece) const { return times_in(logs(), piece); }
    std::string said() const {
        return logs() + read_file(dir / "step-stderr") + read_file(dir / "stderr");
    }
};

// A tray host for the new build's --tray starts: a stand-in
// StatusNotifierWatcher on a private session bus, served by this test's
// application object.
struct TrayHost {
    tarnik::test::PrivateBus session;
    int argc = 1;
    char name[24] = "update_first_start_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    StandInWatcher watcher;
};

// Started at login with --tray while 4.1 waited: the new build's window
// stays in the tray for the whole session, which the player ends from the
// tray's menu, or a logout ends with SIGHUP or by closing the display
// under it. Its event loop ran, so the update stays: the next start finds
// nothing to take back.
TEST(UpdateFirstStart, AFirstStartHiddenInTheTrayKeepsTheUpdateHoweverItsSessionEnds) {
    const Subreaper reaper;
    TrayHost tray;
    auto& watcher = tray.watcher;
    auto& bus = watcher.bus();

    enum class End { TraysQuit, Hangup, DisplayCloses };
    for (const End end : {End::TraysQuit, End::Hangup, End::DisplayCloses}) {
        SCOPED_TRACE(end == End::TraysQuit ? "quit from the tray"
                     : end == End::Hangup  ? "a logout's SIGHUP"
                                           : "a logout that closes the display");
        UpdatedInstall u;
        u.env["DBUS_SESSION_BUS_ADDRESS"] = tray.session.address();
        std::optional<XvfbDisplay> x;
        if (end == End::DisplayCloses) {
            x.emplace();
            ASSERT_TRUE(x->up()) << "Xvfb didn't start (scripts/install-deps installs it)";
            u.env["QT_QPA_PLATFORM"] = "xcb";
            u.env["DISPLAY"] = x->name();
        }
        const auto items_before = watcher.registered().size();
        auto step = u.apply({"--tray", "--data", u.data.string()});
        EXPECT_EQ(step->wait(limit), 0) << u.said();
        const pid_t pid = u.started_pid();
        ASSERT_GT(pid, 0) << u.said();
        EndsWithTheTest ends{pid};
        const pid_t ours = comes_to_the_test(pid);
        // In the tray, with its store read: the session a player leaves
        // running until the evening.
        ASSERT_TRUE(eventually([&] { return watcher.registered().size() > items_before; }, limit))
            << u.said();
        ASSERT_TRUE(eventually([&] { return u.logged("no 3.x data to take over"); }, limit))
            << u.said();
        EXPECT_TRUE(u.logged("the update's first start went well, so it is kept how=the event "
                             "loop in the tray"))
            << u.said();

        switch (end) {
        case End::TraysQuit: {
            const QString service = watcher.registered().back();
            std::vector<MenuEntry> menu;
            ASSERT_TRUE(eventually(
                [&] {
                    menu = read_menu(bus, service);
                    return entry_id(menu, QStringLiteral("Quit Tarnik")) > 0;
                },
                limit));
            click(bus, service, entry_id(menu, QStringLiteral("Quit Tarnik")));
            EXPECT_EQ(reap(ours, limit), 0) << u.said();
            break;
        }
        case End::Hangup:
            ::kill(pid, SIGHUP);
            EXPECT_EQ(reap(ours, limit), 0) << u.said();
            break;
        case End::DisplayCloses:
            // Qt ends the process when its display goes; the end is ours,
            // in order, while the services are at work: no static data
            // goes under their threads.
            x->stop();
            EXPECT_EQ(reap(ours, limit), 1) << u.said();
            EXPECT_TRUE(u.logged("the display went away, so the program ends in order"))
                << u.said();
            EXPECT_TRUE(u.logged("Tarnik Client 4.0 has shut down status=1")) << u.said();
            break;
        }
        ends.pid = -1;

        const auto next = check_applied_update(u.image, as_installed());
        EXPECT_EQ(next.found, StartCheck::Nothing) << next.problem;
        EXPECT_EQ(read_file(u.image), u.new_build);
        EXPECT_FALSE(fs::exists(rolled_back_note(u.image)));
        EXPECT_FALSE(fs::exists(u.old_started)) << "the previous build never ran";
    }
}

// A Tarnik already runs on the data folder when the new build first starts
// (a start that came while the update was installed): the new build
// records its start, hands its link over and ends. That says nothing of
// it, so the apply step leaves it, and the next start of it is its first:
// it draws its first frame and the update stays.
TEST(UpdateFirstStart, AFirstStartThatHandsItsLinkOverLeavesTheUpdateToTheNextStart) {
    UpdatedInstall u;
    ClientProcess running({"--data", u.data.string()}, u.runtime, u.dir / "running-stderr");
    ASSERT_TRUE(eventually([&] { return u.logged("no 3.x data to take over"); }, limit))
        << u.logs();

    auto step = u.apply({"--data", u.data.string()});
    EXPECT_EQ(step->wait(limit), 0) << u.said();
    EXPECT_TRUE(eventually(
        [&] { return u.logged("another client is running; this start's link went to it"); }, limit))
        << u.said();
    // The step may have seen the start recorded before the hand-over: the
    // marker, once the new build has ended, says that it handed over.
    EXPECT_TRUE(eventually(
        [&] { return read_file(first_start_marker(u.image)).starts_with("handed-over\n4.1\n"); },
        limit))
        << read_file(first_start_marker(u.image));
    EXPECT_EQ(read_file(u.image), u.new_build);
    running.signal(SIGTERM);
    EXPECT_EQ(running.wait(limit), 0);

    // The player's next start, from the AppImage: it draws its first
    // frame, unless it took the update back and started the previous build.
    ClientProcess next(u.image.string(), {"--data", u.data.string()}, u.runtime, u.dir / "stderr",
                       u.env);
    ASSERT_TRUE(eventually(
        [&] {
            return u.logged("the update's first start went well, so it is kept how=the first "
                            "frame") ||
                   fs::exists(u.old_started);
        },
        limit))
        << u.said();
    EXPECT_FALSE(fs::exists(first_start_marker(u.image)));
    next.signal(SIGTERM);
    EXPECT_EQ(next.wait(limit), 0) << u.said();
    EXPECT_EQ(read_file(u.image), u.new_build);
    EXPECT_FALSE(fs::exists(rolled_back_note(u.image)));
    EXPECT_FALSE(fs::exists(u.old_started)) << "the previous build never ran";
    EXPECT_EQ(u.logs().find("previous version"), std::string::npos) << u.logs();
}

// A build that records its start and then dies before its window is made
// (here Qt aborts, finding no platform it can start) is a build that can't
// start, tray or not: the apply step, still watching, puts the previous
// one back at once and starts it with the same arguments.
TEST(UpdateFirstStart, ABuildThatDiesBeforeItsWindowIsTakenBackAtOnce) {
    const Subreaper reaper;
    UpdatedInstall u("env QT_QPA_PLATFORM=no-such-platform ");
    auto step = u.apply({"--tray", "--data", u.data.string()});
    EXPECT_EQ(step->wait(limit), 1) << u.said();
    EXPECT_EQ(read_file(u.image), u.old_build);
    EXPECT_EQ(rolled_back_version(u.image), "4.1");
    EXPECT_FALSE(fs::exists(first_start_marker(u.image)));
    EXPECT_NE(u.said().find("the update to 4.1 ended before its first start went well ("),
              std::string::npos)
        << u.said();
    EXPECT_NE(u.said().find("; the previous version is back"), std::string::npos) << u.said();
    ASSERT_TRUE(eventually([&] { return read_file(u.old_started).ends_with('\n'); }, limit));
    EXPECT_EQ(read_file(u.old_started), "--tray --data " + u.data.string() + "\n");
}

// A build whose every start fails at its single-instance step (its data
// folder can't be locked: a file stands in its place) failed, and is taken
// back at once: nothing was handed over to anyone.
TEST(UpdateFirstStart, AFirstStartThatFailsAtItsSingleInstanceStepIsTakenBack) {
    const Subreaper reaper;
    UpdatedInstall u;
    const auto unusable = u.dir / "not-a-folder";
    write_file(unusable, "a file where the data folder should be");
    fs::create_directories(u.data);
    auto step = u.apply({"--data", unusable.string()}, u.data);
    EXPECT_EQ(step->wait(limit), 1) << u.said();
    EXPECT_EQ(read_file(u.image), u.old_build);
    EXPECT_EQ(rolled_back_version(u.image), "4.1");
    EXPECT_NE(u.said().find("the data folder " + unusable.string() + " can't be written"),
              std::string::npos)
        << u.said();
    EXPECT_NE(u.said().find("the update to 4.1 ended before its first start went well (exit code "
                            "1); the previous version is back"),
              std::string::npos)
        << u.said();
    EXPECT_EQ(u.said().find("handed over"), std::string::npos) << u.said();
    ASSERT_TRUE(eventually([&] { return read_file(u.old_started).ends_with('\n'); }, limit));
    EXPECT_EQ(read_file(u.old_started), "--data " + unusable.string() + "\n");

    // The same first start with no step to watch it (one that was stopped
    // itself): its record stays, and the next start takes the build back.
    UpdatedInstall v;
    ApplyTrust trust{{}, "4.0.4"};
    std::size_t n = trust.key.size();
    EVP_PKEY_get_raw_public_key(feed_key().get(), trust.key.data(), &n);
    ASSERT_TRUE(apply_update_file(v.package, v.image, trust));
    auto alone = v.start({"--data", unusable.string()});
    EXPECT_EQ(alone->wait(limit), 1) << v.said();
    EXPECT_TRUE(read_file(first_start_marker(v.image)).starts_with("started\n4.1\n"))
        << read_file(first_start_marker(v.image));
    EXPECT_EQ(check_applied_update(v.image, as_installed()).found, StartCheck::RolledBack);
    EXPECT_EQ(read_file(v.image), v.old_build);
}

// The player's next start from the AppImage draws its first frame and
// keeps the update, when it wasn't kept already: the previous build never
// runs.
void next_start_keeps_it(UpdatedInstall& u) {
    const bool pending = fs::exists(first_start_marker(u.image));
    const std::string awaited =
        pending ? "the update's first start went well, so it is kept how=the first frame"
                : "no 3.x data to take over";
    const auto before = u.count(awaited);
    auto next = u.start({"--data", u.data.string()});
    ASSERT_TRUE(
        eventually([&] { return u.count(awaited) > before || fs::exists(u.old_started); }, limit))
        << u.said();
    EXPECT_FALSE(fs::exists(first_start_marker(u.image)));
    next->signal(SIGTERM);
    EXPECT_EQ(next->wait(limit), 0) << u.said();
    EXPECT_EQ(read_file(u.image), u.new_build);
    EXPECT_FALSE(fs::exists(rolled_back_note(u.image)));
    EXPECT_FALSE(fs::exists(u.old_started)) << "the previous build never ran";
}

// A logout's SIGTERM right after the shown first start's record, before
// its first frame: the start ends in order, and that says nothing of the
// build, which a later start settles.
// The apply step starts the new build shown, which gets SIGTERM right
// after its record and ends in order; the step watches it to its end.
void first_start_stopped_after_its_record(UpdatedInstall& u) {
    auto step = u.apply({"--data", u.data.string()});
    const pid_t pid = u.recorded_pid();
    ASSERT_GT(pid, 0) << u.said();
    ::kill(pid, SIGTERM);
    EXPECT_EQ(step->wait(limit), 0) << u.said();
    ASSERT_TRUE(gone(pid, limit)) << u.said();
    ASSERT_EQ(marker_says(u.image), "stopped\n4.1\nSIGTERM\n") << u.said();
}

TEST(UpdateFirstStart, AShownFirstStartStoppedBeforeItsFirstFrameIsKeptOnceALaterStartSettles) {
    const Subreaper reaper;
    UpdatedInstall u;
    first_start_stopped_after_its_record(u);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(u.logged("the program ends in order on SIGTERM")) << u.said();
    EXPECT_TRUE(u.logged("Tarnik Client 4.0 has shut down status=0")) << u.said();
    EXPECT_TRUE(u.logged("the update's first start was stopped from outside (SIGTERM); its build "
                         "ended with exit code 0; its next start settles the update version=4.1"))
        << u.said();
    EXPECT_EQ(read_file(u.image), u.new_build);
    next_start_keeps_it(u);
}

// Whether process `pid` is stopped (SIGSTOP), as /proc says.
bool stopped_process(pid_t pid) {
    const auto stat = read_file(fs::path("/proc") / std::to_string(pid) / "stat");
    const auto end = stat.rfind(')');
    return end != std::string::npos && stat.substr(end + 1, 3) == " T ";
}

// A --tray first start at login that a logout hangs up, at three moments:
// on its way in, before it has recorded its start (held there by a stop of
// its own, so that the hang-up comes exactly then), where it dies of the
// signal; after its record, where it ends in order; and after its record
// with a SIGTERM on the heels of the hang-up, where it dies of that second
// stop once its marker says that it was stopped. None of them is taken back, and the next
// start keeps the update: the one hung up on its way in installs it again.
TEST(UpdateFirstStart, ATrayFirstStartHungUpAtAnyMomentIsKeptOnceALaterStartSettles) {
    const Subreaper reaper;
    TrayHost tray;
    enum class When { OnItsWayIn, AfterItsRecord, TwiceAfterItsRecord };
    for (const When when : {When::OnItsWayIn, When::AfterItsRecord, When::TwiceAfterItsRecord}) {
        SCOPED_TRACE(when == When::OnItsWayIn       ? "on its way in"
                     : when == When::AfterItsRecord ? "after its record"
                                                    : "twice after its record");
        // The first start holds itself before it runs the program.
        UpdatedInstall u("", "held=\"$TMPDIR/held-once\"\n"
                             "[ -e \"$held\" ] || { : > \"$held\"; kill -STOP $$; }\n");
        u.env["DBUS_SESSION_BUS_ADDRESS"] = tray.session.address();
        const std::vector<std::string> args = {"--tray", "--data", u.data.string()};
        auto step = u.apply(args);
        const pid_t pid = u.pid_at_once();
        ASSERT_GT(pid, 0) << u.said();
        EndsWithTheTest ends{pid};
        ASSERT_TRUE(eventually([&] { return stopped_process(pid); }, limit)) << u.said();
        if (when == When::OnItsWayIn) {
            ::kill(pid, SIGHUP);
            ::kill(pid, SIGCONT);
        } else {
            ::kill(pid, SIGCONT);
            ASSERT_EQ(u.recorded_pid(), pid) << u.said();
            if (when == When::TwiceAfterItsRecord) {
                // Both at once, held until they are taken together: the
                // same signal twice would be one while it waits.
                ::kill(pid, SIGSTOP);
                ASSERT_TRUE(eventually([&] { return stopped_process(pid); }, limit));
                ::kill(pid, SIGHUP);
                ::kill(pid, SIGTERM);
                ::kill(pid, SIGCONT);
            } else {
                ::kill(pid, SIGHUP);
            }
        }
        EXPECT_EQ(step->wait(limit), 0) << u.said();
        ASSERT_TRUE(gone(pid, limit)) << u.said();
        ends.pid = -1;
        switch (when) {
        case When::OnItsWayIn:
            EXPECT_EQ(read_file(u.image), u.old_build);
            EXPECT_FALSE(fs::exists(first_start_marker(u.image)));
            EXPECT_EQ(rolled_back_version(u.image), std::nullopt);
            EXPECT_TRUE(fs::exists(u.package)) << "the download went";
            EXPECT_TRUE(u.logged("the update to 4.1 was stopped from outside (SIGHUP) before it "
                                 "recorded its start, which says nothing of it"))
                << u.said();
            EXPECT_FALSE(fs::exists(u.old_started)) << "a stop was asked: nothing starts";
            // The next start installs it again, and its first start settles.
            {
                auto again = u.apply(args);
                EXPECT_EQ(again->wait(limit), 0) << u.said();
                const pid_t settled = u.started_pid();
                EndsWithTheTest ends_again{settled};
                ASSERT_TRUE(eventually(
                    [&] {
                        return u.logged("the update's first start went well, so it is kept "
                                        "how=the event loop in the tray");
                    },
                    limit))
                    << u.said();
                ::kill(settled, SIGTERM);
                ASSERT_TRUE(gone(settled, limit)) << u.said();
                ends_again.pid = -1;
            }
            break;
        case When::AfterItsRecord:
            EXPECT_EQ(marker_says(u.image), "stopped\n4.1\nSIGHUP\n");
            EXPECT_TRUE(u.logged("the program ends in order on SIGHUP")) << u.said();
            EXPECT_TRUE(u.logged("Tarnik Client 4.0 has shut down status=0")) << u.said();
            break;
        case When::TwiceAfterItsRecord: {
            // Two threads may take the two at once, so either can count
            // as the first: the other ends the start at once, and the
            // marker names the one it died of.
            const auto second = [&](const char* name) {
                return u.said().find(std::string("the program ends at once on ") + name +
                                     ": a second stop came") != std::string::npos;
            };
            ASSERT_NE(second("SIGTERM"), second("SIGHUP")) << u.said();
            const std::string died_of = second("SIGTERM") ? "SIGTERM" : "SIGHUP";
            EXPECT_EQ(marker_says(u.image), "stopped\n4.1\n" + died_of + "\n");
            // The step saw the death; an orderly end as short as this one
            // may have logged its last line while the marker was written.
            EXPECT_TRUE(
                u.logged("the update's first start was stopped from outside (" + died_of + ")"))
                << u.said();
            break;
        }
        }
        EXPECT_EQ(read_file(u.image), u.new_build) << u.said();
        next_start_keeps_it(u);
    }
}

// An update's first start goes on to its own verdict with a newer update
// waiting downloaded: installed over it, that one would keep the build
// whose first start this is, unchecked, as the build to go back to. It
// installs at a later start.
TEST(UpdateFirstStart, AnUpdatesFirstStartDoesntInstallAFurtherWaitingUpdate) {
    UpdatedInstall u;
    ApplyTrust trust{{}, "4.0.4"};
    std::size_t n = trust.key.size();
    EVP_PKEY_get_raw_public_key(feed_key().get(), trust.key.data(), &n);
    ASSERT_TRUE(apply_update_file(u.package, u.image, trust));
    const auto further = u.data / "updates/4.2.AppImage";
    fs::create_directories(further.parent_path());
    UpdatedInstall::download(further, "4.2", "#!/bin/sh\nexit 0\n");
    auto first = u.start({"--data", u.data.string()});
    ASSERT_TRUE(eventually(
        [&] {
            return u.logged("the update's first start went well, so it is kept how=the first "
                            "frame");
        },
        limit))
        << u.said();
    first->signal(SIGTERM);
    EXPECT_EQ(first->wait(limit), 0) << u.said();
    EXPECT_FALSE(u.logged("the downloaded update is installed before Tarnik starts")) << u.said();
    EXPECT_TRUE(fs::exists(further)) << "the further update was installed";
    EXPECT_EQ(read_file(u.image), u.new_build);
    EXPECT_EQ(read_file(previous_file(u.image)), u.old_build);
}

// Stopped that way at two starts in a row, the build has had its one start
// without a verdict: the record of the second stays, and the start after it
// takes the build back.
TEST(UpdateFirstStart, ABuildStoppedBeforeItSettlesTwiceInARowIsTakenBack) {
    const Subreaper reaper;
    UpdatedInstall u;
    first_start_stopped_after_its_record(u);
    if (HasFatalFailure())
        return;

    auto second = u.start({"--data", u.data.string()});
    const pid_t pid = u.recorded_pid("again");
    ASSERT_GT(pid, 0) << u.said();
    ::kill(pid, SIGTERM);
    EXPECT_EQ(second->wait(limit), 0) << u.said();
    EXPECT_TRUE(u.logged("so it counts as a failure and the next start takes the update back "
                         "version=4.1"))
        << u.said();
    EXPECT_TRUE(read_file(first_start_marker(u.image)).starts_with("started\n4.1\n"));

    EXPECT_EQ(check_applied_update(u.image, as_installed()).found, StartCheck::RolledBack);
    EXPECT_EQ(read_file(u.image), u.old_build);
    EXPECT_EQ(rolled_back_version(u.image), "4.1");
}

// A click on 4.0.4, a player's AppImage of its own that runs tarnik-client
// saying 4.0.4, installs the 4.1 waiting downloaded in its data folder
// through the real step. 4.0.4 runs on the off-screen platform whatever
// the start that starts it was given (a 4.1 whose AppRun chose another).
void clicked_install(UpdatedInstall& u) {
    u.old_build =
        packed_appimage(u.dir / "pack-old",
                        "#!/bin/sh\nexport QT_QPA_PLATFORM=offscreen\nexec '" +
                            client_of_version(u.dir / "old-tree", "4.0.4").string() + "' \"$@\"\n")
            .value_or(std::string());
    write_file(u.image, u.old_build);
    u.package = u.data / "updates/4.1.AppImage";
    UpdatedInstall::download(u.package, "4.1", u.new_build);
}

// An AppRun prelude that holds each start of the build right after its
// record: it waits for the process of the test's that $TMPDIR/held names,
// as a restart's start waits for the Tarnik it replaces.
const std::string held_after_its_record = "set -- --wait-pid \"$(cat \"$TMPDIR/held\")\" \"$@\"\n";

// The apply step that the marker names as the watcher of its first start.
std::optional<pid_t> watching_step(const std::string& marker) {
    const auto watched = marker.find("\nwatched ");
    if (watched == std::string::npos)
        return std::nullopt;
    const auto step = rt::parse_unsigned<std::uint32_t>(
        marker.substr(watched + 9, marker.find(' ', watched + 9) - watched - 9));
    return step ? std::optional<pid_t>(static_cast<pid_t>(*step)) : std::nullopt;
}

// A click on 4.0.4 that installs a good 4.1 (clicked_install), whose every
// start is held right after its record by `held`, a process of the test's.
struct HeldClick {
    UpdatedInstall u{"", held_after_its_record};
    std::unique_ptr<ClientProcess> held;
    std::unique_ptr<ClientProcess> click;
    pid_t build = -1; // the start that recorded itself; -1 when none did
    HeldClick() {
        clicked_install(u);
        held = std::make_unique<ClientProcess>("/bin/sleep", std::vector<std::string>{"300"},
                                               u.runtime, u.dir / "held-stderr");
        write_file(u.tmp / "held", std::to_string(held->pid()));
        click = u.start({"--data", u.data.string()});
        build = u.recorded_pid();
    }
    // Lets the starts after this one go on at once.
    void let_go() {
        held->signal(SIGKILL);
        (void)held->wait(limit);
    }
};

// A power cut, a reboot, the OOM killer or the end of the session ends
// every process of a click at once: here a player's click on 4.0.4 (an
// AppImage of its own) installs the good 4.1 waiting downloaded, and is cut
// just after 4.1 has recorded its first start (held there by a process of
// the test's that it waits for, as a restart's start waits for the Tarnik
// it replaces), with 4.1's runtime and the apply step that watched it.
// Nothing of the click is left to say how it ended, which says nothing of
// the build: the next click is its last try, which settles, and the build
// is kept. The same where the records are of an earlier boot, as a reboot
// leaves them.
TEST(UpdateFirstStart, AGoodBuildsFirstStartCutOffWithItsWholeClickIsKept) {
    const Subreaper reaper;
    for (const bool reboot : {false, true}) {
        SCOPED_TRACE(reboot ? "after a reboot" : "in this boot");
        HeldClick h;
        auto& u = h.u;
        const pid_t build = h.build;
        ASSERT_GT(build, 0) << u.said();
        EndsWithTheTest ends{build};
        const pid_t runtime = comes_to_the_test(build);
        EndsWithTheTest ends_runtime{runtime};
        auto marker = read_file(first_start_marker(u.image));
        const auto step = watching_step(marker);
        ASSERT_TRUE(step) << marker;
        EndsWithTheTest ends_step{static_cast<pid_t>(*step)};
        // Recorded, it waits for `held` before anything else: no frame comes.
        ::kill(static_cast<pid_t>(*step), SIGKILL);
        ::kill(runtime, SIGKILL);
        ::kill(build, SIGKILL);
        ASSERT_TRUE(gone(static_cast<pid_t>(*step), limit));
        ASSERT_TRUE(gone(build, limit));
        ASSERT_TRUE(gone(runtime, limit));
        ends.pid = ends_runtime.pid = ends_step.pid = -1;
        EXPECT_EQ(h.click->wait(limit), 0) << u.said();
        h.let_go();
        marker = read_file(first_start_marker(u.image));
        ASSERT_TRUE(marker.starts_with("started\n4.1\n" + std::to_string(build) + " ")) << marker;
        if (reboot) {
            const auto boot = this_boot_id();
            ASSERT_TRUE(boot);
            for (auto at = marker.find(*boot); at != std::string::npos; at = marker.find(*boot))
                marker.replace(at, boot->size(), "0-earlier-boot");
            write_file(first_start_marker(u.image), marker);
        }
        next_start_keeps_it(u);
        EXPECT_TRUE(u.logged("this start is its last try")) << u.said();
        EXPECT_TRUE(u.logged(reboot ? "was cut off by a reboot or a power cut before it settled"
                                    : "was cut off before it settled with the apply step that "
                                      "watched it"))
            << u.said();
        EXPECT_FALSE(u.logged("the update didn't start")) << u.said();
        EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
    }
}

// Whether one process runs `program`, once whatever another forked from it
// to start a program of its own (the desktop's tools), which runs the same
// file until its exec, has gone on.
bool one_runs(const fs::path& program) {
    return eventually([&] { return running_as(program).size() == 1; }, limit);
}

// Ends what runs `program` (a build the step or a click left running, an
// orphan of the test's through its runtime) and waits for its end.
void end_running(const fs::path& program) {
    for (const pid_t pid : running_as(program)) {
        const pid_t ours = comes_to_the_test(pid);
        ::kill(pid, SIGTERM);
        EXPECT_TRUE(gone(ours, limit)) << "process " << pid;
        if (ours != pid)
            EXPECT_TRUE(gone(pid, limit)) << "process " << pid;
    }
}

// An AppRun prelude that hangs each start of the build after its record,
// on its way to its window, as a driver that deadlocks when the platform
// plugin loads hangs every start: the display it is given takes the
// connection and never answers, inside QApplication's constructor.
std::string hangs_at_its_platform(const SilentDisplay& x) {
    return "export QT_QPA_PLATFORM=xcb DISPLAY='" + x.name() + "'\n";
}

// What the logs say before `line`, the whole of them where it isn't there.
std::string said_before(const UpdatedInstall& u, const std::string& line) {
    const auto logs = u.logs();
    return logs.substr(0, logs.find(line));
}

// A click on 4.0.4 installs a 4.1 that records its first start and then
// hangs on its way to its window. Two clicks made meanwhile, each with a
// link, wait for it rather than hand their links to a Tarnik that never
// shows a window. Once it hasn't settled within its limit, the apply step
// that watches it stops it, takes it back and starts 4.0.4 with the
// click's arguments, and the clicks made meanwhile reach that one: one
// Tarnik runs, the previous build, with its window.
TEST(UpdateFirstStart, AFirstStartThatHangsAfterItsRecordIsTakenBackByItsStepAtItsLimit) {
    const Subreaper reaper;
    SilentDisplay x;
    ASSERT_TRUE(x.up());
    UpdatedInstall u("", hangs_at_its_platform(x));
    clicked_install(u);
    const std::vector<std::string> args = {"--data", u.data.string()};
    auto click = u.start(args);
    const pid_t build = u.recorded_pid();
    ASSERT_GT(build, 0) << u.said();
    EndsWithTheTest ends{build};
    ASSERT_TRUE(x.connected(limit)) << u.said();
    EXPECT_EQ(click->wait(limit), 0) << u.said();
    std::vector<std::unique_ptr<ClientProcess>> meanwhile;
    for (const char* name : {"meanwhile-1", "meanwhile-2"}) {
        meanwhile.push_back(std::make_unique<ClientProcess>(
            u.image.string(), std::vector<std::string>{"--data", u.data.string(), "tnk://x.y"},
            u.runtime, u.dir / name, u.env));
    }
    const std::string waits = "4.1's first start (process " + std::to_string(build) +
                              ") hasn't shown its window yet: this start waits for it to";
    EXPECT_TRUE(eventually([&] { return u.count(waits) == 2; }, limit)) << u.said();

    const std::string taken_back =
        "the update to 4.1 didn't show its window within 90 s of recording its first start "
        "(process " +
        std::to_string(build) +
        "), as a build that hangs on its way in doesn't, and was stopped; the previous version "
        "is back";
    ASSERT_TRUE(eventually([&] { return u.logged(taken_back); }, first_start_settle_limit + limit))
        << u.said();
    EXPECT_TRUE(gone(build, limit));
    ends.pid = -1;
    for (auto& m : meanwhile)
        EXPECT_EQ(m->wait(limit), 0) << u.said();
    // The previous build's window, and nothing given to the hung start.
    EXPECT_TRUE(eventually([&] { return u.logged("no 3.x data to take over"); }, limit))
        << u.said();
    EXPECT_EQ(said_before(u, taken_back).find("link went to"), std::string::npos) << u.said();
    EXPECT_EQ(said_before(u, taken_back).find("handed over its link"), std::string::npos)
        << u.said();
    EXPECT_TRUE(read_file(u.image) == u.old_build) << "the AppImage isn't 4.0.4";
    EXPECT_EQ(rolled_back_version(u.image), "4.1");
    EXPECT_FALSE(fs::exists(first_start_marker(u.image)));
    const auto previous = u.dir / "old-tree/bin/tarnik-client";
    EXPECT_TRUE(one_runs(previous)) << u.said();
    EXPECT_TRUE(running_as(u.dir / "new-tree/bin/tarnik-client").empty());
    end_running(previous);
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
}

// The same hang with no step left to watch it (killed here, as a first
// start the step let go is left): a click made meanwhile waits for it, and
// once its limit has passed stops it itself, takes it back and starts 4.0.4
// in its own place, with its own link. One Tarnik runs.
TEST(UpdateFirstStart, AHungFirstStartThatNoStepWatchesIsTakenBackByTheClickThatFindsItSo) {
    const Subreaper reaper;
    SilentDisplay x;
    ASSERT_TRUE(x.up());
    UpdatedInstall u("", hangs_at_its_platform(x));
    clicked_install(u);
    auto click = u.start({"--data", u.data.string()});
    const pid_t build = u.recorded_pid();
    ASSERT_GT(build, 0) << u.said();
    EndsWithTheTest ends{build};
    ASSERT_TRUE(x.connected(limit)) << u.said();
    EXPECT_EQ(click->wait(limit), 0) << u.said();
    const auto step = watching_step(read_file(first_start_marker(u.image)));
    ASSERT_TRUE(step) << read_file(first_start_marker(u.image));
    auto meanwhile = std::make_unique<ClientProcess>(
        u.image.string(), std::vector<std::string>{"--data", u.data.string(), "tnk://x.y"},
        u.runtime, u.dir / "meanwhile", u.env);
    EXPECT_TRUE(eventually([&] { return u.logged("hasn't shown its window yet"); }, limit))
        << u.said();
    ::kill(*step, SIGKILL);
    ASSERT_TRUE(gone(*step, limit));

    const std::string taken_back =
        "the update to 4.1's first start (process " + std::to_string(build) +
        ") didn't show its window within 90 s of recording itself, as a build that hangs on its "
        "way in doesn't, so it was stopped and the update is taken back; the previous version "
        "is back";
    ASSERT_TRUE(eventually([&] { return u.logged(taken_back); }, first_start_settle_limit + limit))
        << u.said();
    EXPECT_TRUE(gone(comes_to_the_test(build), limit));
    ends.pid = -1;
    EXPECT_EQ(meanwhile->wait(limit), 0) << u.said();
    EXPECT_TRUE(eventually([&] { return u.logged("no 3.x data to take over"); }, limit))
        << u.said();
    EXPECT_EQ(said_before(u, taken_back).find("link went to"), std::string::npos) << u.said();
    EXPECT_TRUE(read_file(u.image) == u.old_build) << "the AppImage isn't 4.0.4";
    EXPECT_EQ(rolled_back_version(u.image), "4.1");
    const auto previous = u.dir / "old-tree/bin/tarnik-client";
    EXPECT_TRUE(one_runs(previous)) << u.said();
    // It started with the click's own arguments, its link among them.
    const auto runs = running_as(previous);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NE(read_file(fs::path("/proc") / std::to_string(runs[0]) / "cmdline").find("tnk://x.y"),
              std::string::npos);
    end_running(previous);
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
}

// The CPUs this thread may run on.
std::vector<int> allowed_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> out;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                out.push_back(cpu);
    return out;
}

// While it stands, what this thread starts runs on `cpu` alone.
struct OnOneCpu {
    cpu_set_t before;
    explicit OnOneCpu(int cpu) {
        ::sched_getaffinity(0, sizeof before, &before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    ~OnOneCpu() { ::sched_setaffinity(0, sizeof before, &before); }
};

// A good build that is only slow to its window is kept under the real
// limit: its first start on one core beside eight busy loops, shown or
// hidden in the tray, and one that takes over a large Tarnik 3 (whose
// takeover comes after the first frame, as everything that may take long
// does).
TEST(UpdateFirstStart, AGoodBuildSlowToItsWindowIsKept) {
    const Subreaper reaper;
    TrayHost tray;
    enum class Slow { BusyCore, BusyCoreInTheTray, TakesOverTarnik3 };
    for (const Slow slow : {Slow::BusyCore, Slow::BusyCoreInTheTray, Slow::TakesOverTarnik3}) {
        SCOPED_TRACE(slow == Slow::BusyCore            ? "one core beside eight busy loops"
                     : slow == Slow::BusyCoreInTheTray ? "the same, hidden in the tray"
                                                       : "it takes over Tarnik 3");
        UpdatedInstall u;
        u.env["DBUS_SESSION_BUS_ADDRESS"] = tray.session.address();
        std::vector<std::string> args = {"--data", u.data.string()};
        fs::path state = u.data;
        if (slow == Slow::BusyCoreInTheTray)
            args.insert(args.begin(), "--tray");
        if (slow == Slow::TakesOverTarnik3) {
            const auto home = u.dir / "home";
            const auto install = db::testing::make_old_install(home);
            auto old = db::Connection::open(install.database.string(), db::kOpenReadWrite);
            ASSERT_TRUE(old);
            db::testing::fill_generated(*old, 5000, 10, 2000, 500);
            u.env.insert_or_assign("HOME", home.string());
            for (const auto& [name, under] : {std::pair{"XDG_DATA_HOME", ".local/share"},
                                              {"XDG_STATE_HOME", ".local/state"},
                                              {"XDG_CACHE_HOME", ".cache"},
                                              {"XDG_CONFIG_HOME", ".config"}})
                u.env.insert_or_assign(name, (home / under).string());
            // Only the tray's bus is private here: no keyring is asked.
            u.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/tarnik-test-bus";
            args.clear();
            state = home / ".local/state/tarnik";
            u.data = state;
        }
        std::vector<std::unique_ptr<ClientProcess>> busy;
        std::unique_ptr<ClientProcess> step;
        {
            const auto cpus = allowed_cpus();
            ASSERT_FALSE(cpus.empty());
            std::optional<OnOneCpu> one;
            if (slow != Slow::TakesOverTarnik3) {
                one.emplace(cpus.back());
                for (int i = 0; i < 8; ++i)
                    busy.push_back(std::make_unique<ClientProcess>(
                        "/bin/sh", std::vector<std::string>{"-c", "while :; do :; done"}, u.runtime,
                        u.dir / "busy-stderr"));
            }
            step = u.apply(args, state);
        }
        const std::string settled =
            slow == Slow::BusyCoreInTheTray
                ? "the update's first start went well, so it is kept how=the event loop in the tray"
                : "the update's first start went well, so it is kept how=the first frame";
        EXPECT_EQ(step->wait(first_start_limit + first_start_settle_limit + limit), 0) << u.said();
        busy.clear();
        EXPECT_TRUE(u.logged(settled)) << u.said();
        EXPECT_TRUE(u.logged("the update has started well, so it is kept version=4.1")) << u.said();
        if (slow == Slow::TakesOverTarnik3) {
            ASSERT_TRUE(eventually([&] { return u.logged("took over the 3.x data"); }, 300s))
                << u.said();
            const auto logs = u.logs();
            EXPECT_LT(logs.find(settled), logs.find("took over the 3.x data")) << logs;
        }
        const pid_t pid = u.started_pid();
        ASSERT_GT(pid, 0);
        ::kill(pid, SIGTERM);
        EXPECT_TRUE(gone(comes_to_the_test(pid), limit)) << u.said();
        EXPECT_TRUE(read_file(u.image) == u.new_build) << "the AppImage isn't 4.1";
        EXPECT_FALSE(fs::exists(first_start_marker(u.image)));
        EXPECT_EQ(rolled_back_version(u.image), std::nullopt);
        EXPECT_FALSE(fs::exists(u.old_started)) << "the previous build ran";
    }
}

// The kernel's OOM killer picks one process, the largest, and kills it:
// here a good 4.1's build alone, the moment it records its first start
// (held there), while its step still watches. It didn't choose that end,
// which says nothing of the build: the step leaves it to the next click,
// which keeps it. Killed alone again in that click, its last try, before it
// settles, it is taken back.
TEST(UpdateFirstStart, AGoodBuildKilledAloneAfterItsRecordHasOneMoreTry) {
    const Subreaper reaper;
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "killed alone twice" : "killed alone once");
        HeldClick h;
        auto& u = h.u;
        const pid_t build = h.build;
        ASSERT_GT(build, 0) << u.said();
        EndsWithTheTest ends{build};
        const auto step = watching_step(read_file(first_start_marker(u.image)));
        ASSERT_TRUE(step) << read_file(first_start_marker(u.image));
        EXPECT_EQ(h.click->wait(limit), 0) << u.said();
        ::kill(build, SIGKILL);
        ASSERT_TRUE(gone(*step, limit)) << u.said();
        ends.pid = -1;
        EXPECT_EQ(marker_says(u.image), "stopped\n4.1\nSIGKILL\n") << u.said();
        EXPECT_TRUE(u.logged("the update's first start was killed from outside, alone of its tree "
                             "(SIGKILL)"))
            << u.said();
        EXPECT_TRUE(read_file(u.image) == u.new_build) << "the AppImage isn't 4.1";
        EXPECT_FALSE(u.logged("previous version")) << u.said();
        EXPECT_FALSE(fs::exists(u.old_started));
        if (!twice) {
            h.let_go();
            next_start_keeps_it(u);
            continue;
        }
        auto last = u.start({"--data", u.data.string()});
        const pid_t again = u.recorded_pid("again");
        ASSERT_GT(again, 0) << u.said();
        ::kill(again, SIGKILL);
        EXPECT_TRUE(last->wait_status(limit)) << u.said();
        h.let_go();
        EXPECT_EQ(check_applied_update(u.image, as_installed()).found, StartCheck::RolledBack);
        EXPECT_TRUE(read_file(u.image) == u.old_build) << "the AppImage isn't 4.0.4";
        EXPECT_EQ(rolled_back_version(u.image), "4.1");
    }
}

// A broken build that kills its own process group after its record, or its
// parent (its AppImage's runtime) and then itself, takes its runtime with
// it: its start comes to the step to be reaped, and that end is a failure,
// taken back at once. 4.0.4 starts in its place.
TEST(UpdateFirstStart, ABuildThatKillsItsGroupOrItsParentAfterItsRecordIsTakenBackAtOnce) {
    const Subreaper reaper;
    const struct {
        const char* name;
        std::string kills;
    } cases[] = {
        {"its own group", "kill -KILL 0"},
        {"its parent, then itself", "kill -KILL $PPID; kill -KILL $$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdatedInstall u("", "marker=\"${APPIMAGE%/*}/.${APPIMAGE##*/}.update-pending\"\n"
                             "( while ! sed -n 3p \"$marker\" | grep -q \"^$$ \"; do sleep 0.01; "
                             "done; " +
                                 c.kills + " ) &\n");
        clicked_install(u);
        auto click = u.start({"--data", u.data.string()});
        EXPECT_EQ(click->wait(limit), 0) << u.said();
        const std::string taken_back = "the update to 4.1 ended before its first start went well "
                                       "(signal 9); the previous version is back";
        ASSERT_TRUE(eventually([&] { return u.logged(taken_back); }, limit)) << u.said();
        EXPECT_FALSE(u.logged("killed from outside")) << u.said();
        EXPECT_TRUE(read_file(u.image) == u.old_build) << "the AppImage isn't 4.0.4";
        EXPECT_EQ(rolled_back_version(u.image), "4.1");
        const auto previous = u.dir / "old-tree/bin/tarnik-client";
        EXPECT_TRUE(one_runs(previous)) << u.said();
        EXPECT_TRUE(eventually([&] { return u.logged("no 3.x data to take over"); }, limit))
            << u.said();
        end_running(previous);
        EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
    }
}

// A start that finds itself not the build at the AppImage's path starts
// that build in its place once at most, and passes on no file id: with a
// launcher's shim at the AppImage's path (a script that runs the program
// itself, here as its child), a stale id inherited from an earlier Tarnik
// is said once and read as "can't tell", and one that says "replaced" at
// every start is acted on once. The shim gives up after five starts.
TEST(UpdateFirstStart, AStartHandsOnToTheInstalledBuildAtMostOnce) {
    const Subreaper reaper;
    const struct {
        const char* name;
        std::string id; // as the shim sets it; $$ is the shim, the program's parent
        std::size_t starts;
        std::string said;
    } cases[] = {
        {"a stale id", "1:1", 1,
         "TARNIK_APPIMAGE_FILE is \"1:1\", which isn't what the AppImage's runtime writes, so "
         "this start can't tell which AppImage file it runs"},
        {"an id that says replaced at every start", "@device@:1:$$", 2,
         "another build was put at the AppImage's path while this start was on its way in (an "
         "update, or its take-back), but this start was itself started in place of another, so "
         "it runs as it is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto data = dir / "data";
        const auto runtime = dir / "run";
        const auto shim = dir / "apps/Tarnik.AppImage";
        const auto starts = dir / "starts";
        const auto pids = dir / "pids";
        fs::create_directories(runtime);
        fs::create_directories(shim.parent_path());
        auto id = c.id;
        if (const auto at = id.find("@device@"); at != std::string::npos)
            id.replace(at, 8, std::to_string(file_id_at(shim.parent_path())->device));
        write_file(shim, "#!/bin/sh\necho x >> '" + starts.string() + "'\n[ \"$(wc -l < '" +
                             starts.string() + "')\" -gt 5 ] && exit 0\nTARNIK_APPIMAGE_FILE=\"" +
                             id + "\" '" + std::string(TARNIK_CLIENT) + "' \"$@\" &\necho $! >> '" +
                             pids.string() + "'\nwait $!\n");
        fs::permissions(shim, fs::perms::owner_all);
        const std::map<std::string, std::string> env = {{"APPIMAGE", shim.string()}};
        ClientProcess first(shim.string(), {"--data", data.string()}, runtime, dir / "stderr", env);
        const auto count = [&](const fs::path& file) { return times_in(read_file(file), "\n"); };
        ASSERT_TRUE(eventually(
            [&] {
                return times_in(read_logs(data / "logs"), "no 3.x data to take over") == 1 ||
                       count(starts) > 5;
            },
            limit))
            << read_logs(data / "logs") << read_file(dir / "stderr");
        EXPECT_EQ(count(starts), c.starts) << read_logs(data / "logs");
        const auto logs = read_logs(data / "logs");
        EXPECT_EQ(times_in(logs, c.said), 1u) << logs;
        // Each program the shim started ends; the one that runs on a stop.
        std::istringstream noted(read_file(pids));
        for (std::string line; std::getline(noted, line);) {
            const auto pid = rt::parse_unsigned<std::uint32_t>(line);
            ASSERT_TRUE(pid);
            ::kill(static_cast<pid_t>(*pid), SIGTERM);
            EXPECT_TRUE(gone(static_cast<pid_t>(*pid), limit));
        }
        EXPECT_TRUE(first.wait(limit).has_value());
        EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
    }
}

// An install that can't finish: a folder of the player's at the name it
// copies the new build to, or no room for the new build beside the
// AppImage.
struct CantFinish {
    const char* name;
    // The AppImage's folder a tmpfs with these options, in a mount
    // namespace of its own; empty: a folder of the test's.
    std::string small;
    std::string said;
};
const CantFinish cant_finish[] = {
    {"a folder at the new build's name", "",
     "/.Tarnik.AppImage.new is a folder, which Tarnik didn't make, where the install writes: "
     "move it elsewhere and start Tarnik again"},
    {"no room beside the AppImage", "size=1m",
     "there isn't room for it in @apps@: it needs 2.04 MB free there, where "},
    // The bytes are there, but no file can be made: the copy fails.
    {"no file left to make beside the AppImage", "size=8m,nr_inodes=2",
     "there isn't room for it in @apps@: its file system can't make another file there (it "
     "has no inodes left)"},
};

// How `unshare` gives a start a mount namespace of its own, for a tmpfs at
// the AppImage's folder: empty where none can be made. A user namespace
// with the caller mapped to its root first, which an ordinary user can make
// as well as root, so that both run the same start; where user namespaces
// are turned off, root's plain mount namespace.
std::vector<std::string> mount_namespace_here() {
    const std::vector<std::string> ways[] = {
        {"--user", "--map-root-user", "--mount", "--propagation", "private"},
        {"--mount", "--propagation", "private"},
    };
    TempDir probe;
    for (const auto& way : ways) {
        std::string command = "/usr/bin/unshare";
        for (const auto& arg : way)
            command += " " + arg;
        command += " /bin/sh -c 'mount -t tmpfs -o size=1m tmpfs \"$1\"' sh '" +
                   probe.path().string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0)
            return way;
    }
    return {};
}

// The player's one start of 4.0.4 with 4.1 downloaded, which can't be
// installed as `c` says: the start sees it before it starts the apply step,
// says why once, with what would let it through, and goes on to its window
// as it is, writing nothing beside the AppImage. `unshare`: how to make the
// tmpfs of a row that has one.
void tried_once_per_start(const CantFinish& c, const std::vector<std::string>& unshare) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto apps = dir / "apps";
    const auto image = apps / "Tarnik.AppImage";
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    const auto starts = dir / "starts";
    const auto pids = dir / "pids";
    fs::create_directories(runtime);
    fs::create_directories(apps);
    const auto shim = dir / "shim";
    write_file(shim, counting_appimage(client_of_version(dir / "tree", "4.0.4"), starts, pids));
    fs::permissions(shim, fs::perms::owner_all);
    UpdatedInstall::download(data / "updates/4.1.AppImage", "4.1",
                             "#!/bin/sh\nexit 0\n" + std::string(2'000'000, '#') + "\n");
    std::map<std::string, std::string> env = {{"APPIMAGE", image.string()},
                                              {"TARNIK_UPDATE_FEED_KEY", feed_key_hex()}};
    std::unique_ptr<ClientProcess> first;
    if (!c.small.empty()) {
        // In a user namespace the program runs as its root, and the files
        // the test made are that root's: the same owner as its own, as
        // they are outside.
        auto args = unshare;
        args.insert(args.end(),
                    {"/bin/sh", "-c",
                     "mount -t tmpfs -o \"$4\" tmpfs \"$1\" && cp \"$2\" \"$1/Tarnik.AppImage\" && "
                     "exec \"$1/Tarnik.AppImage\" --data \"$3\"",
                     "sh", apps.string(), shim.string(), data.string(), c.small});
        first =
            std::make_unique<ClientProcess>("/usr/bin/unshare", args, runtime, dir / "stderr", env);
    } else {
        fs::copy_file(shim, image);
        fs::create_directories(apps / ".Tarnik.AppImage.new");
        write_file(apps / ".Tarnik.AppImage.new/mine", "kept");
        first = std::make_unique<ClientProcess>(image.string(),
                                                std::vector<std::string>{"--data", data.string()},
                                                runtime, dir / "stderr", env);
    }
    const auto logs = [&] { return read_logs(data / "logs"); };
    ASSERT_TRUE(eventually(
        [&] {
            return times_in(logs(), "no 3.x data to take over") == 1 ||
                   times_in(read_file(starts), "\n") > 5;
        },
        limit))
        << logs() << read_file(dir / "stderr");
    // Seen by the start before it started the apply step: that start is
    // the one that runs, and no other start is made.
    EXPECT_EQ(times_in(read_file(starts), "\n"), 1u) << logs();
    auto said = c.said;
    if (const auto at = said.find("@apps@"); at != std::string::npos)
        said.replace(at, 6, apps.string());
    const std::string line = "the update to 4.1 couldn't be installed: ";
    EXPECT_EQ(times_in(logs(), line), 1u) << logs();
    EXPECT_EQ(times_in(read_file(dir / "stderr"), line), 1u) << read_file(dir / "stderr");
    EXPECT_NE(logs().find(said), std::string::npos) << logs();
    EXPECT_NE(logs().find("; this start goes on as it is, and a later start tries again"),
              std::string::npos)
        << logs();
    // The build that runs offers the download as its ready update, rather
    // than fetch it again.
    EXPECT_TRUE(eventually(
        [&] {
            return times_in(logs(), "an update downloaded earlier waits to be installed, so it "
                                    "is the ready update and isn't fetched again "
                                    "version=4.1") == 1;
        },
        limit))
        << logs();
    // Nothing was written beside the AppImage: the player's folder, where
    // there is one, is as it was.
    if (c.small.empty()) {
        std::set<std::string> beside;
        for (const auto& e : fs::directory_iterator(apps))
            beside.insert(e.path().filename().string());
        EXPECT_EQ(beside, (std::set<std::string>{".Tarnik.AppImage.new", "Tarnik.AppImage"}));
        EXPECT_EQ(read_file(apps / ".Tarnik.AppImage.new/mine"), "kept");
    }
    EXPECT_TRUE(fs::exists(data / "updates/4.1.AppImage")) << "the download waits on";
    end_noted(pids);
    EXPECT_EQ(first->wait(limit), 0) << read_file(dir / "stderr");
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
}

TEST(UpdateFirstStart, AnInstallThatCantFinishIsTriedOncePerStart) {
    const Subreaper reaper;
    for (const auto& c : cant_finish)
        if (c.small.empty())
            tried_once_per_start(c, {});
}

// The same with no room beside the AppImage, which takes a small file
// system of the test's own there.
TEST(UpdateFirstStart, AnInstallWithNoRoomBesideTheAppImageIsTriedOncePerStart) {
    const Subreaper reaper;
    const auto unshare = mount_namespace_here();
    if (unshare.empty())
        GTEST_SKIP() << "unshare can make no mount namespace here, neither in a user namespace "
                        "of its own nor plainly";
    for (const auto& c : cant_finish)
        if (!c.small.empty())
            tried_once_per_start(c, unshare);
}

// The player's one start of 4.0.4 with 4.1 downloaded, where the AppImage's
// folder has exactly the room that the start's look weighs the install to
// need: the step that start asks for weighs the same need, the word its
// start gave it counted in it, so it installs 4.1, which records its start
// and settles, and nothing of Tarnik's words is left beside the AppImage.
TEST(UpdateFirstStart, AnInstallWithExactlyTheRoomItNeedsGoesIn) {
    const Subreaper reaper;
    SmallDisk disk("size=1m");
    if (!disk.why_not.empty())
        GTEST_SKIP() << disk.why_not;
    TempDir dir;
    const auto image = disk.root / "Tarnik.AppImage";
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    const auto starts = dir / "starts";
    const auto pids = dir / "pids";
    const auto started = dir / "started";
    fs::create_directories(runtime);
    const auto old_build =
        counting_appimage(client_of_version(dir / "tree", "4.0.4"), starts, pids);
    write_file(image, old_build);
    fs::permissions(image, fs::perms::owner_all);
    // 4.1 records its first start and settles it at once, as a build's first
    // frame would, padded to the size that leaves the folder no room over.
    const auto marker = first_start_marker(image).string();
    std::string new_build = "#!/bin/sh\nprintf 'started\\n4.1\\n' > '" + marker + ".new' && mv '" +
                            marker + ".new' '" + marker + "'\necho \"$@\" > '" + started.string() +
                            "'\nprintf '4.1\\n%s 1 boot\\n%s\\n' $$ $$ > '" +
                            settled_note(image).string() + "'\nrm '" + marker + "'\nexit 0\n#";
    const auto room = room_in(disk.root);
    ASSERT_TRUE(room.free);
    const auto size = *room.free - install_room_needed(0, room) + room.block;
    ASSERT_GT(size, new_build.size());
    new_build.resize(size - 1, '#');
    new_build += '\n';
    ASSERT_EQ(install_room_needed(new_build.size(), room), *room.free);
    UpdatedInstall::download(data / "updates/4.1.AppImage", "4.1", new_build);
    std::map<std::string, std::string> env = {{"APPIMAGE", image.string()},
                                              {"TARNIK_UPDATE_FEED_KEY", feed_key_hex()}};
    ClientProcess first(image.string(), std::vector<std::string>{"--data", data.string()}, runtime,
                        dir / "stderr", env);
    const auto logs = [&] { return read_logs(data / "logs"); };
    EXPECT_TRUE(eventually([&] { return read_file(started).ends_with('\n'); }, limit))
        << logs() << read_file(dir / "stderr");
    EXPECT_EQ(read_file(started), "--data " + data.string() + "\n");
    EXPECT_EQ(first.wait(limit), 0) << read_file(dir / "stderr");
    EXPECT_TRUE(eventually(
        [&] {
            return times_in(logs(), "the update has started well, so it is kept version=4.1") == 1;
        },
        limit))
        << logs();
    EXPECT_EQ(logs().find("couldn't be installed"), std::string::npos) << logs();
    EXPECT_EQ(read_file(image), new_build);
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
    for (const auto& e : fs::directory_iterator(disk.root))
        EXPECT_FALSE(e.path().filename().string().starts_with(".Tarnik.AppImage.start-"))
            << e.path();
    end_noted(pids);
}

// A start that finds the AppImage's folder held says so within about a
// second, once, on standard error and in the log as it says it, and goes
// on once the folder is let go.
TEST(UpdateFirstStart, AStartWaitingForTheAppImagesFolderSaysSoInTheLogAsItWaits) {
    const Subreaper reaper;
    TempDir dir;
    const auto apps = dir / "apps";
    const auto image = apps / "Tarnik.AppImage";
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    const auto pids = dir / "pids";
    fs::create_directories(runtime);
    write_file(image,
               counting_appimage(client_of_version(dir / "tree", "4.0.4"), dir / "starts", pids));
    fs::permissions(image, fs::perms::owner_all);
    std::optional<FolderLock> held(std::in_place, apps);
    ClientProcess start(image.string(), {"--data", data.string()}, runtime, dir / "stderr",
                        {{"APPIMAGE", image.string()}});
    const std::string line = "this start waits for the AppImage's folder " + apps.string();
    ASSERT_TRUE(eventually([&] { return times_in(read_file(dir / "stderr"), line) == 1; }, limit))
        << read_file(dir / "stderr");
    // Within moments, not once the wait has ended.
    EXPECT_TRUE(eventually([&] { return times_in(read_logs(data / "logs"), line) == 1; }, 30s))
        << read_logs(data / "logs");
    held.reset();
    ASSERT_TRUE(eventually(
        [&] { return times_in(read_logs(data / "logs"), "no 3.x data to take over") == 1; }, limit))
        << read_logs(data / "logs");
    const auto logs = read_logs(data / "logs");
    EXPECT_EQ(times_in(logs, line), 1u) << logs;
    EXPECT_EQ(times_in(read_file(dir / "stderr"), line), 1u) << read_file(dir / "stderr");
    EXPECT_NE(logs.find("this start had waited for the AppImage's folder waited_ms="),
              std::string::npos)
        << logs;
    end_noted(pids);
    EXPECT_EQ(start.wait(limit), 0) << read_file(dir / "stderr");
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
}

// A folder of the new version started beside its install with APPIMAGE set
// (a launcher that runs an AppImage's folder itself), which can't tell
// which file it runs, never counts as the install's first start, however
// good its own build is: it hands on to the installed file, whose start is
// the one judged. A broken build installed so is taken back.
TEST(UpdateFirstStart, AFolderOfTheNewVersionBesideItsInstallHandsOnToTheInstalledFile) {
    const Subreaper reaper;
    UpdatedInstall u;
    // The broken 4.1 at the AppImage's path starts the program as the
    // AppImage's runtime does, as its child: a start of it by another
    // start, which ends at once, still has its runtime for its parent.
    u.new_build = "#!/bin/sh\nTARNIK_APPIMAGE_FILE=\"$(stat -L -c %d:%i \"$0\"):$$\" "
                  "QT_QPA_PLATFORM=no-such-platform '" +
                  client_of_version(u.dir / "broken-tree", "4.1").string() +
                  "' \"$@\" &\nwait $!\n";
    UpdatedInstall::download(u.package, "4.1", u.new_build);
    ApplyTrust trust{{}, "4.0.4"};
    std::size_t n = trust.key.size();
    EVP_PKEY_get_raw_public_key(feed_key().get(), trust.key.data(), &n);
    ASSERT_TRUE(apply_update_file(u.package, u.image, trust));
    const auto tree = client_of_version(u.dir / "good-tree", "4.1");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ClientProcess start(tree.string(), {"--data", u.data.string()}, u.runtime, u.dir / "stderr",
                            u.env);
        EXPECT_EQ(start.wait(limit), 0) << u.said();
        if (round == 0) {
            // The installed build recorded its start and died on its way
            // to its window, with no step to watch it.
            const pid_t pid = u.recorded_pid();
            ASSERT_GT(pid, 0) << u.said();
            ASSERT_TRUE(gone(pid, limit)) << u.said();
        }
    }
    ASSERT_TRUE(eventually([&] { return read_file(u.old_started).ends_with('\n'); }, limit))
        << u.said();
    EXPECT_EQ(read_file(u.old_started), "--data " + u.data.string() + "\n");
    EXPECT_EQ(read_file(u.image), u.old_build);
    EXPECT_EQ(rolled_back_version(u.image), "4.1");
    EXPECT_FALSE(u.logged("the update's first start went well")) << u.said();
    EXPECT_EQ(u.count("whose first start only a start of that file speaks for, so the installed "
                      "build starts in its place"),
              2u)
        << u.said(); // The installed build's runtime ends with the start it ran.
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
}

// How a launcher at the AppImage's path runs the build's tree: in its own
// place; in the background of a script that ends at once with 0, as some
// wrappers do; twice at once, waiting for both, or with the second tree's
// program slow to come; or, ending at once with 0, in a session of its own
// (`setsid -f`), as a job in a process group of its own (`set -m`), or
// behind a double fork; or in the background of a script that then fails
// (a last line that tests what isn't set), or in a session of its own with
// the script ending with 3.
enum class Launcher {
    Exec,
    Detach,
    Twice,
    TwiceTheSecondSlow,
    OwnSession,
    OwnGroup,
    DoubleFork,
    DetachThenFail,
    OwnSessionThenExit3,
};

const char* launcher_name(Launcher l) {
    switch (l) {
    case Launcher::Exec:
        return "a launcher that execs";
    case Launcher::Detach:
        return "a launcher that detaches";
    case Launcher::Twice:
        return "a launcher that runs the tree twice";
    case Launcher::TwiceTheSecondSlow:
        return "a launcher that runs the tree twice, the second slow to come";
    case Launcher::DetachThenFail:
        return "a launcher that detaches and then fails";
    case Launcher::OwnSessionThenExit3:
        return "a launcher that detaches with setsid -f and ends with 3";
    case Launcher::OwnSession:
        return "a launcher that detaches with setsid -f";
    case Launcher::OwnGroup:
        return "a launcher that detaches into a group of its own";
    case Launcher::DoubleFork:
        return "a launcher that detaches behind a double fork";
    }
    return "";
}

// A launcher that never runs an AppImage's runtime (it copies the image out
// and runs its AppRun with APPIMAGE set, or a script of its own stands at
// the path): a build at the AppImage's path that runs the client of
// `version` with APPIMAGE naming the path and no word of its file, as `how`
// says. Each start of it is noted in `starts`, the pid of each client it
// runs in `pids`; `wrapped` goes before the client (an `env` that breaks
// it), `prelude` before the lines that start it.
std::string launcher_run(UpdatedInstall& u, const std::string& version,
                         const std::string& wrapped = "", const std::string& prelude = "",
                         Launcher how = Launcher::Exec) {
    const auto pids = "'" + (u.dir / "pids").string() + "'";
    const std::string named = "APPIMAGE=\"$0\" ";
    const auto client = wrapped + "'" +
                        client_of_version(u.dir / ("tree-" + version), version).string() +
                        "' \"$@\"";
    std::string text = how == Launcher::OwnGroup ? "#!/bin/bash\nset -m\n" : "#!/bin/sh\n";
    if (how == Launcher::Exec)
        text += "echo $$ >> " + pids + "\n";
    text += "echo x >> '" + (u.dir / "starts").string() + "'\n" + prelude;
    // The same in a shell of its own, which gets the launcher's $0 and
    // arguments.
    const auto in_a_shell = [&](const std::string& line) {
        std::string quoted = line;
        for (auto at = quoted.find('\''); at != std::string::npos; at = quoted.find('\'', at + 4))
            quoted.replace(at, 1, "'\\''");
        return "sh -c '" + quoted + "' \"$0\" \"$@\"";
    };
    switch (how) {
    case Launcher::Exec:
        return text + named + "exec " + client + "\n";
    case Launcher::Detach:
        return text + "(" + named + "exec " + client + " & echo $! >> " + pids + ")\nexit 0\n";
    case Launcher::Twice:
        return text + named + client + " &\necho $! >> " + pids + "\n" + named + client +
               " &\necho $! >> " + pids + "\nwait\n";
    case Launcher::TwiceTheSecondSlow:
        // Its process begins with the first's; its program comes seconds
        // later, once the first tree's hand-on has come and gone.
        return text + named + client + " &\necho $! >> " + pids + "\n" +
               in_a_shell("sleep 3; " + named + "exec " + client) + " &\necho $! >> " + pids +
               "\nwait\n";
    case Launcher::DetachThenFail:
        return text + "(" + named + "exec " + client + " >/dev/null 2>&1 & echo $! >> " + pids +
               ")\n[ -n \"$TARNIK_TEST_UNSET\" ] && echo started\n";
    case Launcher::OwnSessionThenExit3:
        return text + "setsid -f " +
               in_a_shell("echo $$ >> " + pids + "; " + named + "exec " + client) + "\nexit 3\n";
    case Launcher::OwnSession:
        return text + "setsid -f " +
               in_a_shell("echo $$ >> " + pids + "; " + named + "exec " + client) + "\nexit 0\n";
    case Launcher::OwnGroup:
        return text + named + client + " &\necho $! >> " + pids + "\nexit 0\n";
    case Launcher::DoubleFork:
        return text + "( (" + named + "exec " + client + " & echo $! >> " + pids +
               ") & )\nexit 0\n";
    }
    return text;
}

// How a click on the launcher ends, whatever became of the build.
int launcher_status(Launcher l) {
    return l == Launcher::DetachThenFail ? 1 : l == Launcher::OwnSessionThenExit3 ? 3 : 0;
}

// The starts of the build at the path, and an end to each that runs.
std::size_t starts_of(const UpdatedInstall& u) {
    return times_in(read_file(u.dir / "starts"), "\n");
}

// One the test started itself is ended through its ClientProcess, which
// reaps it.
void end_launcher_runs(const UpdatedInstall& u) {
    end_noted(u.dir / "pids");
    write_file(u.dir / "pids", "");
}

enum class JudgedBy { TheStep, LaterStarts };

struct LauncherCase {
    std::string name;
    bool good;
    JudgedBy by;
    Launcher launcher;
    std::string wrapped;
};

// The cases for each of `launchers`: a good update and a broken one (its
// platform one that isn't there), each watched by the step or left by a
// power cut to later starts.
std::vector<LauncherCase> launcher_cases(std::initializer_list<Launcher> launchers) {
    const std::string broken = "env QT_QPA_PLATFORM=no-such-platform ";
    std::vector<LauncherCase> cases;
    for (const auto launcher : launchers) {
        const std::string l = launcher_name(launcher);
        cases.push_back(
            {"a good update the step watches, " + l, true, JudgedBy::TheStep, launcher, ""});
        cases.push_back(
            {"a broken update the step watches, " + l, false, JudgedBy::TheStep, launcher, broken});
        cases.push_back({"a good update left by a power cut to later starts, " + l, true,
                         JudgedBy::LaterStarts, launcher, ""});
        cases.push_back({"a broken update left by a power cut to later starts, " + l, false,
                         JudgedBy::LaterStarts, launcher, broken});
    }
    return cases;
}

// Each case run for real: an install of 4.1 behind the case's launcher,
// judged as the case says, then, for a good one, a click once it has
// settled and (where the step watched it) a later update, 4.2.
void judged_behind_launchers(const std::vector<LauncherCase>& cases) {
    using By = JudgedBy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdatedInstall u;
        u.new_build = launcher_run(u, "4.1", c.wrapped, "", c.launcher);
        UpdatedInstall::download(u.package, "4.1", u.new_build);
        const std::vector<std::string> args = {"--data", u.data.string()};
        const std::string went_well = "the update's first start went well, so it is kept";
        switch (c.by) {
        case By::TheStep: {
            auto step = u.apply(args);
            EXPECT_EQ(step->wait(limit), c.good ? 0 : 1) << u.said();
            if (c.good)
                ASSERT_TRUE(eventually([&] { return u.count(went_well) == 1; }, limit)) << u.said();
            break;
        }
        case By::LaterStarts: {
            ApplyTrust trust{{}, "4.0.4"};
            std::size_t n = trust.key.size();
            EVP_PKEY_get_raw_public_key(feed_key().get(), trust.key.data(), &n);
            ASSERT_TRUE(apply_update_file(u.package, u.image, trust));
            // Each click hands on to the build at the path, whose start is
            // the one judged: a good one settles at the first, a broken
            // one dies there and is taken back at the second. Behind a
            // launcher that runs two trees, it is taken back at the first:
            // by the hand-on's other tree, or by a start that the click's
            // other tree makes once no Tarnik is left to take its link.
            const bool twice =
                c.launcher == Launcher::Twice || c.launcher == Launcher::TwiceTheSecondSlow;
            for (int start = 0; start < (c.good ? 1 : 2) && !fs::exists(u.old_started); ++start) {
                SCOPED_TRACE(start);
                const auto before = starts_of(u);
                auto first = u.start(args);
                EXPECT_EQ(first->wait(limit), launcher_status(c.launcher)) << u.said();
                ASSERT_TRUE(eventually(
                    [&] {
                        return u.count(went_well) == 1 || fs::exists(u.old_started) ||
                               (running_children().empty() && starts_of(u) == before + 2);
                    },
                    limit))
                    << u.said();
                EXPECT_GE(starts_of(u), before + 2) << u.said();
                EXPECT_LE(starts_of(u), before + (!c.good && twice ? 3 : 2)) << u.said();
            }
            break;
        }
        }
        if (c.good) {
            EXPECT_EQ(read_file(u.image), u.new_build) << u.said();
            EXPECT_FALSE(fs::exists(first_start_marker(u.image))) << u.said();
            EXPECT_EQ(rolled_back_version(u.image), std::nullopt) << u.said();
            EXPECT_FALSE(u.logged("the previous version is back")) << u.said();
            EXPECT_FALSE(u.logged("before its start was recorded (exit code 0)")) << u.said();
            EXPECT_FALSE(fs::exists(u.old_started)) << "the previous build ran";
        } else {
            ASSERT_TRUE(eventually([&] { return read_file(u.old_started).ends_with('\n'); }, limit))
                << u.said();
            EXPECT_EQ(read_file(u.old_started), "--data " + u.data.string() + "\n");
            EXPECT_EQ(read_file(u.image), u.old_build);
            EXPECT_EQ(rolled_back_version(u.image), "4.1");
            EXPECT_FALSE(u.logged(went_well)) << u.said();
            // What it left running may have been reaped by the launcher
            // itself before the launcher ended.
            if (c.wrapped == "true ")
                EXPECT_TRUE(u.logged("the update to 4.1 ended before its start was recorded (no "
                                     "start of it came within 60 s; its launcher ended with exit "
                                     "code 0, and what it left running ended with exit code 0); "
                                     "the previous version is back"))
                    << u.said();
        }
        end_launcher_runs(u);
        ASSERT_TRUE(eventually([&] { return running_children().empty(); }, limit));
        if (!c.good)
            continue;
        // Once it has settled, a click is one start; and a later update
        // installs and settles as this one did.
        const auto before = starts_of(u);
        {
            const auto opened = u.count("no 3.x data to take over");
            auto next = u.start(args);
            ASSERT_TRUE(
                eventually([&] { return u.count("no 3.x data to take over") > opened; }, limit))
                << u.said();
            EXPECT_EQ(starts_of(u), before + 1);
            // A launcher that execs is the client, which the test reaps.
            if (c.launcher == Launcher::Exec) {
                next->signal(SIGTERM);
                write_file(u.dir / "pids", "");
            } else {
                end_launcher_runs(u);
            }
            EXPECT_EQ(next->wait(limit), launcher_status(c.launcher)) << u.said();
        }
        if (c.by != By::TheStep)
            continue;
        const auto later = u.dir / "updates/4.2.AppImage";
        const auto later_build = launcher_run(u, "4.2", "", "", c.launcher);
        UpdatedInstall::download(later, "4.2", later_build);
        ClientProcess step({"--apply-update", later.string(), "--state-folder", u.data.string(),
                            "--", "--data", u.data.string()},
                           u.runtime, u.dir / "step-stderr", u.env);
        EXPECT_EQ(step.wait(limit), 0) << u.said();
        ASSERT_TRUE(eventually([&] { return u.count(went_well) == 2; }, limit)) << u.said();
        EXPECT_EQ(read_file(u.image), later_build);
        EXPECT_EQ(read_file(previous_file(u.image)), u.new_build);
        EXPECT_EQ(rolled_back_version(u.image), std::nullopt);
        end_launcher_runs(u);
        EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
    }
}

// Where no start can tell which AppImage file it runs, the start Tarnik
// makes from the AppImage's path (the apply step's start of the build it
// installed, or a start handed on to) is the one judged, behind a launcher
// that execs, one that detaches and one that runs the tree twice: a good
// update is kept and a later one installs too, and a broken one is taken
// back whether the step watches it or a power cut left it to later starts.
// A build that ends at once with 0 is put back once the step's limit has
// passed without a start of it: behind a launcher, one may yet come. While
// an install waits for its first start a click makes two starts of the
// launcher at most (one hand-on, however many trees it runs), and one once
// it has settled.
TEST(UpdateFirstStart, WhereALauncherRunsTheAppImageTheStartsMadeFromItsPathAreJudged) {
    const Subreaper reaper;
    auto cases = launcher_cases({Launcher::Exec, Launcher::Detach, Launcher::Twice});
    cases.push_back({"a build that ends at once with 0 behind a launcher that detaches", false,
                     JudgedBy::TheStep, Launcher::Detach, "true "});
    judged_behind_launchers(cases);
}

// The same where the launcher moves the build out of the group the step
// started it in (into a session of its own, a group of its own, or behind a
// double fork) and ends at once, with 0 or with a failure of its own: the
// step watches the build's own start, wherever it went, and never takes the
// launcher's end for the build's. And where the launcher's second tree is
// slow to come, long after the first tree's hand-on ended: a click still
// makes two starts at most.
TEST(UpdateFirstStart, WhereALauncherMovesTheBuildElsewhereTheStepFollowsItThere) {
    const Subreaper reaper;
    judged_behind_launchers(launcher_cases(
        {Launcher::OwnSession, Launcher::OwnGroup, Launcher::DoubleFork, Launcher::DetachThenFail,
         Launcher::OwnSessionThenExit3, Launcher::TwiceTheSecondSlow}));
}

// Installs the download as an earlier start would have, the step cut off by
// a power cut before its build recorded itself: nothing watches it.
void installed_without_a_step(UpdatedInstall& u) {
    ApplyTrust trust{{}, "4.0.4"};
    std::size_t n = trust.key.size();
    EVP_PKEY_get_raw_public_key(feed_key().get(), trust.key.data(), &n);
    ASSERT_TRUE(apply_update_file(u.package, u.image, trust));
}

// Behind a launcher, a new build whose every start fails at its data folder
// (its launcher names one under a regular file), left by a power cut while
// it loaded with no step to watch it: each start, though it fails itself,
// hands on to the build at the path, whose start is judged, and the build
// is taken back within three starts.
TEST(UpdateFirstStart, BehindALauncherABuildThatFailsAtItsDataFolderIsTakenBack) {
    const Subreaper reaper;
    for (const auto launcher : {Launcher::Exec, Launcher::Detach}) {
        SCOPED_TRACE(launcher_name(launcher));
        UpdatedInstall u;
        const auto not_a_folder = u.dir / "not-a-folder";
        write_file(not_a_folder, "a file where the data folder's parent should be");
        u.new_build = launcher_run(u, "4.1", "", "", launcher);
        UpdatedInstall::download(u.package, "4.1", u.new_build);
        installed_without_a_step(u);
        const std::vector<std::string> args = {"--data", (not_a_folder / "data").string()};
        int starts = 0;
        for (; starts < 3 && !fs::exists(u.old_started); ++starts) {
            auto start = u.start(args);
            EXPECT_EQ(start->wait(limit), launcher == Launcher::Exec ? 1 : 0) << u.said();
            ASSERT_TRUE(eventually([&] { return running_children().empty(); }, limit)) << u.said();
            EXPECT_NE(read_file(u.dir / "stderr").find("can't be written: Not a directory"),
                      std::string::npos)
                << u.said();
        }
        ASSERT_TRUE(eventually([&] { return read_file(u.old_started).ends_with('\n'); }, limit))
            << u.said();
        EXPECT_LE(starts, 3);
        EXPECT_EQ(read_file(u.old_started), "--data " + args[1] + "\n");
        EXPECT_EQ(read_file(u.image), u.old_build);
        EXPECT_EQ(rolled_back_version(u.image), "4.1");
        write_file(u.dir / "pids", "");
    }
}

// A download that waits, behind a launcher at the path that runs what it is
// given twice: a click starts two trees, and the one that gets the data
// folder first installs the download; the launcher runs the apply step twice
// too, and one step takes the install. The other tree hands its link to the
// build the step starts, whose first start settles: one install, no second
// hand-on.
TEST(UpdateFirstStart, BehindALauncherThatRunsTheTreeTwiceADownloadIsInstalledOnce) {
    const Subreaper reaper;
    UpdatedInstall u;
    u.old_build = launcher_run(u, "4.0.4", "", "", Launcher::Twice);
    write_file(u.image, u.old_build);
    u.new_build = launcher_run(u, "4.1", "", "", Launcher::Twice);
    u.package = u.data / "updates/4.1.AppImage";
    UpdatedInstall::download(u.package, "4.1", u.new_build);
    const std::string went_well = "the update's first start went well, so it is kept";
    auto click = u.start({"--data", u.data.string()});
    ASSERT_TRUE(eventually([&] { return u.count(went_well) == 1; }, limit)) << u.said();
    ASSERT_TRUE(eventually(
        [&] { return u.count("this apply step ends, as another takes the install: ") == 1; },
        limit))
        << u.said();
    EXPECT_EQ(u.count("the downloaded update is installed before Tarnik starts"), 1u) << u.said();
    EXPECT_EQ(u.count("couldn't be installed"), 0u) << u.said();
    EXPECT_EQ(u.count("so the installed build starts in its place"), 0u) << u.said();
    EXPECT_TRUE(
        eventually([&] { return u.count("update has started well, so it is kept") == 1; }, limit))
        << u.said();
    EXPECT_EQ(read_file(u.image), u.new_build);
    EXPECT_EQ(rolled_back_version(u.image), std::nullopt);
    end_launcher_runs(u);
    EXPECT_EQ(click->wait(limit), 0) << u.said();
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
}

// A long-lived process started before the click, as a user's service
// manager is (systemd-run --user -E …): each job handed to it (a file named
// on a line of its FIFO) runs as its own child, in a session of its own,
// with the environment the job file sets.
struct ServiceManager {
    fs::path fifo;
    std::unique_ptr<ClientProcess> process;
    explicit ServiceManager(const UpdatedInstall& u) : fifo(u.dir / "service-jobs") {
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        process = std::make_unique<ClientProcess>(
            "/bin/sh",
            std::vector<std::string>{"-c", "while :; do read -r job < '" + fifo.string() +
                                               "' || continue; setsid sh \"$job\" & done"},
            u.runtime, u.dir / "service-stderr");
    }
    ~ServiceManager() { stop(); }
    // Ends it: what it ran comes to the test, which reaps it.
    void stop() {
        process->signal(SIGKILL);
        (void)process->wait(limit);
    }
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;
    // A launcher at the AppImage's path that hands the client of `version`
    // to this service with its environment and arguments, and ends with 0.
    // `before` is a line the job runs first.
    std::string launcher(UpdatedInstall& u, const std::string& version,
                         const std::string& wrapped = "", const std::string& before = "") const {
        std::string text = R"(#!/bin/sh
echo x >> '@starts@'
job='@dir@/job-'$$
{
  export -p
  printf 'set --'
  for a in "$@"; do printf " '%s'" "$a"; done
  echo
  echo '@before@'
  echo "echo \$\$ >> '@pids@'"
  echo "APPIMAGE='$0' exec @wrapped@'@client@' \"\$@\""
} > "$job"
echo "$job" > '@fifo@'
exit 0
)";
        const std::pair<std::string, std::string> names[] = {
            {"@starts@", (u.dir / "starts").string()},
            {"@dir@", u.dir.path().string()},
            {"@pids@", (u.dir / "pids").string()},
            {"@wrapped@", wrapped},
            {"@before@", before},
            {"@client@", client_of_version(u.dir / ("tree-" + version), version).string()},
            {"@fifo@", fifo.string()}};
        for (const auto& [name, value] : names)
            for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
                text.replace(at, name.size(), value);
        return text;
    }
};

// A launcher that hands the tree to a process started before the click,
// which runs it as its own child, and ends with 0: nothing of the step's
// tree runs any more, and the step waits for the build's own start wherever
// it runs. A good build claims its word there, records itself and settles,
// and is kept; a broken one dies after its record and is taken back as soon
// as it has ended.
TEST(UpdateFirstStart, ABuildThatALauncherHandsToAServiceIsJudgedByItsOwnStart) {
    const Subreaper reaper;
    for (const bool good : {true, false}) {
        SCOPED_TRACE(good ? "a good build" : "a broken build");
        UpdatedInstall u;
        ServiceManager service(u);
        u.new_build =
            service.launcher(u, "4.1", good ? "" : "env QT_QPA_PLATFORM=no-such-platform ");
        UpdatedInstall::download(u.package, "4.1", u.new_build);
        const std::vector<std::string> args = {"--data", u.data.string()};
        auto step = u.apply(args);
        EXPECT_EQ(step->wait(limit), good ? 0 : 1) << u.said();
        EXPECT_EQ(starts_of(u), 1u);
        if (good) {
            EXPECT_TRUE(u.logged("the update has started well, so it is kept version=4.1"))
                << u.said();
            EXPECT_EQ(read_file(u.image), u.new_build);
            EXPECT_EQ(rolled_back_version(u.image), std::nullopt);
            EXPECT_FALSE(u.logged("the previous version is back")) << u.said();
        } else {
            EXPECT_TRUE(u.logged("the update to 4.1 ended before its first start went well "
                                 "(its start behind a launcher, which the step followed); the "
                                 "previous version is back"))
                << u.said();
            ASSERT_TRUE(eventually([&] { return read_file(u.old_started).ends_with('\n'); }, limit))
                << u.said();
            EXPECT_EQ(read_file(u.image), u.old_build);
            EXPECT_EQ(rolled_back_version(u.image), "4.1");
        }
        service.stop();
        end_launcher_runs(u);
    }
}

// A download that waits, behind a launcher at the path that hands every
// start to a service (the apply step too, which the AppImage folder's lock
// then can't follow), and two clicks at once: one click's step takes the
// install, and the other click, finding that step under way when it gets the
// folder's lock, leaves the install to it and hands its link to the Tarnik
// it starts: one install, one Tarnik.
TEST(UpdateFirstStart, BehindALauncherThatHandsEveryStartToAServiceADownloadIsInstalledOnce) {
    const Subreaper reaper;
    UpdatedInstall u;
    ServiceManager service(u);
    // The service is slow to bring the step up: the second click takes the
    // folder's lock first.
    u.old_build = service.launcher(u, "4.0.4", "", "[ \"$1\" != --apply-update ] || sleep 3");
    write_file(u.image, u.old_build);
    u.new_build = service.launcher(u, "4.1");
    u.package = u.data / "updates/4.1.AppImage";
    UpdatedInstall::download(u.package, "4.1", u.new_build);
    const std::vector<std::string> args = {"--data", u.data.string()};
    auto one = u.start(args);
    ASSERT_TRUE(eventually(
        [&] { return u.logged("the downloaded update is installed before Tarnik starts"); }, limit))
        << u.said();
    auto other = u.start(args);
    ASSERT_TRUE(eventually(
        [&] {
            return u.logged("another start's apply step for this data folder is under way, so "
                            "this start leaves the install to it");
        },
        limit))
        << u.said();
    const std::string went_well = "the update has started well, so it is kept";
    ASSERT_TRUE(eventually([&] { return u.count(went_well) == 1; }, limit)) << u.said();
    EXPECT_EQ(one->wait(limit), 0) << u.said();
    EXPECT_EQ(other->wait(limit), 0) << u.said();
    EXPECT_EQ(u.count("the downloaded update is installed before Tarnik starts"), 1u) << u.said();
    EXPECT_EQ(u.count("couldn't be installed"), 0u) << u.said();
    EXPECT_TRUE(eventually(
        [&] {
            return u.count("this start's link went to the Tarnik that another start started in "
                           "its place") +
                       u.count("another client is running; this start's link went to it") ==
                   1;
        },
        limit))
        << u.said();
    EXPECT_EQ(read_file(u.image), u.new_build);
    EXPECT_EQ(rolled_back_version(u.image), std::nullopt);
    service.stop();
    end_launcher_runs(u);
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
}

// A click behind a launcher that hands every start to a service, with a
// download ready, and another process that takes the AppImage folder's lock
// for good as the click's apply step comes: the step waits its limit for
// that lock in vain and starts the build at the path as it is. That start,
// which the service brings up once the launcher has ended, still holds its
// word (its giver follows it there) and doesn't wait for the lock again:
// one wait in a click, then its window.
TEST(UpdateFirstStart, AFolderLockHeldForGoodIsWaitedForOnceInAClick) {
    const Subreaper reaper;
    UpdatedInstall u;
    ServiceManager service(u);
    const auto held = u.dir / "folder-held";
    u.old_build = service.launcher(u, "4.0.4", "",
                                   "[ \"$1\" != --apply-update ] || until [ -e \"" + held.string() +
                                       "\" ]; do sleep 0.02; done");
    write_file(u.image, u.old_build);
    u.package = u.data / "updates/4.1.AppImage";
    UpdatedInstall::download(u.package, "4.1", u.new_build);
    // Takes the folder's lock once the step's word is there, and keeps it.
    std::atomic<bool> stop{false};
    rt::UniqueFd folder(::open(u.image.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    std::thread holder([&] {
        const std::string own = "." + u.image.filename().string() + ".start-";
        for (bool step_came = false; !step_came && !stop; ::usleep(5'000)) {
            std::error_code ec;
            for (fs::directory_iterator it(u.image.parent_path(), ec), end; !ec && it != end;
                 it.increment(ec))
                step_came = step_came || (it->path().filename().string().starts_with(own) &&
                                          read_file(it->path()).starts_with("apply-step\n"));
        }
        if (!stop && ::flock(folder.get(), LOCK_EX) == 0)
            write_file(held, "");
    });
    const struct Joined {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Joined() {
            stop = true;
            thread.join();
        }
    } joined{stop, holder};
    const std::vector<std::string> args = {"--data", u.data.string()};
    auto click = u.start(args);
    EXPECT_EQ(click->wait(limit), 0) << u.said();
    ASSERT_TRUE(eventually([&] { return u.logged("no 3.x data to take over"); }, limit))
        << u.said();
    EXPECT_TRUE(u.logged("another process has held the AppImage's folder " +
                         u.image.parent_path().string() +
                         " for over 60 s, so the update isn't installed now"))
        << u.said();
    EXPECT_FALSE(u.logged("TARNIK_INSTALL_TRIED is")) << u.said();
    EXPECT_TRUE(u.logged("this start was made after an update wasn't installed, so it doesn't try "
                         "again"))
        << u.said();
    EXPECT_TRUE(u.logged("the AppImage's folder was held past the wait of the apply step that "
                         "made this start, and still was when this start looked at it"))
        << u.said();
    EXPECT_FALSE(u.logged("this start waits for the AppImage's folder")) << u.said();
    EXPECT_EQ(u.count("no 3.x data to take over"), 1u) << u.said();
    EXPECT_EQ(read_file(u.image), u.old_build);
    EXPECT_TRUE(fs::exists(u.package));
    service.stop();
    end_launcher_runs(u);
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
}

// Another process holds the lock of a word's file (a start stopped in its
// claim would), a word that can't count any more, which the sweep would
// remove: a start with no update waiting says so once and goes on,
// leaving that word as it is, and so does the next start, which waits for
// no folder's lock; a start shown that word counts for nothing, as it says.
TEST(UpdateFirstStart, AWordWhoseLockAnotherProcessHoldsHoldsNoStartBack) {
    const Subreaper reaper;
    TempDir dir;
    const auto image = dir / "apps/Tarnik.AppImage";
    const auto data = dir / "data";
    fs::create_directories(dir / "run");
    fs::create_directories(image.parent_path());
    write_file(image, counting_appimage(client_of_version(dir / "tree", "4.0.4"), dir / "starts",
                                        dir / "pids"));
    fs::permissions(image, fs::perms::owner_all);
    const auto word = give_start_token(image, MadeStart::HandedOn, data.string());
    ASSERT_TRUE(word) << word.error();
    {
        // Given at the boot's start: past its limit.
        auto text = read_file(word->file);
        const auto line = text.find('\n', text.find('\n') + 1) + 1;
        text.replace(line, text.find(' ', line) - line, "1");
        write_file(word->file, text);
    }
    // One process, which holds the lock until it is killed.
    ClientProcess holder("/bin/sh",
                         {"-c", "exec 9<>\"$0\"; flock 9; exec sleep 300", word->file.string()},
                         dir / "run", dir / "holder-stderr");
    ASSERT_TRUE(eventually(
        [&] {
            rt::UniqueFd fd(::open(word->file.c_str(), O_RDONLY | O_CLOEXEC));
            return fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
        },
        limit));
    const auto logs = [&] { return read_logs(data / "logs"); };
    const std::string held = "another process has held the lock of Tarnik's word " +
                             word->file.string() + " for over 2 s";
    const std::map<std::string, std::string> env = {{"APPIMAGE", image.string()},
                                                    {"TARNIK_UPDATE_FEED_KEY", feed_key_hex()}};
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        auto shown = env;
        // The last is shown the word, as a hand-on's start would be.
        if (start == 2)
            shown["TARNIK_HANDED_ON"] = word->value;
        ClientProcess click(image.string(), {"--data", data.string()}, dir / "run", dir / "stderr",
                            shown);
        ASSERT_TRUE(eventually(
            [&] { return times_in(logs(), "no 3.x data to take over") == std::size_t(start) + 1; },
            limit))
            << logs() << read_file(dir / "stderr");
        EXPECT_EQ(times_in(logs(), held), std::size_t(start) + 1) << logs();
        end_noted(dir / "pids");
        write_file(dir / "pids", "");
        EXPECT_EQ(click.wait(limit), 0);
    }
    EXPECT_EQ(times_in(logs(), "TARNIK_HANDED_ON is \"" + word->value +
                                   "\", which can't be claimed: another process has held its "
                                   "file " +
                                   word->file.string() + " for over 2 s"),
              1u)
        << logs();
    EXPECT_EQ(times_in(logs(), "waits for the AppImage's folder"), 0u) << logs();
    EXPECT_TRUE(fs::exists(word->file));
}

// A double click behind a launcher, a power cut having left an update to
// its first start: the first click hands on, and the start it made is
// stopped (SIGSTOP) before it comes up; the second click hands its link to
// that one's Tarnik and waits. Once the first click's hand-on can no longer
// bring a Tarnik up (here its giver is killed), the second click starts the
// installed build itself: a click always leaves one Tarnik running.
TEST(UpdateFirstStart, AClickWhoseHandOnNeverComesUpStartsTheInstalledBuildItself) {
    const Subreaper reaper;
    UpdatedInstall u;
    const auto stopped = u.dir / "stopped-pid";
    const std::string held = "if [ -n \"$TARNIK_HANDED_ON\" ] && [ ! -e '" +
                             (u.dir / "held-once").string() + "' ]; then : > '" +
                             (u.dir / "held-once").string() + "'; echo $$ > '" + stopped.string() +
                             "'; kill -STOP $$; fi\n";
    u.new_build = launcher_run(u, "4.1", "", held, Launcher::Exec);
    UpdatedInstall::download(u.package, "4.1", u.new_build);
    installed_without_a_step(u);
    const std::vector<std::string> args = {"--data", u.data.string()};
    auto first = u.start(args);
    pid_t receiver = -1;
    ASSERT_TRUE(eventually(
        [&] {
            const auto pid =
                rt::parse_unsigned<std::uint32_t>(trim_ascii_space(read_file(stopped)));
            receiver = pid ? static_cast<pid_t>(*pid) : -1;
            return receiver > 0 && stopped_process(receiver);
        },
        limit))
        << u.said();
    const EndsWithTheTest receiver_ends{receiver};
    auto second = u.start(args);
    ASSERT_TRUE(eventually(
        [&] {
            return u.logged("this start waits to hand its link to the Tarnik that another start "
                            "started in its place");
        },
        limit))
        << u.said();
    first->signal(SIGKILL);
    EXPECT_EQ(second->wait(limit), 0) << u.said();
    EXPECT_EQ(u.count("the Tarnik that another start was to start in this one's place never came "
                      "up to take this start's link, so this start starts the installed build in "
                      "its place itself"),
              1u)
        << u.said();
    EXPECT_FALSE(u.logged("this start ends")) << u.said();
    ASSERT_TRUE(eventually(
        [&] { return u.logged("the update's first start went well, so it is kept"); }, limit))
        << u.said();
    EXPECT_TRUE(stopped_process(receiver)) << "the stopped start was touched";
    ::kill(receiver, SIGKILL);
    EXPECT_TRUE(gone(receiver, limit));
    end_launcher_runs(u);
    EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
}

// A start made in another's place (its hand-on's word can't be claimed, its
// lock held elsewhere) finds a download waiting and another start's apply
// step for its data folder under way: it leaves the install to that step and
// waits to hand its link to the Tarnik it starts. No Tarnik comes (the step's
// word is given up): the start, which hands on to no other, goes on as
// itself and says so, and the click leaves that one Tarnik running. That
// step is another start's: one given by what gave this start its word would
// be its own.
TEST(UpdateFirstStart, AStartMadeInPlaceThatNoTarnikTakesGoesOnAsItself) {
    const Subreaper reaper;
    UpdatedInstall u;
    u.old_build = launcher_run(u, "4.0.4");
    write_file(u.image, u.old_build);
    u.package = u.data / "updates/4.1.AppImage";
    UpdatedInstall::download(u.package, "4.1", u.new_build);
    const auto hand_on = give_start_token(u.image, MadeStart::HandedOn, u.data.string());
    ASSERT_TRUE(hand_on) << hand_on.error();
    rt::UniqueFd claiming(::open(hand_on->file.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(claiming);
    ASSERT_EQ(::flock(claiming.get(), LOCK_EX), 0);
    // The step is another start's, which runs: not the one that gave this
    // start its word, whose step would be this start's own.
    const auto step = give_start_token(u.image, MadeStart::ApplyStep, u.data.string());
    ASSERT_TRUE(step) << step.error();
    rt::ChildOptions asker;
    asker.program = "/bin/sleep";
    asker.args = {"300"};
    const auto other = rt::start_child(asker);
    ASSERT_TRUE(other);
    const EndsWithTheTest other_ends{*other};
    {
        const auto own = own_start_record();
        const auto others = start_record_of(*other);
        ASSERT_TRUE(own && others);
        auto text = read_file(step->file);
        text.replace(text.find(*own), own->size(), *others);
        write_file(step->file, text);
    }
    auto env = u.env;
    env["TARNIK_HANDED_ON"] = hand_on->value;
    ClientProcess start(u.image.string(), {"--data", u.data.string()}, u.runtime, u.dir / "stderr",
                        env);
    ASSERT_TRUE(eventually(
        [&] {
            return u.logged("this start waits to hand its link to the Tarnik that another start "
                            "started in its place");
        },
        limit))
        << u.said();
    ASSERT_EQ(give_up_start_token(*step), WordStands::Unclaimed);
    ASSERT_TRUE(eventually([&] { return u.logged("no 3.x data to take over"); }, limit))
        << u.said();
    EXPECT_TRUE(u.logged("another start's apply step for this data folder is under way, so this "
                         "start leaves the install to it"))
        << u.said();
    EXPECT_EQ(u.count("never came up to take this start's link, so this start goes on as itself: "
                      "it was made in place of another, and hands on to no other"),
              1u)
        << u.said();
    EXPECT_FALSE(u.logged("starts the installed build in its place")) << u.said();
    EXPECT_FALSE(u.logged(", but")) << u.said();
    EXPECT_EQ(starts_of(u), 1u);
    EXPECT_TRUE(one_runs(u.dir / "tree-4.0.4/bin/tarnik-client")) << u.said();
    EXPECT_EQ(read_file(u.image), u.old_build);
    // It is the Tarnik of its data folder: a later start's link goes to it.
    auto later = u.start({"--data", u.data.string()});
    EXPECT_EQ(later->wait(limit), 0) << u.said();
    EXPECT_TRUE(u.logged("another client is running; this start's link went to it")) << u.said();
    start.signal(SIGTERM);
    EXPECT_EQ(start.wait(limit), 0) << u.said();
    withdraw_start_token(*hand_on);
    withdraw_start_token(*step);
}

// A start counts as one Tarnik made (the step's start of its build, a
// hand-on, a start after an install that didn't happen) only on Tarnik's
// own word: one left in the player's shell, copied from another start or
// made up counts for nothing, is said once, and the start does as it does
// without it. With a broken update waiting for its first start after a
// power cut, a good tree of that version that isn't the file at the path
// hands on to that file, whose start is judged: the broken build isn't
// kept. With an update downloaded, the start tries to install it.
TEST(UpdateFirstStart, AStartWithALeftoverWordOfTarniksCountsForNothing) {
    const Subreaper reaper;
    // A start of another session, which runs through the test.
    rt::ChildOptions elsewhere;
    elsewhere.program = "/bin/sleep";
    elsewhere.args = {"300"};
    elsewhere.new_session = true;
    const auto other = rt::start_child(elsewhere);
    ASSERT_TRUE(other);
    const EndsWithTheTest other_ends{*other};
    // The record of a process that ran and has ended.
    std::string dead_giver;
    {
        rt::ChildOptions brief;
        brief.program = "/bin/sleep";
        brief.args = {"300"};
        const auto pid = rt::start_child(brief);
        ASSERT_TRUE(pid);
        const auto record = start_record_of(*pid);
        ::kill(*pid, SIGKILL);
        ::waitpid(*pid, nullptr, 0);
        ASSERT_TRUE(record);
        dead_giver = *record;
    }
    // The leader of that session, which the test sees wherever it runs.
    const auto other_leader = process_stat(*other);
    ASSERT_TRUE(other_leader);
    // The test's children besides what each start leaves.
    const auto children = running_children();
    // The values a leftover word may have, beside the AppImage `image`.
    const auto leftovers = [&](const fs::path& image, MadeStart kind) {
        const auto word = [&] {
            auto given = give_start_token(image, kind, "4.1");
            EXPECT_TRUE(given);
            return given ? *given : StartToken{};
        };
        const auto ended = word();
        withdraw_start_token(ended);
        const auto copied = word();
        std::ofstream(copied.file, std::ios::app) << "claimed " << *other << "\n";
        // Given, then everything of it killed before any start claimed it:
        // its giver has ended, though the word is fresh and still there.
        const auto orphaned = word();
        {
            auto text = read_file(orphaned.file);
            const auto own = own_start_record();
            const auto at = own ? text.find(*own) : std::string::npos;
            EXPECT_NE(at, std::string::npos) << text;
            if (at != std::string::npos)
                text.replace(at, own->size(), dead_giver);
            write_file(orphaned.file, text);
        }
        // Each with why it counts for nothing, as the start says it.
        struct Leftover {
            std::string name, value, why;
        };
        const std::string not_a_word = "isn't a word Tarnik gives";
        std::vector<Leftover> out{
            {"junk", "stale", not_a_word},
            {"a number", "1", not_a_word},
            {"a live process's pid", std::to_string(::getpid()), not_a_word},
            {"the word of a start that has ended", ended.value,
             "names no start that Tarnik made from " + image.string()},
            {"a word copied from a start of another session", copied.value,
             "was given to a start of another session (" + std::to_string(*other) + ";"},
            {"the word of a start killed before it claimed it", orphaned.value,
             "was given to a start that ended, with whatever came of it, before it claimed the "
             "word"},
        };
        // Claimed by a session under a leader that started at another time
        // than the one that leads that number now: the same number given
        // again, whichever session the start itself can see.
        const auto reused = word();
        std::ofstream(reused.file, std::ios::app)
            << "claimed " << *other << " " << other_leader->since + 1 << "\n";
        out.push_back(
            {"a word claimed by a session whose number was given again", reused.value,
             "was given to a start whose session (" + std::to_string(*other) + ") has ended"});
        return out;
    };
    const std::size_t kinds_of_leftover = 7;
    for (const MadeStart kind : {MadeStart::StepBuild, MadeStart::HandedOn}) {
        const std::string variable(made_start_variable(kind));
        for (std::size_t row = 0; row < kinds_of_leftover; ++row) {
            UpdatedInstall u("env QT_QPA_PLATFORM=no-such-platform ");
            const auto [name, value, why] = leftovers(u.image, kind)[row];
            SCOPED_TRACE(variable + ": " + name);
            installed_without_a_step(u);
            auto env = u.env;
            env[variable] = value;
            const auto tree = client_of_version(u.dir / "good-tree", "4.1");
            ClientProcess start(tree.string(), {"--data", u.data.string()}, u.runtime,
                                u.dir / "stderr", env);
            EXPECT_EQ(start.wait(limit), 0) << u.said();
            const pid_t recorded = u.recorded_pid();
            ASSERT_GT(recorded, 0) << u.said();
            ASSERT_TRUE(gone(recorded, limit)) << u.said();
            EXPECT_EQ(u.count(variable + " is \"" + value + "\", which "), 1u) << u.said();
            EXPECT_EQ(u.count(variable + " is \"" + value + "\", which " + why), 1u) << u.said();
            EXPECT_EQ(u.count("whose first start only a start of that file speaks for, so the "
                              "installed build starts in its place"),
                      1u)
                << u.said();
            EXPECT_FALSE(u.logged("the update's first start went well")) << u.said();
            EXPECT_TRUE(read_file(first_start_marker(u.image)).starts_with("started\n4.1\n"));
            EXPECT_EQ(read_file(u.image), u.new_build);
            EXPECT_TRUE(eventually([&] { return running_children() == children; }, limit));
        }
    }
    for (std::size_t row = 0; row < kinds_of_leftover; ++row) {
        TempDir dir;
        const auto apps = dir / "apps";
        const auto image = apps / "Tarnik.AppImage";
        const auto data = dir / "data";
        fs::create_directories(dir / "run");
        fs::create_directories(apps / ".Tarnik.AppImage.new");
        write_file(image, counting_appimage(client_of_version(dir / "tree", "4.0.4"),
                                            dir / "starts", dir / "pids"));
        fs::permissions(image, fs::perms::owner_all);
        const auto [name, value, why] = leftovers(image, MadeStart::InstallTried)[row];
        SCOPED_TRACE(std::string("TARNIK_INSTALL_TRIED: ") + name);
        UpdatedInstall::download(data / "updates/4.1.AppImage", "4.1", "#!/bin/sh\nexit 0\n");
        ClientProcess start(image.string(), {"--data", data.string()}, dir / "run", dir / "stderr",
                            {{"APPIMAGE", image.string()},
                             {"TARNIK_UPDATE_FEED_KEY", feed_key_hex()},
                             {"TARNIK_INSTALL_TRIED", value}});
        const auto logs = [&] { return read_logs(data / "logs"); };
        ASSERT_TRUE(
            eventually([&] { return times_in(logs(), "no 3.x data to take over") == 1; }, limit))
            << logs() << read_file(dir / "stderr");
        EXPECT_EQ(times_in(logs(), "TARNIK_INSTALL_TRIED is \"" + value + "\", which " + why), 1u)
            << logs();
        EXPECT_EQ(times_in(logs(), "the update to 4.1 couldn't be installed: "), 1u) << logs();
        EXPECT_EQ(times_in(logs(), "so it doesn't try again"), 0u) << logs();
        end_noted(dir / "pids");
        EXPECT_EQ(start.wait(limit), 0);
        EXPECT_TRUE(eventually([&] { return running_children() == children; }, limit));
    }
}

// A power cut while a good update's first start was on its way in left it
// unchecked, with its download waiting; then the player put a build of
// their own at the AppImage's path: an older AppImage moved over it, or
// the kept build copied back by hand. The start that finds it keeps it
// byte for byte, says so, and installs nothing over it: the update's
// download goes, to be offered again by a later check. Where the marker
// can't be read (a line of it grown past what any build writes), no start
// can tell the player's file from the install's: nothing is installed over
// it either, and the start says once what would let an install through.
TEST(UpdateFirstStart, AStartThatKeepsThePlayersFileInstallsNothingOverIt) {
    const Subreaper reaper;
    enum class Put {
        AnOlderAppImageMovedOver,
        TheKeptBuildCopiedBack,
        BackBesideAnUnreadableMarker,
        // What a cut can leave of the marker: its bytes lost to zeros.
        BackBesideAMarkerOfZeros,
        BackBesideAMarkerWithANul,
    };
    const std::string says_nothing =
        " can't be read (it doesn't say a state and a version as a build writes them, as a cut "
        "can leave it), so the update is kept without the check that it draws, and no update is "
        "installed over the file at the AppImage's path while the marker is there: move it "
        "elsewhere and start Tarnik again";
    const struct {
        const char* name;
        Put put;
        std::string said;
    } cases[] = {
        {"an older AppImage moved over", Put::AnOlderAppImageMovedOver,
         "another file was put at the AppImage's path"},
        {"the kept build copied back", Put::TheKeptBuildCopiedBack,
         "is the build from before the update to 4.1 (a copy of"},
        {"the kept build copied back beside a marker that can't be read",
         Put::BackBesideAnUnreadableMarker,
         " can't be read (File too large), so the update is kept without the check that it "
         "draws, and no update is installed over the file at the AppImage's path while the "
         "marker is there: move it elsewhere and start Tarnik again"},
        {"the kept build copied back beside a marker of zeros", Put::BackBesideAMarkerOfZeros,
         says_nothing},
        {"the kept build copied back beside a marker with a NUL in its state",
         Put::BackBesideAMarkerWithANul, says_nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdatedInstall u;
        // The build before the update is a real one here, as the player's is.
        u.old_build = launcher_run(u, "4.0.4");
        write_file(u.image, u.old_build);
        // Downloaded where the program keeps its downloads.
        u.package = u.data / "updates/4.1.AppImage";
        UpdatedInstall::download(u.package, "4.1", u.new_build);
        installed_without_a_step(u);
        std::string theirs;
        if (c.put == Put::AnOlderAppImageMovedOver) {
            theirs = launcher_run(u, "4.0.3");
            write_file(u.dir / "Downloads/Tarnik-4.0.3.AppImage", theirs);
            fs::permissions(u.dir / "Downloads/Tarnik-4.0.3.AppImage", fs::perms::owner_all);
            fs::rename(u.dir / "Downloads/Tarnik-4.0.3.AppImage", u.image);
        } else {
            theirs = read_file(previous_file(u.image));
            std::ofstream(u.image, std::ios::binary | std::ios::trunc) << theirs;
        }
        const auto marker = first_start_marker(u.image);
        if (c.put == Put::BackBesideAnUnreadableMarker)
            std::ofstream(marker, std::ios::app) << "kept " << std::string(10'000, '9') << "\n";
        if (c.put == Put::BackBesideAMarkerOfZeros)
            write_file(marker, std::string(300, '\0'));
        if (c.put == Put::BackBesideAMarkerWithANul)
            write_file(marker, std::string("applied\0 4.1\n", 13));
        const auto marker_was = read_file(marker);
        const bool unreadable =
            c.put != Put::AnOlderAppImageMovedOver && c.put != Put::TheKeptBuildCopiedBack;
        auto start = u.start({"--data", u.data.string()});
        ASSERT_TRUE(eventually([&] { return u.logged("no 3.x data to take over"); }, limit))
            << u.said();
        EXPECT_EQ(read_file(u.image), theirs);
        EXPECT_EQ(starts_of(u), 1u);
        EXPECT_EQ(u.count(c.said), 1u) << u.said();
        EXPECT_FALSE(u.logged("the downloaded update is installed before Tarnik starts"))
            << u.said();
        if (unreadable) {
            // Left as it is, with the download, for a start that can tell;
            // and nothing is noted of a version it doesn't name.
            EXPECT_TRUE(fs::exists(u.package)) << "the download went";
            EXPECT_EQ(read_file(marker), marker_was);
            EXPECT_FALSE(fs::exists(rolled_back_note(u.image)));
            EXPECT_FALSE(u.logged("take-back is finished")) << u.said();
        } else {
            EXPECT_FALSE(fs::exists(u.package)) << "the download waits on";
            EXPECT_TRUE(u.logged("the download of an update that the file at the AppImage's "
                                 "path replaced was removed, and nothing is installed over that "
                                 "file: "))
                << u.said();
            EXPECT_FALSE(fs::exists(marker));
        }
        start->signal(SIGTERM);
        EXPECT_EQ(start->wait(limit), 0) << u.said();
        EXPECT_EQ(read_file(u.image), theirs);
        EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
    }
}

// A new build whose every start fails before it has a log (here its data
// folder can't be known: no HOME and no --data), with no step to watch it
// (a power cut after the install): its first start has still recorded
// itself, and the next start takes it back and starts the previous build.
TEST(UpdateFirstStart, ANewBuildThatFailsBeforeItsLogIsTakenBackByALaterStart) {
    const Subreaper reaper;
    UpdatedInstall u("env -u HOME ");
    ApplyTrust trust{{}, "4.0.4"};
    std::size_t n = trust.key.size();
    EVP_PKEY_get_raw_public_key(feed_key().get(), trust.key.data(), &n);
    ASSERT_TRUE(apply_update_file(u.package, u.image, trust));
    auto first = u.start({});
    EXPECT_EQ(first->wait(limit), 1) << u.said();
    EXPECT_NE(u.said().find("the data folder isn't known: "), std::string::npos) << u.said();
    EXPECT_TRUE(read_file(first_start_marker(u.image)).starts_with("started\n4.1\n"))
        << read_file(first_start_marker(u.image));
    auto second = u.start({});
    EXPECT_EQ(second->wait(limit), 1) << u.said();
    EXPECT_NE(u.said().find("the update didn't start; the previous version is back"),
              std::string::npos)
        << u.said();
    ASSERT_TRUE(eventually([&] { return fs::exists(u.old_started); }, limit)) << u.said();
    EXPECT_EQ(read_file(u.image), u.old_build);
    EXPECT_EQ(rolled_back_version(u.image), "4.1");
    EXPECT_FALSE(fs::exists(first_start_marker(u.image)));
}

// Holds the lock of each word of `kind` (its first line; every word where
// empty) that comes beside `image`, as a start stopped in its claim would,
// from a thread of the test's, until release() (or for as long as it
// lives). Each word it holds it notes in `held` by its file's name, for a
// launcher's line that waits for it (held_before).
class WordLockHolder {
public:
    WordLockHolder(const fs::path& image, std::string kind, fs::path held)
        : image_(image), kind_(std::move(kind)), held_(std::move(held)) {
        fs::create_directories(held_);
        thread_ = std::thread([this] { hold(); });
    }
    ~WordLockHolder() {
        stop_ = true;
        thread_.join();
    }
    WordLockHolder(const WordLockHolder&) = delete;
    WordLockHolder& operator=(const WordLockHolder&) = delete;
    // Lets every lock go, and holds no more.
    void release() {
        const std::lock_guard<std::mutex> guard(mutex_);
        released_ = true;
        fds_.clear();
    }

private:
    void hold() {
        const std::string own = "." + image_.filename().string() + ".start-";
        while (!stop_) {
            std::error_code ec;
            for (fs::directory_iterator it(image_.parent_path(), ec), end; !ec && it != end;
                 it.increment(ec)) {
                const auto name = it->path().filename().string();
                const std::lock_guard<std::mutex> guard(mutex_);
                if (released_ || !name.starts_with(own) || seen_.contains(name))
                    continue;
                const auto text = read_file(it->path());
                if (!text.ends_with('\n'))
                    continue; // still being written
                if (!kind_.empty() && text.substr(0, text.find('\n')) != kind_) {
                    seen_.insert(name);
                    continue;
                }
                rt::UniqueFd fd(::open(it->path().c_str(), O_RDWR | O_CLOEXEC));
                if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
                    continue;
                seen_.insert(name);
                fds_.push_back(std::move(fd));
                write_file(held_ / name, "");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    fs::path image_;
    std::string kind_;
    fs::path held_;
    std::mutex mutex_;
    std::vector<rt::UniqueFd> fds_;
    std::set<std::string> seen_;
    bool released_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A launcher's line that waits until the word named by `value` (shell
// text) is held, where it is set, before the build starts.
std::string held_before(const fs::path& held, const std::string& value) {
    return "w=" + value + "\n[ -z \"$w\" ] || until [ -e '" + held.string() +
           "/.Tarnik.AppImage.start-'\"$w\" ]; do sleep 0.02; done\n";
}

// A lock held elsewhere past its limit is never taken for a claim, whether
// it is let go later or held for good. A click asks for the apply step.
// The step whose own word's lock is held goes on with the install (the
// AppImage folder's lock keeps installs apart), and the click ends once the
// step has noted itself; the build whose word's lock is held, behind a
// launcher, counts for nothing, never takes the step that started it for
// another start's hand-on, and hands on to the installed build, whose start
// claims a word of its own. Either way the good update is kept, and one
// Tarnik runs.
TEST(UpdateFirstStart, AWordsLockHeldElsewhereIsNeverAClaimAndOneTarnikRuns) {
    const Subreaper reaper;
    for (const bool step_word : {true, false})
        for (const bool for_good : {false, true}) {
            SCOPED_TRACE(std::string(step_word ? "the step's own word" : "the build's word") +
                         (for_good ? ", held for good" : ", let go later"));
            UpdatedInstall u;
            const auto held = u.dir / "held";
            const auto step_word_value =
                "\"$(p=; for a in \"$@\"; do [ \"$p\" = --step-word ] && echo \"$a\"; p=\"$a\"; "
                "done)\"";
            u.old_build =
                launcher_run(u, "4.0.4", "", step_word ? held_before(held, step_word_value) : "");
            write_file(u.image, u.old_build);
            u.new_build = launcher_run(
                u, "4.1", "", step_word ? "" : held_before(held, "\"$TARNIK_STEP_BUILD\""));
            u.package = u.data / "updates/4.1.AppImage";
            UpdatedInstall::download(u.package, "4.1", u.new_build);
            WordLockHolder holder(u.image, step_word ? "apply-step" : "step-build", held);
            const std::vector<std::string> args = {"--data", u.data.string()};
            auto click = u.start(args);
            ASSERT_TRUE(eventually(
                [&] { return u.logged("can't be claimed: another process has held its file"); },
                limit))
                << u.said();
            if (!for_good)
                holder.release();
            ASSERT_TRUE(eventually(
                [&] { return u.logged("the update's first start went well, so it is kept"); },
                limit))
                << u.said();
            EXPECT_EQ(click->wait(limit), 0) << u.said();
            EXPECT_TRUE(u.logged(step_word ? "this apply step goes on without its word"
                                           : "so the installed build starts in its place"))
                << u.said();
            EXPECT_FALSE(u.logged("hands its link to that one")) << u.said();
            EXPECT_FALSE(u.logged("this apply step ends")) << u.said();
            EXPECT_EQ(read_file(u.image), u.new_build);
            EXPECT_EQ(rolled_back_version(u.image), std::nullopt);
            EXPECT_TRUE(eventually(
                [&] {
                    return running_as(u.dir / "tree-4.1/bin/tarnik-client").size() == 1 &&
                           running_as(u.dir / "tree-4.0.4/bin/tarnik-client").empty();
                },
                limit))
                << u.said();
            holder.release();
            end_launcher_runs(u);
            EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
        }
}

// The apply step killed while it watches a launcher slow to bring a broken
// build up, then a click: the click's hand-on brings the build up, which
// dies after its record. The slow start, which began long before that
// hand-on was given and in another session, is no part of that click: it
// hands on itself, and that start takes the broken build back. Nothing ends
// with no Tarnik, and the previous build starts once.
TEST(UpdateFirstStart, AKilledStepsSlowStartAndAClickLeaveOneTarnik) {
    const Subreaper reaper;
    UpdatedInstall u;
    u.old_build = "#!/bin/sh\necho \"$@\" >> '" + u.old_started.string() + "'\n";
    write_file(u.image, u.old_build);
    u.new_build = launcher_run(u, "4.1", "env QT_QPA_PLATFORM=no-such-platform ",
                               "[ -z \"$TARNIK_STEP_BUILD\" ] || sleep 8\n");
    UpdatedInstall::download(u.package, "4.1", u.new_build);
    const std::vector<std::string> args = {"--data", u.data.string()};
    auto step = u.apply(args);
    ASSERT_TRUE(eventually([&] { return starts_of(u) == 1; }, limit)) << u.said();
    step->signal(SIGKILL);
    (void)step->wait(limit);
    auto click = u.start(args);
    EXPECT_EQ(click->wait(limit), 0) << u.said();
    ASSERT_TRUE(eventually([&] { return read_file(u.old_started).ends_with('\n'); }, limit))
        << u.said();
    ASSERT_TRUE(eventually([&] { return running_children().empty(); }, limit)) << u.said();
    EXPECT_EQ(read_file(u.old_started), "--data " + u.data.string() + "\n");
    EXPECT_EQ(read_file(u.image), u.old_build);
    EXPECT_EQ(rolled_back_version(u.image), "4.1");
    EXPECT_FALSE(u.logged("this start ends")) << u.said();
    EXPECT_FALSE(u.logged("hands its link to that one")) << u.said();
    end_launcher_runs(u);
}

// A step that never comes up (a launcher at the path fails it before it
// runs, or drops it) holds no click back: the click that asked for it
// starts the build at the path in its own place, told the install was
// tried, and that Tarnik takes the next click's link at once. The download
// waits for a later start.
TEST(UpdateFirstStart, AStepThatNeverComesUpHoldsNoClickBack) {
    const Subreaper reaper;
    for (const std::string ends : {"exit 3", "exit 0"}) {
        SCOPED_TRACE(ends);
        UpdatedInstall u;
        u.old_build =
            launcher_run(u, "4.0.4", "", "[ \"$1\" != --apply-update ] || " + ends + "\n");
        write_file(u.image, u.old_build);
        u.package = u.data / "updates/4.1.AppImage";
        UpdatedInstall::download(u.package, "4.1", u.new_build);
        const std::vector<std::string> args = {"--data", u.data.string()};
        auto first = u.start(args);
        EXPECT_EQ(first->wait(limit), 0) << u.said();
        ASSERT_TRUE(eventually([&] { return u.logged("no 3.x data to take over"); }, limit))
            << u.said();
        EXPECT_TRUE(u.logged("the apply step that this start asked for to install 4.1 never came "
                             "up"))
            << u.said();
        auto second = u.start(args);
        EXPECT_EQ(second->wait(limit), 0) << u.said();
        EXPECT_TRUE(u.logged("another client is running; this start's link went to it"))
            << u.said();
        EXPECT_FALSE(u.logged("this start waits")) << u.said();
        EXPECT_FALSE(u.logged("under way")) << u.said();
        EXPECT_EQ(read_file(u.image), u.old_build);
        EXPECT_TRUE(fs::exists(u.package));
        EXPECT_TRUE(one_runs(u.dir / "tree-4.0.4/bin/tarnik-client")) << u.said();
        end_launcher_runs(u);
        EXPECT_TRUE(eventually([&] { return running_children().empty(); }, limit));
    }
}

} // namespace
} // namespace tarnik::app::test
