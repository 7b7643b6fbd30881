// The AppImage's start (tarnik-appimage-runtime) on small images of the
// test's own, packed with mksquashfs as the recipe packs the real one: what
// desktop tools ask of it (the type-2 mark, --appimage-offset,
// --appimage-extract), signals while it copies the image out and as it
// reaps its program, the folders a killed start leaves behind, and names
// from the image that would lead outside its folder. Skipped without the
// runtime (TARNIK_APPIMAGE_RUNTIME) or mksquashfs.

#include "app/tests/startup/client_process.hpp"
#include "app/tests/support/packed_appimage.hpp"
#include "app/tests/test_support.hpp"
#include "packaging/appimage/image_path.h"
#include "rt/src/child_process.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tarnik::app::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct RuntimeTools {
    fs::path runtime;
    fs::path mksquashfs;
    fs::path env; // coreutils' env, which starts the runtime in a chosen folder (-C)
};

std::optional<RuntimeTools> runtime_tools() {
    const char* runtime = std::getenv("TARNIK_APPIMAGE_RUNTIME");
    const auto path = rt::current_environment();
    auto mksquashfs = rt::find_program("mksquashfs", path);
    auto env = rt::find_program("env", path);
    if (!runtime || !mksquashfs || !env)
        return std::nullopt;
    return RuntimeTools{runtime, *mksquashfs, *env};
}

#define RUNTIME_TOOLS_OR_SKIP(name)                                                                \
    const auto name = runtime_tools();                                                             \
    if (!name)                                                                                     \
    GTEST_SKIP() << "needs TARNIK_APPIMAGE_RUNTIME (tarnik_appimage_test) and mksquashfs"

// The program of every test image: it tells the test it ran (the folder
// it runs from, and that it sees its "lib..so"), then, when asked, holds
// on until its standard input ends, and ends with status 0.
// With TARNIK_TEST_SIGNALS it first writes there the signals it started
// with ignored (its SigIgn line).
const ImageEntry runtime_test_apprun{"AppRun",
                                     "#!/bin/sh\n"
                                     "[ -f \"$APPDIR/usr/lib/lib..so\" ] || exit 3\n"
                                     "[ -z \"$TARNIK_TEST_SIGNALS\" ] || grep '^SigIgn' "
                                     "/proc/self/status > \"$TARNIK_TEST_SIGNALS\"\n"
                                     "echo \"$APPDIR $$\" > \"$TARNIK_TEST_MARK\"\n"
                                     "[ -z \"$TARNIK_TEST_HOLD\" ] || read held || true\n",
                                     fs::perms(0755)};

const std::vector<ImageEntry> runtime_test_entries = {
    runtime_test_apprun,
    {"tarnik-client-4.desktop", "[Desktop Entry]\nType=Application\nName=Tarnik\n"},
    {"usr/lib/lib..so", "a library whose name holds two dots"},
    {"usr/bin/tool", "#!/bin/sh\n", fs::perms(0750)},
    {"a..b/c", "in a folder whose name holds two dots"},
    {".DirIcon", "tarnik-client-4.desktop", {}, true},
    {"usr/lib/libtool.so", "lib..so", {}, true},
};

