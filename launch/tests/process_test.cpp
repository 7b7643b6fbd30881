// Finding DayZ's processes in a process folder.

#include "launch/src/process.hpp"
#include "launch/tests/support.hpp"
#include "rt/src/child_process.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

using namespace tarnik::launch;
using namespace tarnik::launch::test;
namespace fs = std::filesystem;

TEST(ProcessDetection, MatchingCommAndCommandLine) {
    using K = GameExeKind;
    struct Case {
        const char* name;
        std::string comm;
        std::string cmdline;
        std::optional<K> kind;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"comm with a line feed", "dayz_x64.exe\n", "", K::GameExe},
        {"BattlEye comm", "DAYZ_BE.EXE\n", "", K::BattlEyeLauncher},
        {"cut comm, Windows path", "DayZDiag_x64.e\n", "C:\\games\\DayZ\\DayZDiag_x64.exe\0-x\0"s,
         K::GameExe},
        {"slash path", "wine\n", "C:/games/DAYZ_BE.EXE\0"s, K::BattlEyeLauncher},
        {"named by a loader", "wine-preloader\n", "/usr/bin/wine\0Z:\\games\\DayZ\\DayZ_x64.exe\0"s,
         K::NamedInCommandLine},
        {"a plain substring", "cp\n", "cp\0dayz_x64.exe.bak\0/tmp\0"s, K::NamedInCommandLine},
        {"a name with a space", "DayZ_x64.exe \n", "DayZ_x64.exe \0"s, K::NamedInCommandLine},
        {"kernel thread", "kworker/0:1\n", "", std::nullopt},
        {"other program", "bash\n", "bash\0-c\0echo\0"s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(match_game_executable(c.comm, c.cmdline), c.kind) << c.name;
    EXPECT_EQ(classify_game_executable("DayZDiag_x64.exe"), GameExeKind::GameExe);
    EXPECT_EQ(classify_game_executable("DayZ_x64.exe.bak"), std::nullopt);
}

TEST(ProcessDetection, AScanListsDayZsProcessesAndSkipsEverythingElse) {
    TempDir t;
    const auto proc = t / "proc";
    using namespace std::string_literals;
    add_fake_process(proc, 12, "DayZ_x64.exe\n", "Z:\\DayZ\\DayZ_x64.exe\0"s);
    add_fake_process(proc, 4294967295u, "DayZ_BE.exe\n", "");
    add_fake_process(proc, 7, "wine-preloader\n", "wine\0Z:\\DayZ\\DayZDiag_x64.exe\0"s);
    add_fake_process(proc, 8, "bash\n", "bash\0"s);
    // Not valid UTF-8: never listed, even though its command line names DayZ.
    add_fake_process(proc, 9, "\xff\xfe\n", "DayZ_x64.exe\0"s);
    // Ended while being read: no comm.
    fs::create_directories(proc / "10");
    // Entries that are no pids.
    write_file(proc / "4294967296/comm", "DayZ_x64.exe\n");
    write_file(proc / "self/comm", "DayZ_x64.exe\n");
    fs::create_directories(proc / "sys");

    auto found = scan_game_processes(proc);
    ASSERT_TRUE(found) << found.error();
    std::sort(found->begin(), found->end(),
              [](const auto& a, const auto& b) { return a.pid < b.pid; });
    EXPECT_EQ(*found, (GameProcesses{{7, GameExeKind::NamedInCommandLine, false},
                                     {12, GameExeKind::GameExe, true},
                                     {4294967295u, GameExeKind::BattlEyeLauncher, false}}));
    EXPECT_TRUE(dayz_is_running(proc));
    EXPECT_FALSE(scan_game_processes(t / "missing"));
    EXPECT_FALSE(dayz_is_running(t / "missing")) << "a scan that fails counts as not running";

    auto listed = run(list_game_processes(proc));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 3u);
}

