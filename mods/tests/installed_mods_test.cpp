/*
 * Checks how installed mods are found on disk and how a mod's PBOs and signing keys are read. A
 * scan joins the numbered folders of a library with Steam's manifest, and the results of several
 * libraries are merged into one index by id. The tests build small trees in a temporary folder,
 * with links that loop, names in mixed case and files of the wrong kind, and compare the full
 * result. Places that don't exist give an empty scan, while places that exist but can't be read
 * give an error with the path.
 */
#include "mods/src/installed_mods.hpp"
#include "mods/tests/support/files.hpp"

#include <gtest/gtest.h>

using namespace tarnik::mods;
using tarnik::mods::testing::TempDir;
using tarnik::mods::testing::write_file;
using tarnik::mods::testing::write_sparse;
namespace fs = std::filesystem;

namespace {

// Leaves size and subscriber empty, since merging is decided by the time alone in these tests.
InstalledMod mod(std::uint64_t id, std::optional<std::int64_t> time, const char* folder) {
    return InstalledMod{id, folder, time, std::nullopt, std::nullopt};
}

// Returns ids in the index's own order, which the expectations below take to be ascending.
std::vector<std::uint64_t> ids(const InstalledMods& m) {
    std::vector<std::uint64_t> out;
    for (const auto& [id, _] : m)
        out.push_back(id);
    return out;
}

} // namespace

// The second copy wins only when it is strictly newer. A copy without a time loses to one with a
// time, and equal or missing times keep the first, so the order of the libraries matters.
TEST(InstalledMods, MergingKeepsTheNewerCopyAndTheEarlierLibraryOnTies) {
    struct Case {
        std::optional<std::int64_t> first;
        std::optional<std::int64_t> second;
        const char* winner;
    };
    const Case cases[] = {
        {100, 200, "second"},         {200, 100, "first"},
        {200, 200, "first"},          {std::nullopt, 100, "second"},
        {100, std::nullopt, "first"}, {std::nullopt, std::nullopt, "first"},
    };
    for (const auto& c : cases) {
        InstalledMods index;
        merge_installed_mods(index, {{5, mod(5, c.first, "first")}});
        // Mod 6 is in the second library alone, which shows that merging adds new ids as well as
        // settling shared ones.
        merge_installed_mods(index, {{5, mod(5, c.second, "second")}, {6, mod(6, 1, "other")}});
        EXPECT_EQ(index.at(5).folder, c.winner);
        EXPECT_EQ(index.size(), 2u);
    }
}

// Only the content folder exists at the start. Each test writes the manifest itself, or leaves it
// out.
class LibraryScan : public ::testing::Test {
protected:
    TempDir t;
    fs::path library = t / "lib";
    fs::path content = library / "steamapps/workshop/content/221100";
    fs::path manifest = library / "steamapps/workshop/appworkshop_221100.acf";

    void SetUp() override { fs::create_directories(content); }
};