std::string runtime_read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `n` bytes of the file from `at` (fewer at its end).
std::string runtime_read_at(const fs::path& p, std::uint64_t at, std::size_t n) {
    std::ifstream in(p, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    std::string out(n, '\0');
    in.read(out.data(), static_cast<std::streamsize>(n));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

// `entries` packed behind the runtime as dir/name (pack_appimage).
fs::path make_runtime_image(const RuntimeTools& tools, const fs::path& dir, const std::string& name,
                            const std::vector<ImageEntry>& entries,
                            const std::pair<std::string, std::string>& rename = {}) {
    return pack_appimage(tools.mksquashfs, tools.runtime, dir, name, entries, rename);
}

// A start of the runtime in `cwd` with TMPDIR `tmp`; its program writes
// `mark` when it runs.
struct RuntimeStart {
    fs::path tmp;
    fs::path cwd;
    fs::path mark;
    bool hold = false; // the program waits for its standard input to end
    int std_in = -1;
    int std_out = -1;
    // Started with SIGHUP, SIGINT and SIGQUIT ignored, as under nohup or as a
    // job that a non-interactive shell puts in the background.
    bool ignoring = false;

    Result<pid_t, std::error_code> start(const RuntimeTools& tools, const fs::path& image,
                                         std::vector<std::string> args,
                                         const std::vector<std::string>& extra_env = {}) const {
        rt::ChildOptions o;
        o.program = tools.env.string();
        o.args = {"-C", cwd.string(), image.string()};
        if (ignoring) {
            o.args.insert(o.args.begin(),
                          {"-c", "trap '' HUP INT QUIT; exec \"$@\"", "sh", tools.env.string()});
            o.program = "/bin/sh";
        }
        o.args.insert(o.args.end(), args.begin(), args.end());
        o.environment.emplace();
        for (const auto& e : rt::current_environment())
            if (!e.starts_with("TMPDIR=") && !e.starts_with("APPIMAGE_EXTRACT_AND_RUN=") &&
                !e.starts_with("TARNIK_TEST_"))
                o.environment->push_back(e);
        o.environment->push_back("TMPDIR=" + tmp.string());
        o.environment->push_back("TARNIK_TEST_MARK=" + mark.string());
        if (hold)
            o.environment->push_back("TARNIK_TEST_HOLD=1");
        o.environment->insert(o.environment->end(), extra_env.begin(), extra_env.end());
        o.std_in = std_in >= 0 ? rt::ChildStream::from(std_in) : rt::ChildStream::null();
        if (std_out >= 0)
            o.std_out = rt::ChildStream::from(std_out);
        o.close_other_fds = true;
        o.default_signals = true;
        return rt::start_child(o);
    }
};

int runtime_pidfd_open(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Waits until the process `pid` (a child or not) has ended, at most `limit`.
bool runtime_ended_within(pid_t pid, std::chrono::milliseconds limit) {
    rt::UniqueFd process(runtime_pidfd_open(pid));
    if (!process)
        return eventually([&] { return ::kill(pid, 0) != 0; }, limit);
    struct pollfd p {
        process.get(), POLLIN, 0
    };
    return ::poll(&p, 1, static_cast<int>(limit.count())) == 1;
}

// The child's end, with a limit: a runtime that ignores what it is told
// counts as a failure, and is ended (asked first, so that a program it
// started, and a mount, end with it).
rt::ChildExit runtime_wait(pid_t pid, std::chrono::milliseconds limit = 60s) {
    int status = 0;
    if (!runtime_ended_within(pid, limit)) {
        ::kill(pid, SIGTERM);
        if (!runtime_ended_within(pid, 10s))
            ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return {rt::ChildExit::Kind::WaitFailed, 0, std::make_error_code(std::errc::timed_out)};
    }
    if (::waitpid(pid, &status, 0) != pid)
        return {rt::ChildExit::Kind::WaitFailed, 0, std::error_code(errno, std::system_category())};
    if (WIFSIGNALED(status))
        return {rt::ChildExit::Kind::Signalled, WTERMSIG(status), {}};
    return {rt::ChildExit::Kind::Exited, WEXITSTATUS(status), {}};
}

std::vector<std::string> runtime_folders_in(const fs::path& tmp) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(tmp))
        if (e.path().filename().string().starts_with("tarnik-appimage-"))
            out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A runtime stopped (SIGSTOP) while it copies its image out: started, and
// stopped as soon as its folder under `how.tmp` holds its first entries.
struct StoppedCopy {
    pid_t pid = -1;
    fs::path folder;
};

std::optional<StoppedCopy> stop_mid_copy(const RuntimeTools& tools, const fs::path& image,
                                         const RuntimeStart& how) {
    rt::UniqueFd watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!watch || ::inotify_add_watch(watch.get(), how.tmp.c_str(), IN_CREATE) < 0)
        return std::nullopt;
    auto started = how.start(tools, image, {"--appimage-extract-and-run"});
    if (!started)
        return std::nullopt;
    const pid_t pid = *started;
    fs::path folder;
    int folder_watch = -1;
    bool stop = false;
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!stop && std::chrono::steady_clock::now() < until) {
        struct pollfd p {
            watch.get(), POLLIN, 0
        };
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        alignas(inotify_event) char buf[4096];
        const ssize_t n = ::read(watch.get(), buf, sizeof buf);
        for (ssize_t at = 0; n > 0 && at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            const std::string name = e->len ? e->name : "";
            if (e->wd == folder_watch) {
                stop = true;
            } else if (folder.empty() && name.starts_with("tarnik-appimage-")) {
                folder = how.tmp / name;
                folder_watch = ::inotify_add_watch(watch.get(), folder.c_str(), IN_CREATE);
                // Entries made before the watch send nothing.
                std::error_code ec;
                stop = !fs::is_empty(folder, ec);
            }
        }
    }
    ::kill(pid, SIGSTOP);
    int status = 0;
    if (!stop || ::waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return std::nullopt;
    }
    // The copy ended before the stop: its program started (or was about to).
    const auto children = runtime_read(fmt::format("/proc/{}/task/{}/children", pid, pid));
    if (!children.empty() || fs::exists(how.mark)) {
        ::kill(pid, SIGCONT);
        runtime_wait(pid);
        return std::nullopt;
    }
    return StoppedCopy{pid, folder};
}

