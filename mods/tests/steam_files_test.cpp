/*
 * Checks how Steam's own text files are read and how folders are found from them: the library
 * list, the Workshop manifest and the manifest that names DayZ's folder. Some tests pass text
 * straight to the parsers, others write files into a temporary folder and go through the functions
 * that open them. Together they separate three outcomes: a file that is absent, which is no error;
 * an odd entry, which is passed over; and a file that can't be read or is of the wrong kind, which
 * fails the call.
 */
#include "mods/src/steam_files.hpp"
#include "mods/tests/support/files.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarnik::mods;
using tarnik::mods::testing::TempDir;
using tarnik::mods::testing::write_file;
using tarnik::mods::testing::write_sparse;
namespace fs = std::filesystem;

namespace {

// Compared as strings because path equality goes by elements and would take a//b for a/b; the
// exact spelling matters here.
std::vector<std::string> texts(const LibraryList& l) {
    std::vector<std::string> out;
    for (const auto& p : l)
        out.push_back(p.string());
    return out;
}

} // namespace

TEST(SteamLibraries, ReadsBothFormsOnceEach) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> libraries; // after the root
    };
    const std::string root = "/home/u/.steam/steam";
    // Repeats are found with backslashes read as slashes and trailing slashes ignored, but the
    // spelling that came first is the one kept. A key counts when it reads as a library number: +3
    // does, while -1, x1 and 99999999999, which is too large for 32 bits, do not.
    const std::vector<Case> cases = {
        {"the root again, with backslashes and a trailing slash",
         R"("0" { "path" "\\home\\u\\.steam\\steam\\" } "1" { "path" "/home/u/.steam/steam//" })",
         {}},
        {"one library in the older and the newer form",
         R"("1" "/mnt/games" "2" { "path" "/mnt/games/" })",
         {"/mnt/games"}},
        {"newer form first keeps its trailing slash as written",
         R"("2" { "path" "/mnt/games/" } "1" "/mnt/games")",
         {"/mnt/games/"}},
        {"keys that aren't library numbers",
         R"("-1" "/a" "contentstatsid" "/b" "x1" "/c" "+3" "/d" "99999999999" "/e")",
         {"/d"}},
        {"empty, missing and block paths",
         R"("1" "" "2" { "label" "x" } "3" { "path" { } } "4" { "path" "/ok" })",
         {"/ok"}},
        {"repeats", R"("1" "/x" "2" "/y" "3" "/x")", {"/x", "/y"}},
    };
    for (const auto& c : cases) {
        const auto text = "\"libraryfolders\" {" + c.body + "}";
        auto r = read_library_folders("/f.vdf", text, root);
        ASSERT_TRUE(r) << c.name << ": " << r.error().display();
        auto expected = c.libraries;
        // The root comes first whatever the list says, and isn't repeated when the list names it
        // too.
        expected.insert(expected.begin(), root);
        EXPECT_EQ(texts(*r), expected) << c.name;
    }
    // The top key matches whatever its case. With plain text where the block should be there are
    // no entries, which leaves the root and is no error.
    auto plain = read_library_folders("/f.vdf", "\"LibraryFolders\" \"text\"", root);
    ASSERT_TRUE(plain);
    EXPECT_EQ(texts(*plain), std::vector<std::string>{root});
}

// The same file is written again for each step, so each result comes from the latest text and not
// from anything remembered.
TEST(SteamLibraries, ReadsTheFileFromTheInstallation) {
    TempDir t;
    const auto root = t / "steam";
    fs::create_directories(root / "steamapps");
    auto alone = steam_library_roots(root);
    ASSERT_TRUE(alone) << alone.error().display();
    EXPECT_EQ(*alone, LibraryList{root}) << "no libraryfolders.vdf: the root alone";

    write_file(root / "steamapps/libraryfolders.vdf",
               "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\"/mnt/lib\"\n\t}\n}\n");
    auto two = steam_library_roots(root);
    ASSERT_TRUE(two);
    EXPECT_EQ(*two, (LibraryList{root, "/mnt/lib"}));

    // Readable text under another top key is an error, not an empty list; otherwise a wrong file
    // would look like an installation with no further libraries.
    write_file(root / "steamapps/libraryfolders.vdf", "\"other\" { }");
    auto unexpected = steam_library_roots(root);
    ASSERT_FALSE(unexpected);
    EXPECT_EQ(unexpected.error().display(),
              (root / "steamapps/libraryfolders.vdf").string() + " isn't the Steam file expected");

    // The text ends after the key on its third line, which is the line the message names.
    write_file(root / "steamapps/libraryfolders.vdf", "\"libraryfolders\"\n{\n\"1\"");
    auto syntax = steam_library_roots(root);
    ASSERT_FALSE(syntax);
    EXPECT_EQ(syntax.error().kind, SteamFileError::Kind::Syntax);
    EXPECT_EQ(syntax.error().display(), (root / "steamapps/libraryfolders.vdf").string() +
                                            " isn't readable: line 3: a key with no value");
}

