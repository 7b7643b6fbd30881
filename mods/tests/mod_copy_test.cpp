/*
 * Exercises backing up, copying, measuring and removing mod folders on a real file system. Each
 * test builds its own tree under a TempDir, makes the calls, and then looks at the disk as well as
 * the returned value, since a right result could still leave stray files behind. Symbolic links
 * recur because following one would copy, count or delete data outside the tree. One backup is
 * made in a child process, so that a file size limit makes it fail partway without touching the
 * test process.
 */
#include "mods/src/mod_copy.hpp"
#include "mods/tests/support/files.hpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

using namespace tarnik::mods;
using tarnik::mods::testing::read_file;
using tarnik::mods::testing::TempDir;
using tarnik::mods::testing::write_file;
using tarnik::mods::testing::write_sparse;
namespace fs = std::filesystem;

// POSIX leaves this declaration to the program. The child process below is given the same
// environment through it.
extern char** environ;

namespace {

// Lists one level of a folder. A directory iterator gives no fixed order, so the names are sorted
// before they are compared. Hidden names are included, so a temporary folder left beside the
// backups would show up.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ModBackup, CopiesOnceIntoItsHashsFolder) {
    TempDir t;
    const auto root = t / "backups";
    write_file(t / "mod/addons/a.pbo", "0123456789");
    write_file(t / "mod/meta.cpp", "abc");
    // The file is made read-only so that the later permission check can tell a copied mode from
    // the default one of a new file.
    fs::permissions(t / "mod/meta.cpp", fs::perms::owner_read | fs::perms::group_read);
    // A link to a large folder elsewhere is neither copied nor followed.
    write_sparse(t / "elsewhere/huge.bin", std::uintmax_t(1) << 30);
    fs::create_directory_symlink(t / "elsewhere", t / "mod/linked");

    auto first = backup_mod_folder(root, 7, 0x2A, t / "mod");
    ASSERT_TRUE(first) << first.error().display();
    // The hash becomes eight upper-case hex digits, so 0x2A gives 0000002A. The size is 10 + 3 =
    // 13 bytes; the linked 1 GiB file adds nothing.
    EXPECT_EQ(*first, (BackupFolder{root / "7/0000002A", 13}));
    EXPECT_EQ(backup_folder_path(root, 7, 0xBEEF), root / "7/0000BEEF");
    EXPECT_EQ(read_file(root / "7/0000002A/addons/a.pbo"), "0123456789");
    EXPECT_EQ(fs::status(root / "7/0000002A/meta.cpp").permissions(),
              fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "7/0000002A/linked")));
    EXPECT_EQ(listing(root), std::vector<std::string>{"7"}) << "nothing left beside it";

    // The same hash again is the copy made before, measured.
    write_file(t / "mod/addons/b.pbo", "more");
    // The source now holds 4 bytes more. A fresh copy would measure 17, so 13 shows that the
    // existing folder was kept as it was.
    auto again = backup_mod_folder(root, 7, 0x2A, t / "mod");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, (BackupFolder{root / "7/0000002A", 13}));
    EXPECT_FALSE(fs::exists(root / "7/0000002A/addons/b.pbo"));

    // A new hash replaces the old version: one version is kept.
    auto newer = backup_mod_folder(root, 7, 0x2B, t / "mod");
    ASSERT_TRUE(newer);
    // 10 + 3 + 4 = 17: this copy does include b.pbo.
    EXPECT_EQ(newer->size, 17u);
    EXPECT_EQ(listing(root / "7"), std::vector<std::string>{"0000002B"});
    EXPECT_EQ(listing(root), std::vector<std::string>{"7"});
}

TEST(ModBackup, AFailedCopyKeepsTheOldBackup) {
    TempDir t;
    const auto root = t / "backups";
    write_file(t / "old/addons/a.pbo", "old version");
    ASSERT_TRUE(backup_mod_folder(root, 7, 1, t / "old"));
    write_file(t / "new/addons/a.pbo", "small");
    // This file is 1 MiB, 16 times the limit, while a.pbo fits. The copy must fail on b.pbo,
    // whichever of the two is reached first.
    write_file(t / "new/addons/b.pbo", std::string(1 << 20, 'n'));

    // The copy runs in a child process whose files may not grow past 64 KiB.
    const std::string probe = TARNIK_COPY_PROBE;
    // After the size limit come the backup root, the mod id, the hash and the source folder. Hash
    // 2 differs from the stored hash 1, so a successful copy would replace the old backup.
    std::vector<std::string> args{probe, "65536", root.string(), "7", "2", (t / "new").string()};
    // These pointers lead into the strings of args, so args must stay alive and unchanged until
    // the spawn call returns.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, probe.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // The child must have ended before the folders are looked at. An exit code exists only after a
    // normal exit, so WIFEXITED is checked before the code is read.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the copy must fail at the limit";

    EXPECT_EQ(read_file(root / "7/00000001/addons/a.pbo"), "old version");
    EXPECT_EQ(listing(root), std::vector<std::string>{"7"}) << "the partial copy is gone";
    EXPECT_EQ(listing(root / "7"), std::vector<std::string>{"00000001"});
}