// Many small files: the copy lasts long enough to be caught in it.
std::vector<ImageEntry> slow_copy_entries() {
    auto entries = runtime_test_entries;
    for (int i = 0; i < 4000; ++i)
        entries.push_back({fmt::format("many/f{:04}", i), fmt::format("file {}\n", i)});
    return entries;
}

// A few tries: a start that got through its copy before the test caught it
// says nothing of what the signal does.
std::optional<StoppedCopy> stop_mid_copy_retrying(const RuntimeTools& tools, const fs::path& image,
                                                  const RuntimeStart& how) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code ec;
        fs::remove(how.mark, ec);
        if (auto stopped = stop_mid_copy(tools, image, how))
            return stopped;
    }
    return std::nullopt;
}

TEST(AppImage, TheRuntimeCarriesTheTypeTwoMarkAndTellsWhereItsImageStarts) {
    RUNTIME_TOOLS_OR_SKIP(tools);
    TempDir dir;
    const auto image = make_runtime_image(*tools, dir.path(), "plain", runtime_test_entries);
    std::vector<fs::path> appimages = {image};
    if (const char* made = std::getenv("TARNIK_TEST_APPIMAGES"))
        appimages.push_back(fs::path(made) / "A.AppImage");
    for (const auto& appimage : appimages) {
        SCOPED_TRACE(appimage.string());
        const auto ident = runtime_read_at(appimage, 0, 16);
        ASSERT_EQ(ident.size(), 16u);
        EXPECT_EQ(ident.substr(0, 4), "\x7f"
                                      "ELF");
        EXPECT_EQ(ident.substr(8, 3), std::string("AI\x02", 3));

        const auto out = dir / "offset.txt";
        rt::UniqueFd out_fd(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        RuntimeStart how{dir.path(), dir.path(), dir / "ran"};
        how.std_out = out_fd.get();
        auto pid = how.start(*tools, appimage, {"--appimage-offset"});
        ASSERT_TRUE(pid);
        const auto exit = runtime_wait(*pid);
        EXPECT_TRUE(exit.success()) << rt::describe_child_exit(exit);
        const auto printed = runtime_read(out);
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back(), '\n');
        EXPECT_EQ(printed.find_first_not_of("0123456789"), printed.size() - 1) << printed;
        const auto offset = std::stoull(printed);
        EXPECT_EQ(offset, fs::file_size(tools->runtime)) << "the image follows the runtime";
        EXPECT_EQ(runtime_read_at(appimage, offset, 4), "hsqs") << "a SquashFS image starts there";
        EXPECT_FALSE(fs::exists(dir / "ran")) << "the program didn't start";
    }
}