TEST_F(LibraryScan, JoinsFoldersWithTheManifest) {
    // 999 is listed but has no folder, so it must not show up: the folders decide what is
    // installed, and the manifest adds details.
    write_file(manifest, R"("AppWorkshop" {
        "WorkshopItemsInstalled" {
            "111" { "size" "2048" "timeupdated" "1700000000" }
            "999" { "size" "1" "timeupdated" "1" }
        }
        "WorkshopItemDetails" { "111" { "subscribedby" "77" } }
    })");
    fs::create_directories(content / "111"); // listed: no game files needed
    // From here on each entry tests one rule: the name must be a number, it must be a folder, and
    // without a manifest entry it needs a PBO file in a game folder. Case doesn't matter (333), a
    // folder named like a PBO doesn't count (445), and an empty PBO does (446).
    fs::create_directories(content / "abc/addons");
    write_file(content / "abc/addons/a.pbo", "x");
    write_file(content / "222", "a plain file");
    write_file(content / "333/Addons/X.PBO", std::string(20, 'p'));
    write_file(content / "444/addons/readme.txt", "not a mod");
    fs::create_directories(content / "445/addons/dir.pbo");
    write_file(content / "446/dta/data.pbo", "");
    // Links: back into the content folder or above it loop; elsewhere is taken.
    fs::create_directory_symlink(content, content / "555");
    fs::create_directory_symlink(content.parent_path(), content / "556");
    fs::create_directory_symlink(t.path(), content / "557");
    write_file(t / "elsewhere/addons/m.pbo", "x");
    fs::create_directory_symlink(t / "elsewhere", content / "558");
    fs::create_directory_symlink(t / "nowhere", content / "559");

    auto r = scan_library_mods(library);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(ids(*r), (std::vector<std::uint64_t>{111, 333, 446, 558}));
    EXPECT_EQ(r->at(111), (InstalledMod{111, content / "111", 1700000000, 2048, 77}));
    // Accepted for its files alone, so time, size and subscriber stay empty.
    EXPECT_EQ(r->at(333), (InstalledMod{333, content / "333", {}, {}, {}}));
    // The path is the link inside the library, not the place it points to.
    EXPECT_EQ(r->at(558).folder, content / "558");
}

TEST_F(LibraryScan, MissingPlacesAreEmptyAndUnreadableOnesFail) {
    auto empty = scan_library_mods(t / "nothing-here");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // A folder where the manifest file should be: it exists, so it must not pass for a missing
    // manifest. It is empty, which lets the plain remove below take it away.
    fs::create_directories(manifest);
    auto folder_manifest = scan_library_mods(library);
    ASSERT_FALSE(folder_manifest);
    EXPECT_EQ(folder_manifest.error().path, manifest);

    fs::remove(manifest);
    fs::remove_all(content);
    // The manifest is gone by now, so the error can only come from the content path.
    write_file(content, "not a folder");
    auto file_content = scan_library_mods(library);
    ASSERT_FALSE(file_content);
    EXPECT_EQ(file_content.error().kind, SteamFileError::Kind::Read);
    EXPECT_EQ(file_content.error().path, content);

    // The first library that fails ends the whole scan.
    fs::create_directories(t / "good/steamapps/workshop/content/221100/12");
    write_file(t / "good/steamapps/workshop/content/221100/12/bin/x.pbo", "x");
    auto all = scan_installed_mods({t / "good", library});
    ASSERT_FALSE(all);
    // The same library given twice still yields its mod once. The good library alone also shows
    // that the failure above came from the other one.
    auto good = scan_installed_mods({t / "good", t / "good"});
    ASSERT_TRUE(good);
    EXPECT_EQ(ids(*good), std::vector<std::uint64_t>{12});
}

// The second argument is the folder being scanned. A link to that folder or to one above it would
// lead the scan back into itself, so it is refused, as are files and missing paths.
TEST(ModLinks, AreUsableOnlyWhenTheyCannotLoop) {
    TempDir t;
    fs::create_directories(t / "parent/real");
    fs::create_directories(t / "other");
    fs::create_directory_symlink(t / "other", t / "parent/out");
    fs::create_directory_symlink(t / "parent", t / "parent/self");
    fs::create_directory_symlink(t.path(), t / "parent/up");
    write_file(t / "file", "x");
    fs::create_symlink(t / "file", t / "parent/to-file");
    EXPECT_TRUE(usable_mod_dir(t / "parent/real", t / "parent"));
    EXPECT_TRUE(usable_mod_dir(t / "parent/out", t / "parent"));
    EXPECT_FALSE(usable_mod_dir(t / "parent/self", t / "parent"));
    EXPECT_FALSE(usable_mod_dir(t / "parent/up", t / "parent"));
    EXPECT_FALSE(usable_mod_dir(t / "parent/to-file", t / "parent"));
    EXPECT_FALSE(usable_mod_dir(t / "parent/missing", t / "parent"));
    // Asks whether the name is taken, whatever the link leads to, so a dangling link counts as
    // present.
    EXPECT_TRUE(path_present(t / "parent/self"));
    fs::create_symlink(t / "gone", t / "dangling");
    EXPECT_TRUE(path_present(t / "dangling"));
    // Follows links, unlike path_present. The namespace is spelled out because an fs::path
    // argument also brings in std::filesystem's function of the same name.
    EXPECT_FALSE(tarnik::mods::is_regular_file(t / "dangling"));
    EXPECT_TRUE(tarnik::mods::is_regular_file(t / "parent/to-file"));
}

