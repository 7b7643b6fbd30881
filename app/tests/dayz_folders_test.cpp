/*
 * Checks two directory helpers against temporary trees: one lists profile folders and replaces a
 * Steam ID folder by its subfolders, the other finds the most recently modified file whose name
 * starts with a prefix. Each is also given a directory that doesn't exist and must answer with an
 * empty result.
 */
#include "app/src/files/dayz_folders.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

using namespace tarnik::app;
using tarnik::app::test::TempDir;
using tarnik::app::test::write_file;
namespace fs = std::filesystem;

TEST(DayzFolders, ProfileFoldersOpenSteamIdFolders) {
    TempDir t;
    fs::create_directories(t / "12345678901234567/one");
    fs::create_directories(t / "12345678901234567/two");
    // Nine digits don't make a Steam ID (17 digits), so this folder is listed itself and "kept"
    // never appears.
    fs::create_directories(t / "123456789/kept");
    fs::create_directories(t / "Survivor");
    write_file(t / "file.txt", "x");
    EXPECT_EQ(list_profile_dirs(t.path()),
              (std::vector<fs::path>{t / "123456789", t / "12345678901234567/one",
                                     t / "12345678901234567/two", t / "Survivor"}));
    EXPECT_TRUE(list_profile_dirs(t / "missing").empty());
}

TEST(DayzFolders, NewestFileWithAPrefix) {
    TempDir t;
    // Sets the modification time by hand, since files written moments apart could tie. other.log
    // is newest at 9000 but lacks the prefix, so 3000 wins.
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