TEST(ModBackup, RefusesARelativeRoot) {
    TempDir t;
    write_file(t / "mod/a", "x");
    // With an empty or relative root, the folder meant would depend on the working directory. Both
    // the backup and the removal must refuse it.
    for (const char* root : {"", "backups"}) {
        auto r = backup_mod_folder(root, 7, 1, t / "mod");
        ASSERT_FALSE(r) << root;
        EXPECT_EQ(r.error().code, std::errc::invalid_argument);
        EXPECT_FALSE(remove_mod_folder(root, 7)) << root;
    }
}

TEST(ModRemoval, RemovesFoldersAndLinksButNeverThroughThem) {
    TempDir t;
    write_file(t / "target/keep.txt", "kept");
    write_file(t / "parent/9/addons/a.pbo", "x");
    fs::create_directory_symlink(t / "target", t / "parent/9/link");
    fs::create_directory_symlink(t / "target", t / "link");
    write_file(t / "file", "plain");

    EXPECT_TRUE(remove_path_if_present(t / "missing"));
    EXPECT_TRUE(remove_path_if_present(t / "link"));
    // symlink_status looks at the link itself. A plain exists would follow it, and would miss a
    // link left dangling.
    EXPECT_FALSE(fs::exists(fs::symlink_status(t / "link")));
    EXPECT_TRUE(remove_mod_folder(t / "parent", 9));
    EXPECT_FALSE(fs::exists(t / "parent/9"));
    EXPECT_EQ(read_file(t / "target/keep.txt"), "kept");
    EXPECT_TRUE(remove_mod_folder(t / "parent", 9)) << "removing again is no error";

    // A plain file is refused and left in place, unlike a missing path, which counts as already
    // removed.
    auto file = remove_path_if_present(t / "file");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().code, std::errc::not_a_directory);
    EXPECT_TRUE(fs::exists(t / "file"));
}

TEST(DiskSize, CountsRegularFilesOnly) {
    TempDir t;
    write_file(t / "tree/ten.bin", "0123456789");
    fs::create_directories(t / "tree/empty");
    write_sparse(t / "big.bin", std::uintmax_t(1) << 30);
    // If the link were followed, the tree would measure 1 GiB more than its 10 bytes.
    fs::create_symlink(t / "big.bin", t / "tree/link");
    EXPECT_EQ(*disk_size(t / "tree"), 10u);
    // The same rule holds when the link is the starting path: it counts as 0, not as its target's
    // length.
    EXPECT_EQ(*disk_size(t / "tree/link"), 0u);
    EXPECT_EQ(*disk_size(t / "big.bin"), std::uint64_t(1) << 30) << "length, not blocks";
    // A missing path is an error that names the path, so it can't be mistaken for an empty folder
    // of size 0.
    auto missing = disk_size(t / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().path, t / "missing");
}

TEST(CopyTree, AFailedCopyLeavesNoDestination) {
    TempDir t;
    auto r = copy_tree(t / "missing", t / "dest");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().path, t / "missing");
    EXPECT_FALSE(fs::exists(t / "dest"));

    // Nothing is written through a link that sits in the destination.
    write_file(t / "src/sub/a.txt", "a");
    write_file(t / "outside/x", "x");
    fs::create_directories(t / "dest2");
    // The source has a real folder called sub where the destination has a link. Following the link
    // would create outside/a.txt, so the copy must stop with not_a_directory.
    fs::create_directory_symlink(t / "outside", t / "dest2/sub");
    auto through = copy_tree_into(t / "src", t / "dest2");
    ASSERT_FALSE(through);
    EXPECT_EQ(through.error().code, std::errc::not_a_directory);
    EXPECT_FALSE(fs::exists(t / "outside/a.txt"));
}