namespace {

// A child process started from `program` with its arguments and the
// variables added to this process's environment; -1 when it couldn't start.
pid_t start(const std::string& program, std::vector<std::string> args,
            const std::vector<std::string>& vars) {
    tarnik::rt::ChildOptions options;
    options.program = program;
    options.args = std::move(args);
    options.environment.emplace();
    for (char** e = environ; *e; ++e)
        options.environment->emplace_back(*e);
    options.environment->insert(options.environment->end(), vars.begin(), vars.end());
    options.std_in = tarnik::rt::ChildStream::null();
    options.close_other_fds = true;
    auto started = tarnik::rt::start_child(options);
    return started ? *started : -1;
}

// Waits (bounded) until the process runs the program named `comm`.
void wait_for_comm(pid_t pid, const std::string& comm) {
    for (int i = 0; i < 3000; ++i) {
        if (read_file("/proc/" + std::to_string(pid) + "/comm") == comm + "\n")
            return;
        ::usleep(10'000);
    }
}

// A child held on a FIFO it reads: let go (the FIFO opened for writing and
// closed) and waited for when this goes, whatever the test found.
struct Held {
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    pid_t pid = -1;
    fs::path fifo;
    ~Held() {
        if (pid <= 0)
            return;
        for (int i = 0; i < 3000 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
            if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                ::close(fd);
                ::waitpid(pid, nullptr, 0);
                return;
            }
            ::usleep(10'000);
        }
    }
};

bool lists(const tarnik::Result<GameProcesses, std::string>& found, GameProcess p) {
    return found && std::find(found->begin(), found->end(), p) != found->end();
}

} // namespace

// The system's own process folder: a real DayZ_x64.exe (the stand-in, under
// that name) is found as the game, a program whose command line names
// DayZ_BE.exe as named there, and neither once it has ended.
TEST(ProcessDetection, TheSystemsOwnProcessFolderScans) {
    TempDir t;
    const auto bin = t / "bin";
    const auto hold = t / "hold";
    fs::create_directories(bin);
    fs::create_directories(t / "fake-proc");
    fs::create_symlink(TARNIK_FAKE_STEAM, bin / "DayZ_x64.exe");
    ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);
    const pid_t game = start((bin / "DayZ_x64.exe").string(), {"-nolauncher"},
                             {"TARNIK_FAKE_PROC=" + (t / "fake-proc").string(),
                              "TARNIK_FAKE_DAYZ_HOLD=" + hold.string()});
    // A shell that waits on a second FIFO, its command line naming
    // DayZ_BE.exe (as $0).
    const auto hold_loader = t / "hold-loader";
    ASSERT_EQ(::mkfifo(hold_loader.c_str(), 0600), 0);
    const pid_t loader = start(
        "/bin/sh",
        {"-c", "cat < \"$1\" > /dev/null; :", "Z:\\DayZ\\DayZ_BE.exe", hold_loader.string()}, {});
    std::optional<Held> game_held, loader_held;
    game_held.emplace().pid = game;
    game_held->fifo = hold;
    loader_held.emplace().pid = loader;
    loader_held->fifo = hold_loader;
    ASSERT_GT(game, 0);
    ASSERT_GT(loader, 0);
    wait_for_comm(game, "DayZ_x64.exe");
    wait_for_comm(loader, "sh");

    const auto running = scan_game_processes("/proc");
    ASSERT_TRUE(running) << running.error();
    const auto game_pid = static_cast<std::uint32_t>(game);
    const auto loader_pid = static_cast<std::uint32_t>(loader);
    EXPECT_TRUE(lists(running, {game_pid, GameExeKind::GameExe, true}));
    EXPECT_TRUE(lists(running, {loader_pid, GameExeKind::NamedInCommandLine, false}));
    EXPECT_TRUE(dayz_is_running("/proc"));

    // Let both go, and wait for them.
    game_held.reset();
    loader_held.reset();
    const auto ended = scan_game_processes("/proc");
    ASSERT_TRUE(ended) << ended.error();
    for (const auto& p : *ended)
        EXPECT_TRUE(p.pid != game_pid && p.pid != loader_pid) << p.pid;
}