TEST(ModPbos, ListsPbosWithTheirKeys) {
    TempDir t;
    const auto addons = t / "mod/Addons";
    write_file(addons / "b.pbo", "b");
    write_file(addons / "A.pbo", "a");
    write_file(addons / "c.EBO", "c");
    write_file(addons / ".pbo", "a name that is only the ending");
    fs::create_directories(addons / "dir.pbo");
    // The length is given because the text holds a zero byte, which would end a plain C string.
    // The key's name is what stands before that byte, so "rest" is dropped.
    write_file(addons / "a.pbo.one.bisign", std::string("tarnik_key\0rest", 15));
    // Same PBO under another case and the same key again: it must be listed once for A.pbo.
    write_file(addons / "A.PBO.two.bisign", std::string("tarnik_key\0", 11));
    write_file(addons / "a.pbo.three.bisign", std::string("other\xFFkey\0", 11));
    write_file(addons / "a.pbo.k.bisign.bak", std::string("ignored\0", 8));
    write_file(addons / "b.pbo.zero.bisign", std::string("\0key", 4));
    write_file(addons / "b.pbo.none.bisign", "no zero byte at all");
    // A large signature file is read only at its start: no zero byte there
    // means no key, and the hole behind it is never read.
    write_sparse(addons / "b.pbo.huge.bisign", std::uintmax_t(1) << 30, "");
    {
        // Opened for reading and writing so that the file keeps its size; opening it for writing
        // alone would cut it to nothing.
        std::fstream f(addons / "b.pbo.huge.bisign",
                       std::ios::in | std::ios::out | std::ios::binary);
        f << std::string(2 * bisign_read_limit, 'K');
    }
    write_file(addons / "c.ebo.k.bisign", std::string("ckey\0", 5));
    // Belongs to no PBO here. Its name ends like a signature of c.pbo, so matching by the ending
    // would be wrong.
    write_file(addons / "abc.pbo.k.bisign", std::string("wrong_pbo\0", 10));

    auto r = read_mod_pbos(t / "mod");
    ASSERT_TRUE(r) << r.error().display();
    // PBOs and keys come out sorted, and PBO names keep their case. The byte 0xFF isn't valid
    // UTF-8 and becomes the replacement character, EF BF BD. Signatures without a usable key leave
    // the PBO listed with no keys.
    PboList expected{
        {".pbo", {}},
        {"A.pbo", {"other\xEF\xBF\xBDkey", "tarnik_key"}},
        {"b.pbo", {}},
        {"c.EBO", {"ckey"}},
    };
    EXPECT_EQ(*r, expected);
}

TEST(ModPbos, NeedsOnlyAReadableFolder) {
    TempDir t;
    // No addons folder is an ordinary case and gives an empty list; only a missing mod folder is
    // an error.
    fs::create_directories(t / "plain/data");
    auto none = read_mod_pbos(t / "plain");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // A link named addons isn't followed.
    write_file(t / "real/x.pbo", "x");
    fs::create_directories(t / "linked");
    fs::create_directory_symlink(t / "real", t / "linked/addons");
    ASSERT_TRUE(read_mod_pbos(t / "linked"));
    EXPECT_TRUE(read_mod_pbos(t / "linked")->empty());

    auto missing = read_mod_pbos(t / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().path, t / "missing");
    EXPECT_EQ(missing.error().display(),
              "couldn't read " + (t / "missing").string() + ": No such file or directory");
}