// One library Steam's list can't give is passed over with a warning naming
// it; the others stay. A list cut short keeps the libraries before the cut.
TEST(SteamLibraries, ABadLibraryIsPassedOverAndTheOthersKept) {
    TempDir t;
    const auto root = t / "steam";
    const auto file = root / "steamapps/libraryfolders.vdf";
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> libraries; // after the root
        const char* warned;                 // a piece of the warning, or ""
    };
    const std::vector<Case> cases = {
        {"a path that isn't UTF-8",
         "\"1\" { \"path\" \"/mnt/caf\xE9\" } \"2\" { \"path\" \"/mnt/ok\" }",
         {"/mnt/ok"},
         "its path isn't UTF-8 entry=1"},
        {"a path with a NUL byte",
         std::string("\"1\" { \"path\" \"/mnt/a") + '\0' + "/../../etc\" } \"2\" \"/mnt/ok\"",
         {"/mnt/ok"},
         "its path holds a NUL byte entry=1"},
        {"a label that isn't UTF-8 is never read",
         "\"1\" { \"path\" \"/mnt/ok\" \"label\" \"\xFF\" \"apps\" { \"221100\" \"1\" } }",
         {"/mnt/ok"},
         ""},
        {"cut short after a whole library",
         "\"1\" { \"path\" \"/mnt/ok\" } \"2\" { \"path\" \"/mnt/two\" \"label\"",
         {"/mnt/ok", "/mnt/two"},
         "Steam's library list is read up to an error: line 4: a key with no value"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the counts below start from nothing.
        tarnik::rt::testing::LogCapture log("tarnik_mods::steam");
        write_file(file, "\"libraryfolders\"\n{\n" + c.body + "\n}\n");
        auto r = steam_library_roots(root);
        ASSERT_TRUE(r) << c.name << ": " << r.error().display();
        auto expected = c.libraries;
        expected.insert(expected.begin(), root.string());
        EXPECT_EQ(texts(*r), expected) << c.name;
        EXPECT_EQ(log.count("warning "), *c.warned ? 1u : 0u) << c.name;
        // Each captured line must hold the expected piece, so an unrelated message fails the case
        // as well.
        EXPECT_EQ(log.count(c.warned), log.lines().size()) << c.name;
    }

    // A list past its bound is no list of Steam's.
    write_sparse(file, library_list_limit + 1, "}");
    // One byte over the list's own bound of 4 MiB, though far below the 64 MiB allowed for other
    // Steam files. The size is an error for the whole list, unlike a syntax error, which keeps
    // what came before it.
    auto huge = steam_library_roots(root);
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error().display(),
              "couldn't read " + file.string() + ": it is larger than 4 MiB");
}

TEST(SteamLibraries, FindsSteamappsWrittenWithCapitals) {
    TempDir t;
    fs::create_directories(t / "lib/SteamApps");
    // A near miss: the name has to match in full, not just at its start.
    write_file(t / "lib/steamappsX", "");
    EXPECT_EQ(find_steamapps_dir(t / "lib"), t / "lib/SteamApps");
    fs::create_directories(t / "lib2");
    EXPECT_EQ(find_steamapps_dir(t / "lib2"), t / "lib2/steamapps") << "none: the usual name";
    // A folder that doesn't exist gives the usual name too, so callers get a path and find out
    // when they open it.
    EXPECT_EQ(find_steamapps_dir(t / "missing"), t / "missing/steamapps");
    // The Workshop paths are built on the spelling found on disk; on a file system that tells
    // capitals apart, the usual name would lead nowhere.
    const auto paths = workshop_paths(t / "lib");
    EXPECT_EQ(paths.manifest, t / "lib/SteamApps/workshop/appworkshop_221100.acf");
    EXPECT_EQ(paths.content, t / "lib/SteamApps/workshop/content/221100");
}

TEST(SteamFiles, RefusesWhatIsNoSteamFile) {
    TempDir t;
    fs::create_directories(t / "folder");
    write_file(t / "latin1", "\"a\" \"caf\xE9\"");
    // One byte over the limit is refused, and exactly the limit, in the next file, is accepted.
    // Both are sparse, so they take almost no disk space.
    write_sparse(t / "huge", steam_file_limit + 1, "}");
    write_sparse(t / "limit", steam_file_limit, " ");
    // Opening a FIFO to read normally waits for a writer, so the reader must turn it away without
    // getting stuck there.
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);

    // The star goes through the result to the optional inside: the call succeeded and found
    // nothing.
    EXPECT_FALSE(*read_steam_file(t / "missing")) << "a missing file is no error";
    struct Case {
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"folder", "Is a directory"},
        {"latin1", "the text isn't valid UTF-8"},
        {"huge", "it is larger than 64 MiB"},
        {"fifo", "it isn't a regular file"},
    };
    for (const auto& c : cases) {
        auto r = read_steam_file(t / c.name);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().kind, SteamFileError::Kind::Read);
        EXPECT_EQ(r.error().display(), "couldn't read " + (t / c.name).string() + ": " + c.error);
    }
    auto limit = read_steam_file(t / "limit");
    // Both layers are checked: the call succeeded, and there is a text.
    ASSERT_TRUE(limit && *limit);
    EXPECT_EQ((*limit)->size(), steam_file_limit);

    // A folder where Steam's library list should be fails the list, not
    // passes for a missing file.
    fs::create_directories(t / "steam/steamapps/libraryfolders.vdf");
    auto libraries = steam_library_roots(t / "steam");
    ASSERT_FALSE(libraries);
    EXPECT_EQ(libraries.error().kind, SteamFileError::Kind::Read);
}