TEST(AppImage, ExtractUnpacksTheImageIntoSquashfsRootAndStartsNothing) {
    RUNTIME_TOOLS_OR_SKIP(tools);
    TempDir dir;
    const auto image = make_runtime_image(*tools, dir.path(), "plain", runtime_test_entries);
    const auto here = dir / "here";
    fs::create_directories(here);
    RuntimeStart how{dir.path(), here, dir / "ran"};
    auto pid = how.start(*tools, image, {"--appimage-extract"});
    ASSERT_TRUE(pid);
    auto exit = runtime_wait(*pid);
    EXPECT_TRUE(exit.success()) << rt::describe_child_exit(exit);
    EXPECT_FALSE(fs::exists(how.mark)) << "the program didn't start";

    const auto root = here / "squashfs-root";
    for (const auto& e : runtime_test_entries) {
        SCOPED_TRACE(e.path);
        const auto at = root / e.path;
        if (e.link) {
            ASSERT_TRUE(fs::is_symlink(at));
            EXPECT_EQ(fs::read_symlink(at), e.content);
        } else {
            ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
            EXPECT_EQ(runtime_read(at), e.content);
            EXPECT_EQ(fs::status(at).permissions() & fs::perms::mask, e.mode);
        }
    }
    EXPECT_EQ(fs::status(root).permissions() & fs::perms::mask, fs::perms(0755));
    EXPECT_EQ(std::distance(fs::directory_iterator(here), fs::directory_iterator()), 1)
        << "only squashfs-root is made";

    // A second run finds squashfs-root there and leaves it as it is.
    std::ofstream(root / "mine") << "the user's";
    pid = how.start(*tools, image, {"--appimage-extract"});
    ASSERT_TRUE(pid);
    exit = runtime_wait(*pid);
    EXPECT_EQ(exit.kind, rt::ChildExit::Kind::Exited);
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(runtime_read(root / "mine"), "the user's");
    EXPECT_FALSE(fs::exists(how.mark));
}

TEST(AppImage, ANameWithDotsIsCopiedOutAndAPathOutOfTheFolderIsRefused) {
    // Only a whole ".." component leaves the folder; so does an absolute
    // path, and an empty or "." component names nothing of its own.
    const std::vector<std::pair<const char*, bool>> paths = {
        {"lib..so", true}, {"usr/lib/lib..so", true},
        {"a..b/c", true},  {"...", true},
        {"..a", true},     {"a..", true},
        {".hidden", true}, {"..", false},
        {"../x", false},   {"a/../../x", false},
        {"a/..", false},   {"/etc/passwd", false},
        {"a//b", false},   {"./a", false},
        {"a/./b", false},  {"", false},
        {"a/", false},
    };
    for (const auto& [path, safe] : paths)
        EXPECT_EQ(image_path_is_safe(path) != 0, safe) << '"' << path << '"';

    RUNTIME_TOOLS_OR_SKIP(tools);
    TempDir dir;
    {
        SCOPED_TRACE("lib..so is copied out and the program runs");
        const auto image = make_runtime_image(*tools, dir.path(), "dots", runtime_test_entries);
        RuntimeStart how{dir.path(), dir.path(), dir / "ran"};
        auto pid = how.start(*tools, image, {"--appimage-extract-and-run"});
        ASSERT_TRUE(pid);
        const auto exit = runtime_wait(*pid);
        EXPECT_TRUE(exit.success()) << rt::describe_child_exit(exit);
        EXPECT_TRUE(fs::exists(how.mark));
        EXPECT_TRUE(runtime_folders_in(dir.path()).empty());
    }
    // Images whose names lead outside squashfs-root: each is refused,
    // nothing is written outside, and the part made is removed.
    const fs::path outside = dir / "outside";
    struct Escape {
        const char* what;
        std::vector<ImageEntry> extra;
        std::pair<std::string, std::string> rename;
    };
    const std::vector<Escape> escapes = {
        {"a name \"..\"", {{"zz/qq/x", "up"}}, {"qq", ".."}},
        {"a name with \"..\" components", {{"a_.._.._x", "up"}}, {"a_.._.._x", "a/../../x"}},
        {"a file beneath a symlink that leads out",
         {{"s", outside.string(), {}, true}, {"s_probe", "through the link"}},
         {"s_probe", "s/probe"}},
    };
    for (std::size_t i = 0; i < escapes.size(); ++i) {
        const auto& escape = escapes[i];
        SCOPED_TRACE(escape.what);
        auto entries = runtime_test_entries;
        entries.insert(entries.end(), escape.extra.begin(), escape.extra.end());
        const auto image = make_runtime_image(*tools, dir.path(), fmt::format("escape{}", i),
                                              entries, escape.rename);
        const auto here = dir / fmt::format("here{}", i) / "in";
        fs::create_directories(here);
        fs::create_directories(outside);
        RuntimeStart how{dir.path(), here, dir / "ran"};
        auto pid = how.start(*tools, image, {"--appimage-extract"});
        ASSERT_TRUE(pid);
        const auto exit = runtime_wait(*pid);
        EXPECT_EQ(exit.kind, rt::ChildExit::Kind::Exited);
        EXPECT_EQ(exit.code, 1);
        EXPECT_TRUE(fs::is_empty(outside));
        EXPECT_TRUE(fs::is_empty(here)) << "the part copied out is removed";
        EXPECT_EQ(
            std::distance(fs::directory_iterator(here.parent_path()), fs::directory_iterator()), 1);
    }
}

