#include "app/src/dayz_folders.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

using namespace tarnik::app;
using tarnik::app::test::TempDir;
using tarnik::app::test::write_file;
namespace fs = std::filesystem;

TEST(DayzFolders, CacheFoldersAreFoundWithoutFollowingLinks) {
    TempDir t;
    fs::create_directories(t / "root/ShaderCache/inner/cache");
    fs::create_directories(t / "root/a/b/DataCache");
    fs::create_directories(t / "root/a/b/c/cache"); // too deep for depth 2
    fs::create_directories(t / "elsewhere/cache");
    fs::create_directory_symlink(t / "elsewhere/cache", t / "root/cache");
    fs::create_directories(t / "second/cache");
    fs::create_directories(t / "second/x/cache");
    auto found = cache_folders_under(t / "root", t / "second");
    EXPECT_EQ(found, (std::vector<fs::path>{t / "root/ShaderCache", t / "root/a/b/DataCache",
                                            t / "second/cache"}));
    std::vector<fs::path> shallow;
    find_cache_folders(shallow, t / "root", 0);
    EXPECT_EQ(shallow, (std::vector<fs::path>{t / "root/ShaderCache"}));
}

TEST(DayzFolders, ProfileFoldersOpenSteamIdFolders) {
    TempDir t;
    fs::create_directories(t / "12345678901234567/one");
    fs::create_directories(t / "12345678901234567/two");
    fs::create_directories(t / "123456789/kept");
    fs::create_directories(t / "Survivor");
    write_file(t / "file.txt", "x");
    EXPECT_EQ(list_profile_dirs(t.path()),
              (std::vector<fs::path>{t / "123456789", t / "12345678901234567/one",
                                     t / "12345678901234567/two", t / "Survivor"}));
    EXPECT_TRUE(list_profile_dirs(t / "missing").empty());
}

TEST(DayzFolders, AProfileCopyLeavesOutCachesReportsAndLogs) {
    TempDir t;
    write_file(t / "src/DayZ.cfg", "cfg");
    write_file(t / "src/crash.RPT", "r");
    write_file(t / "src/script.log", "l");
    write_file(t / "src/dump.mdmp", "d");
    write_file(t / "src/cache/x.bin", "c");
    write_file(t / "src/users/me/me.DayZProfile", "p");
    ASSERT_FALSE(copy_profile_tree(t / "src", t / "dst"));
    EXPECT_TRUE(fs::exists(t / "dst/DayZ.cfg"));
    EXPECT_TRUE(fs::exists(t / "dst/users/me/me.DayZProfile"));
    for (const char* gone : {"crash.RPT", "script.log", "dump.mdmp", "cache"})
        EXPECT_FALSE(fs::exists(t / "dst" / gone)) << gone;
    EXPECT_TRUE(copy_profile_tree(t / "missing", t / "dst2"));
}

TEST(DayzFolders, NewestFileWithAPrefix) {
    TempDir t;
    auto touch = [&](const char* name, long sec) {
        write_file(t / name, "x");
        timeval tv[2] = {{sec, 0}, {sec, 0}};
        ::utimes((t / name).c_str(), tv);
    };
    touch("tarnik-4.2025-01-01.log", 1000);
    touch("tarnik-4.2025-01-02.log", 3000);
    touch("other.log", 9000);
    EXPECT_EQ(newest_file_with_prefix(t.path(), "tarnik-4"), t / "tarnik-4.2025-01-02.log");
    EXPECT_FALSE(newest_file_with_prefix(t.path(), "none"));
    EXPECT_FALSE(newest_file_with_prefix(t / "missing", "tarnik-4"));
}