TEST(WorkshopManifest, ReadsInstalledItemsAndTheirSubscriber) {
    // Item 7 appears twice, and the details include 555, which isn't installed, and a plain text
    // where 7 should have a block.
    const char* text = R"("AppWorkshop"
{
    "appid" "221100"
    "WorkshopItemsInstalled"
    {
        "1559212036" { "size" " 123 " "timeupdated" "1700000000" }
        "+42" { "size" "-5" "timeupdated" "-5" }
        "7" { "size" "1" }
        "7" { "timeupdated" "9" }
        "x9" { "size" "1" }
        "8" { "size" { } "timeupdated" { } }
    }
    "WorkshopItemDetails"
    {
        "1559212036" { "subscribedby" "+76561" }
        "42" { "subscribedby" "4294967296" }
        "555" { "subscribedby" "1" }
        "7" "text"
    }
})";
    auto r = read_workshop_manifest("/m.acf", text);
    ASSERT_TRUE(r) << r.error().display();
    // The fields are time, size and subscriber. Spaces around 123 and the plus in +42 are
    // accepted. A size of -5 is dropped, while a time of -5 stays. The second entry for 7 replaces
    // the first, so its size of 1 is gone. The subscriber 4294967296 is one more than 32 bits hold
    // and is left empty. Item 8 stays with no facts, and x9 and 555 add nothing.
    WorkshopManifest expected{
        {1559212036, {1700000000, 123, 76561}},
        {42, {-5, std::nullopt, std::nullopt}},
        {7, {9, std::nullopt, std::nullopt}},
        {8, {}},
    };
    EXPECT_EQ(*r, expected);
    auto wrong = read_workshop_manifest("/m.acf", "\"AppState\" { }");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind, SteamFileError::Kind::Unexpected);
    // Text in place of the block of installed items means no items, not an error.
    auto empty =
        read_workshop_manifest("/m.acf", "\"appworkshop\" { \"WorkshopItemsInstalled\" x }");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(DayzFolder, TakesTheFirstLibraryWhoseManifestNamesAPlainFolder) {
    TempDir t;
    // Replaces one library's manifest, so the steps below can change b while c stays good.
    auto manifest = [&](const char* library, const std::string& body) {
        write_file(t / library / "steamapps/appmanifest_221100.acf", body);
    };
    fs::create_directories(t / "a/steamapps");
    manifest("b", "\"AppState\" { \"installdir\" \"\" }");
    manifest("c", "\"appstate\" { \"installdir\" \"DayZ\" }");
    // Library a has no manifest and b names an empty folder, so the search goes on to c. DayZ's
    // folder is never created here: the path comes from the manifest alone.
    auto found = find_dayz_folder({t / "a", t / "b", t / "c"});
    ASSERT_TRUE(found) << found.error().display();
    EXPECT_EQ(*found, t / "c/steamapps/common/DayZ");

    // No library has it, and that is a success with an empty value, not an error.
    EXPECT_EQ(*find_dayz_folder({t / "a", t / "b"}), std::nullopt);

    // A name that would put DayZ's folder somewhere else is passed over.
    for (const char* bad : {"..", ".", "../../..", "a/b", "a\\\\b", "Day\x01Z", "Day\\nZ"}) {
        // The names pass through two layers of escapes. The four backslashes become two in the
        // file and one in the name read, and Day\\nZ reaches the parser as an escape for a line
        // break.
        manifest("b", std::string("\"AppState\" { \"installdir\" \"") + bad + "\" }");
        auto r = find_dayz_folder({t / "b", t / "c"});
        ASSERT_TRUE(r) << bad;
        EXPECT_EQ(*r, t / "c/steamapps/common/DayZ") << bad;
    }
    EXPECT_FALSE(is_plain_folder_name(std::string("Day\x01Z")));
    EXPECT_FALSE(is_plain_folder_name("Day\nZ"));
    // Spaces and single dots inside a name are fine; it is the names . and .. that are refused.
    EXPECT_TRUE(is_plain_folder_name("DayZ Exp.1"));

    manifest("b", "\"AppWorkshop\" { }");
    auto wrong = find_dayz_folder({t / "b", t / "c"});
    ASSERT_FALSE(wrong) << "a manifest of the wrong kind ends the search";
    EXPECT_EQ(wrong.error().kind, SteamFileError::Kind::Unexpected);
    // A manifest that is cut short ends the search in the same way, although c could still answer.
    manifest("b", "\"AppState\" {");
    ASSERT_FALSE(find_dayz_folder({t / "b", t / "c"}));
}