TEST(AppImage, ASignalWhileTheImageIsCopiedOutEndsTheCopyAndRemovesItsFolder) {
    RUNTIME_TOOLS_OR_SKIP(tools);
    TempDir dir;
    const auto image = make_runtime_image(*tools, dir.path(), "slow", slow_copy_entries());
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        RuntimeStart how{dir.path(), dir.path(), dir / "ran"};
        const auto stopped = stop_mid_copy_retrying(*tools, image, how);
        ASSERT_TRUE(stopped) << "the copy was never caught under way";
        EXPECT_FALSE(fs::is_empty(stopped->folder)) << "the copy was under way";
        ::kill(stopped->pid, sig);
        ::kill(stopped->pid, SIGCONT);
        const auto exit = runtime_wait(stopped->pid);
        EXPECT_EQ(exit.kind, rt::ChildExit::Kind::Signalled) << rt::describe_child_exit(exit);
        EXPECT_EQ(exit.code, sig);
        EXPECT_FALSE(fs::exists(how.mark)) << "the program never started";
        EXPECT_TRUE(runtime_folders_in(dir.path()).empty());
    }
}

TEST(AppImage, ALaterStartClearsTheFoldersOfKilledStartsThatNothingHolds) {
    RUNTIME_TOOLS_OR_SKIP(tools);
    TempDir dir;
    const auto tmp = dir / "tmp";
    fs::create_directories(tmp);
    const auto slow = make_runtime_image(*tools, dir.path(), "slow", slow_copy_entries());
    const auto quick = make_runtime_image(*tools, dir.path(), "quick", runtime_test_entries);

    // Killed while its program runs on from the folder.
    std::array<int, 2> hold{-1, -1};
    ASSERT_EQ(::pipe2(hold.data(), O_CLOEXEC), 0);
    rt::UniqueFd hold_read(hold[0]), hold_write(hold[1]);
    RuntimeStart orphaned{tmp, dir.path(), dir / "orphaned.ran", true, hold_read.get()};
    auto orphan_start = orphaned.start(*tools, quick, {"--appimage-extract-and-run"});
    ASSERT_TRUE(orphan_start);
    hold_read.reset();
    ASSERT_TRUE(eventually([&] { return !runtime_read(orphaned.mark).empty(); }, 60s));
    ::kill(*orphan_start, SIGKILL);
    runtime_wait(*orphan_start);
    const auto orphan_mark = runtime_read(orphaned.mark);
    const fs::path orphan_folder = orphan_mark.substr(0, orphan_mark.find(' '));
    const pid_t orphan_program = std::stoi(orphan_mark.substr(orphan_mark.find(' ') + 1));

    // Under way: stopped in its copy, and alive.
    RuntimeStart running{tmp, dir.path(), dir / "running.ran"};
    const auto under_way = stop_mid_copy_retrying(*tools, slow, running);
    ASSERT_TRUE(under_way);

    // Killed mid-copy, last (each start clears what is left): its folder
    // stays, and no process holds it.
    RuntimeStart killed{tmp, dir.path(), dir / "killed.ran"};
    const auto left = stop_mid_copy_retrying(*tools, slow, killed);
    ASSERT_TRUE(left);
    ::kill(left->pid, SIGKILL);
    runtime_wait(left->pid);

    // Not its own: a symlink of the folders' shape to a folder with a file,
    // a folder of another user's, and names of other shapes.
    const auto victim = dir / "victim";
    fs::create_directories(victim);
    std::ofstream(victim / "keep") << "kept";
    fs::create_directory_symlink(victim, tmp / "tarnik-appimage-1-AbCd12");
    std::vector<std::string> others = {"tarnik-appimage-1-AbCd12", "tarnik-appimage-Xy12ab",
                                       "tarnik-appimage-notes"};
    fs::create_directories(tmp / "tarnik-appimage-Xy12ab/usr");
    fs::create_directories(tmp / "tarnik-appimage-notes");
    if (::geteuid() == 0) {
        fs::create_directories(tmp / "tarnik-appimage-2-EfGh34/usr");
        ASSERT_EQ(::chown((tmp / "tarnik-appimage-2-EfGh34").c_str(), 4242, 4242), 0);
        others.push_back("tarnik-appimage-2-EfGh34");
    }
    std::vector<std::string> kept = others;
    kept.push_back(orphan_folder.filename().string());
    kept.push_back(under_way->folder.filename().string());
    std::sort(kept.begin(), kept.end());
    ASSERT_TRUE(fs::exists(left->folder));

    RuntimeStart later{tmp, dir.path(), dir / "later.ran"};
    auto pid = later.start(*tools, quick, {"--appimage-extract-and-run"});
    ASSERT_TRUE(pid);
    auto exit = runtime_wait(*pid);
    EXPECT_TRUE(exit.success()) << rt::describe_child_exit(exit);
    EXPECT_EQ(runtime_folders_in(tmp), kept);
    EXPECT_EQ(runtime_read(victim / "keep"), "kept");
    EXPECT_TRUE(fs::exists(orphan_folder / "usr/lib/lib..so"));

    // The stopped copy goes on, its folder whole, and its program runs.
    ::kill(under_way->pid, SIGCONT);
    exit = runtime_wait(under_way->pid);
    EXPECT_TRUE(exit.success()) << rt::describe_child_exit(exit);
    EXPECT_TRUE(fs::exists(running.mark));

    // Once the orphaned program has ended, its folder goes at the next start.
    hold_write.reset();
    EXPECT_TRUE(runtime_ended_within(orphan_program, 60s));
    pid = later.start(*tools, quick, {"--appimage-extract-and-run"});
    ASSERT_TRUE(pid);
    exit = runtime_wait(*pid);
    EXPECT_TRUE(exit.success()) << rt::describe_child_exit(exit);
    std::sort(others.begin(), others.end());
    EXPECT_EQ(runtime_folders_in(tmp), others);
}

