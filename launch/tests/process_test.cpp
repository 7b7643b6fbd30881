// Finding DayZ's processes in a process folder.

#include "launch/src/process.hpp"
#include "launch/tests/support.hpp"

#include <gtest/gtest.h>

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

TEST(ProcessDetection, TheSystemsOwnProcessFolderScans) {
    auto found = scan_game_processes("/proc");
    EXPECT_TRUE(found) << found.error();
}
