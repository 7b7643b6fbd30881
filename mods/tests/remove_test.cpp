/*
 * Checks the guard that decides which folders may be deleted, and the removals that ask it first.
 * The fixture lays out a home, a data folder, one workshop folder the guard knows, one it doesn't,
 * and an outside folder, all under a TempDir. Tests either ask for the verdict alone or run a
 * removal and then confirm that the files outside the victim survived. Links are placed so that a
 * removal that followed them would destroy those files.
 */
#include "mods/src/remove.hpp"
#include "mods/tests/support/files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace tarnik::mods;
using tarnik::mods::testing::TempDir;
using tarnik::mods::testing::write_file;
namespace fs = std::filesystem;

namespace {

// Sets HOME for one test and puts it back.
class HomeIs {
public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv. If HOME
    // wasn't set, old_ stays empty and the destructor unsets it again.
    explicit HomeIs(const fs::path& home) {
        if (const char* h = std::getenv("HOME"))
            old_ = h;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeIs() {
        if (old_)
            ::setenv("HOME", old_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    std::optional<std::string> old_;
};

} // namespace

class Removal : public ::testing::Test {
protected:
    // The order of these members matters: each path builds on earlier ones, and HOME is set before
    // the guard is made. Destruction runs in reverse, so HOME is put back before the temporary
    // folder goes. The guard is given own but not other, which is how the tests get a well-formed
    // path in an unknown library.
    TempDir t;
    fs::path home = t / "home";
    fs::path data = home / ".local/share/tarnik";
    fs::path own = t / "lib/steamapps/workshop/content/221100";
    fs::path other = t / "other/steamapps/workshop/content/221100";
    fs::path outside = t / "outside";
    HomeIs home_is{home};
    RemovalGuard guard{{data}, {own}};

    void SetUp() override {
        for (const auto& p : {home, data, own, other, outside})
            fs::create_directories(p);
        write_file(outside / "precious", "keep me");
        write_file(home / "notes", "keep me");
    }

    // True while the two marker files and the data folder remain. Links in the tests point at the
    // folders that hold them.
    bool untouched() const {
        return fs::is_regular_file(outside / "precious") && fs::is_regular_file(home / "notes") &&
               fs::is_directory(data);
    }
};

TEST_F(Removal, OnlyOwnModFoldersAndKeptVersionsPass) {
    ASSERT_EQ(::symlink(home.c_str(), (own / "77").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (t / "lib/alias").c_str()), 0);
    struct Case {
        fs::path victim;
        std::uint64_t id;
        bool allowed;
    };
    // The path must name the mod's id directly inside a known workshop folder, once dots are
    // resolved. So ../221100/123 passes, while 123/.. is the workshop folder itself and is refused
    // even though its name matches the id given. The alias leads outside, and a relative path is
    // refused.
    const Case mods[] = {
        {own / "123", 123, true},
        {own / "123/", 123, true},
        {own / "77", 77, true}, // a link there is removed itself
        {own / "124", 123, false},
        {other / "123", 123, false},
        {own / "../221100/123", 123, true},
        {own / "123/..", 221100, false},
        {t / "lib/alias/123", 123, false},
        {home, 0, false},
        {data, 0, false},
        {"123", 123, false},
        {"/", 0, false},
    };
    // The function returns a refusal or nothing, so a missing refusal means allowed.
    for (const auto& c : mods)
        EXPECT_EQ(!refuse_mod_folder_removal(guard, c.victim, c.id), c.allowed) << c.victim;

    // A backup is recognised by the end of its path, the mod id and then the hash in eight
    // upper-case digits, so 0000beef is refused. The root may lie outside the data folder, as the
    // second row shows.
    const Case backups[] = {
        {data / "backups/123/0000BEEF", 123, true},
        {outside / "old/123/0000BEEF", 123, true},
        {data / "backups/123/0000beef", 123, false},
        {data / "backups/124/0000BEEF", 123, false},
        {data / "backups/123", 123, false},
        {home, 123, false},
        {data, 123, false},
        {"backups/123/0000BEEF", 123, false},
    };
    for (const auto& c : backups)
        EXPECT_EQ(!refuse_backup_removal(guard, c.victim, c.id, 0xBEEF), c.allowed) << c.victim;
}

TEST_F(Removal, RefusedRemovalsChangeNothing) {
    ASSERT_EQ(::symlink(outside.c_str(), (own / "5").c_str()), 0);
    write_file(other / "6/addons/a.pbo", "x");
    // The home folder contains the data folder, so it is refused for what it holds.
    auto refused = remove_mod_folder_guarded(guard, home, 0);
    ASSERT_FALSE(refused);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(refused.error().text.rfind("refused: it holds ", 0), 0u) << refused.error().text;
    // The folder name and id agree here; what is wrong is the library, which the guard wasn't
    // given.
    EXPECT_FALSE(remove_mod_folder_guarded(guard, other / "6", 6));
    EXPECT_FALSE(remove_backup_guarded(guard, data, 1, 1));
    EXPECT_TRUE(fs::is_regular_file(other / "6/addons/a.pbo"));
    // A link out is removed itself; where it points stays.
    EXPECT_TRUE(remove_mod_folder_guarded(guard, own / "5", 5));
    EXPECT_FALSE(fs::exists(fs::symlink_status(own / "5")));
    EXPECT_TRUE(untouched());
}

TEST_F(Removal, TreesGoWithoutFollowingLinks) {
    const fs::path mod = own / "9";
    write_file(mod / "addons/a.pbo", "x");
    write_file(mod / "deep/er/still/file", "x");
    // Links to folders and to a file sit at different depths, so the walk has to treat them as
    // links at each level and not just at the top.
    ASSERT_EQ(::symlink(outside.c_str(), (mod / "addons/out").c_str()), 0);
    ASSERT_EQ(::symlink((outside / "precious").c_str(), (mod / "file-link").c_str()), 0);
    ASSERT_EQ(::symlink(home.c_str(), (mod / "deep/home").c_str()), 0);
    EXPECT_TRUE(remove_mod_folder_guarded(guard, mod, 9));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mod)));
    EXPECT_TRUE(untouched());
    // Already gone: no error, so a removal can be tried again.
    EXPECT_TRUE(remove_tree_no_follow(mod));

    // A tree removal accepts a folder or a missing path, but a plain file makes it fail and stays.
    write_file(own / "10", "a plain file");
    EXPECT_FALSE(remove_tree_no_follow(own / "10"));
    EXPECT_TRUE(fs::is_regular_file(own / "10"));
}

TEST_F(Removal, EmptyFoldersOnly) {
    fs::create_directories(t / "empty");
    write_file(t / "full/x", "x");
    ASSERT_EQ(::symlink((t / "empty").c_str(), (t / "link").c_str()), 0);
    // The link is tried while its empty target still exists, so it is the link that stops the
    // removal and not a missing folder.
    remove_folder_if_empty(t / "link");
    remove_folder_if_empty(t / "full");
    EXPECT_TRUE(is_symlink(fs::symlink_status(t / "link")));
    EXPECT_TRUE(fs::exists(t / "full/x"));
    remove_folder_if_empty(t / "empty");
    EXPECT_FALSE(fs::exists(t / "empty"));
}