// A signal ignored when the runtime starts stays ignored: the program
// starts with it ignored, the runtime passes it on neither while the
// program runs nor acts on it while it copies the image out, and the
// program's end is the runtime's.
TEST(AppImage, ASignalIgnoredAtStartStaysIgnoredInTheRuntimeAndItsProgram) {
    RUNTIME_TOOLS_OR_SKIP(tools);
    TempDir dir;
    const auto quick = make_runtime_image(*tools, dir.path(), "quick", runtime_test_entries);
    const auto signals_file = dir / "signals";
    // The bits of SIGHUP, SIGINT and SIGQUIT in a SigIgn line's mask.
    auto ignored_bits = [&] {
        const auto line = runtime_read(signals_file);
        const auto tab = line.find_first_of(" \t");
        if (tab == std::string::npos)
            return -1;
        return static_cast<int>(std::stoull(line.substr(tab + 1), nullptr, 16) & 0x7);
    };
    for (const bool ignoring : {false, true}) {
        SCOPED_TRACE(ignoring ? "ignored at start" : "at their defaults");
        std::error_code ec;
        fs::remove(signals_file, ec);
        std::array<int, 2> hold{-1, -1};
        ASSERT_EQ(::pipe2(hold.data(), O_CLOEXEC), 0);
        rt::UniqueFd hold_read(hold[0]), hold_write(hold[1]);
        RuntimeStart how{dir.path(), dir.path(), dir / "ran", true, hold_read.get()};
        how.ignoring = ignoring;
        fs::remove(how.mark, ec);
        auto pid = how.start(*tools, quick, {"--appimage-extract-and-run"},
                             {"TARNIK_TEST_SIGNALS=" + signals_file.string()});
        ASSERT_TRUE(pid);
        hold_read.reset();
        ASSERT_TRUE(eventually([&] { return !runtime_read(how.mark).empty(); }, 60s));
        EXPECT_EQ(ignored_bits(), ignoring ? 0x7 : 0) << runtime_read(signals_file);
        if (!ignoring) {
            hold_write.reset();
            EXPECT_TRUE(runtime_wait(*pid).success());
            continue;
        }
        for (const int sig : {SIGHUP, SIGINT, SIGQUIT})
            ::kill(*pid, sig);
        EXPECT_FALSE(runtime_ended_within(*pid, 300ms)) << "it ended of an ignored signal";
        hold_write.reset();
        const auto exit = runtime_wait(*pid);
        EXPECT_TRUE(exit.success()) << rt::describe_child_exit(exit);
    }

    // Hung up while it copies the image out: the copy goes on, and its
    // program runs.
    const auto slow = make_runtime_image(*tools, dir.path(), "slow", slow_copy_entries());
    RuntimeStart how{dir.path(), dir.path(), dir / "slow.ran"};
    how.ignoring = true;
    const auto stopped = stop_mid_copy_retrying(*tools, slow, how);
    ASSERT_TRUE(stopped) << "the copy was never caught under way";
    ::kill(stopped->pid, SIGHUP);
    ::kill(stopped->pid, SIGINT);
    ::kill(stopped->pid, SIGCONT);
    const auto exit = runtime_wait(stopped->pid);
    EXPECT_TRUE(exit.success()) << rt::describe_child_exit(exit);
    EXPECT_TRUE(fs::exists(how.mark)) << "the program ran";
    EXPECT_TRUE(runtime_folders_in(dir.path()).empty());
}

// The program ended by a SIGTERM the runtime passes on, and a signal that
// comes just as the runtime reaps it, raised in the runtime the moment
// waitpid has reaped it (signal_after_reap.c); both when the image is
// mounted and when it is copied out. The runtime passes the first on while
// it waits, and never passes the second on to the reaped pid, which by then
// may be another process's.
TEST(AppImage, ASignalAsTheProgramIsReapedIsNotPassedOnToItsPid) {
    RUNTIME_TOOLS_OR_SKIP(tools);
    const char* shim = std::getenv("TARNIK_APPIMAGE_REAP_SHIM");
    if (!shim)
        GTEST_SKIP() << "needs TARNIK_APPIMAGE_REAP_SHIM (tarnik_appimage_test)";
    TempDir dir;
    const auto image = make_runtime_image(*tools, dir.path(), "reap", runtime_test_entries);
    for (const char* mode : {"--appimage-extract-and-run", ""}) {
        SCOPED_TRACE(*mode ? mode : "mounted");
        const auto log = dir / "reaps.txt";
        std::error_code ec;
        fs::remove(log, ec);
        std::array<int, 2> hold{-1, -1};
        ASSERT_EQ(::pipe2(hold.data(), O_CLOEXEC), 0);
        rt::UniqueFd hold_read(hold[0]), hold_write(hold[1]);
        RuntimeStart how{dir.path(), dir.path(), dir / "ran", true, hold_read.get()};
        fs::remove(how.mark, ec);
        std::vector<std::string> args;
        if (*mode)
            args.push_back(mode);
        auto pid = how.start(*tools, image, args,
                             {std::string("LD_PRELOAD=") + shim,
                              "TARNIK_TEST_REAP_IMAGE=" + image.string(),
                              "TARNIK_TEST_REAP_LOG=" + log.string()});
        ASSERT_TRUE(pid);
        hold_read.reset();
        // The program runs, or a mount that FUSE refuses ends the runtime.
        eventually(
            [&] { return !runtime_read(how.mark).empty() || runtime_ended_within(*pid, 0ms); },
            60s);
        const bool ran = !runtime_read(how.mark).empty();
        if (!ran && !*mode && runtime_ended_within(*pid, 0ms)) {
            runtime_wait(*pid);
            std::fprintf(stderr, "FUSE can't mount here: the mounted start is left out\n");
            continue;
        }
        ASSERT_TRUE(ran) << "the program ran";
        ::kill(*pid, SIGTERM);
        const auto exit = runtime_wait(*pid);
        // It ends as its program did, of the SIGTERM passed on.
        EXPECT_EQ(exit.kind, rt::ChildExit::Kind::Signalled) << rt::describe_child_exit(exit);
        EXPECT_EQ(exit.code, SIGTERM);
        const auto mark = runtime_read(how.mark);
        const auto space = mark.find(' ');
        const std::string program = mark.substr(space + 1, mark.find('\n') - space - 1);
        const auto reaps = runtime_read(log);
        EXPECT_NE(reaps.find("reaped " + program + " 0\n"), std::string::npos)
            << "a signal came as the program was reaped: " << reaps;
        EXPECT_EQ(reaps.find("signalled-reaped"), std::string::npos) << reaps;
    }
}

} // namespace
} // namespace tarnik::app::test
