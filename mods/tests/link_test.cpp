/*
 * Checks the links through which DayZ is given its mods: how a title becomes a link name, how the
 * link folders in the game folder are brought up to date, and how the -mod argument is built from
 * the links. Names are assigned for the whole list at once, since each must differ from those
 * before it. Launch links in TNK are strict and stop at an error, while a failing !Workshop folder
 * doesn't stop the link job. The folder tests use real links in a temporary tree and check that
 * real files and link targets survive.
 */
#include "mods/src/link.hpp"
#include "mods/tests/support/files.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarnik::mods;
using tarnik::mods::testing::TempDir;
using tarnik::mods::testing::write_file;
namespace fs = std::filesystem;

namespace {

std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

std::vector<std::string> names_of(const std::vector<ModToLink>& mods) {
    return assign_link_names(mods);
}

// Without a folder the mod counts as not installed, which is enough for the naming tests.
ModToLink mod(std::string title, std::uint64_t id, std::optional<fs::path> folder = {}) {
    return ModToLink{std::move(title), std::move(folder), id};
}

} // namespace

TEST(LinkNames, TitlesBecomeSafeFileNames) {
    struct Case {
        std::string title;
        std::uint64_t id;
        std::string name;
    };
    // Spaces and @ are stripped at the front, spaces and dots at the end, and one @ is put before
    // the rest. Separators, control characters and characters Windows forbids each become one
    // underscore; so does ";", which parts the mods in the -mod argument. If nothing is left, the
    // id is the name. The limit is 80 characters, and the end is trimmed again after the cut: 79
    // letters and a space give 79 letters.
    const Case cases[] = {
        {" @@My Mod: Reloaded. ", 1, "@My Mod_ Reloaded"},
        {"", 1559212036, "@1559212036"},
        {"@ @@  ", 7, "@7"},
        {"..", 8, "@8"},
        {"../../etc", 9, "@.._.._etc"},
        {"a/b\\c", 1, "@a_b_c"},
        {"CF;rm -rf", 1, "@CF_rm -rf"},
        {"tab\there\x01\x7f", 1, "@tab_here__"},
        {"c1\xc2\x85x", 1, "@c1_x"},
        {"q\"*<>?|", 1, "@q______"},
        {"Ärger über Öl", 1, "@Ärger über Öl"},
        {repeat("a", 100), 1, "@" + repeat("a", 80)},
        {repeat("a", 79) + " bcd", 1, "@" + repeat("a", 79)},
        {repeat("x", 300), 1, "@" + repeat("x", 80)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mod_link_name(c.title, c.id), c.name) << c.title;
}

TEST(LinkNames, EveryNameFitsAFileNameWithItsSuffix) {
    // Four bytes a character: 80 of them would be 320 bytes.
    const std::string wide = repeat("\xF0\x9D\x94\xB8", 80);
    // The largest 64-bit id has 20 digits, so with its underscore it makes the longest suffix
    // there can be, 21 bytes.
    const auto ids = std::vector<std::uint64_t>{18446744073709551615ull, 2};
    const auto names = names_of({mod(wide, ids[0]), mod(wide, ids[1])});
    ASSERT_EQ(names.size(), 2u);
    EXPECT_LE(names[0].size(), link_name_bytes);
    EXPECT_LE(names[1].size(), link_name_bytes);
    EXPECT_EQ(names[1], names[0] + "_2");
    // Cut at a character, never inside one.
    EXPECT_EQ((names[0].size() - 1) % 4, 0u);

    TempDir t;
    // Creating the link proves that the file system takes a name of this length, whatever the
    // constant says.
    EXPECT_EQ(::symlink("/", (t / names[1]).c_str()), 0);
    // The order is turned round so that the long id comes second and is the one that gets the
    // suffix.
    const auto longest = names_of({mod(wide, 1), mod(wide, ids[0])});
    EXPECT_LE(longest[1].size(), link_name_bytes);
    EXPECT_EQ(::symlink("/", (t / longest[1]).c_str()), 0);
}

// The first mod keeps the plain name and a later twin gets its id added, which may itself collide:
// "Cf_2" meets the "cf_2" made just before and becomes "Cf_2_7". Names are compared in lower case,
// not by full case folding: capital ΟΔΟΣ lowers to οδος with a final sigma, so οδοσ is no twin,
// and ß doesn't equal SS.
TEST(LinkNames, TwinsByCaseAreToldApart) {
    struct Case {
        std::vector<ModToLink> mods;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{mod("CF", 1559212036), mod("CF", 2)}, {"@CF", "@CF_2"}},
        {{mod("CF", 1559212036), mod("cf", 2), mod("Cf_2", 7)}, {"@CF", "@cf_2", "@Cf_2_7"}},
        {{mod("Ärger", 1), mod("äRGER", 2)}, {"@Ärger", "@äRGER_2"}},
        {{mod("ΟΔΟΣ", 1), mod("οδος", 2), mod("οδοσ", 3)}, {"@ΟΔΟΣ", "@οδος_2", "@οδοσ"}},
        {{mod("İstanbul", 1), mod("i\xCC\x87stanbul", 2)}, {"@İstanbul", "@i\xCC\x87stanbul_2"}},
        {{mod("Straße", 1), mod("STRASSE", 2)}, {"@Straße", "@STRASSE"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names_of(c.mods), c.names);
}

// The game and content folders exist at the start, but TNK and !Workshop don't: a test creates
// them when it needs something in them, or puts a link or a file in their place.
class LinkFolders : public ::testing::Test {
protected:
    TempDir t;
    fs::path game = t / "DayZ";
    fs::path content = t / "lib/steamapps/workshop/content/221100";
    fs::path tnk = game / "TNK";
    fs::path workshop = game / "!Workshop";

    void SetUp() override {
        fs::create_directories(game);
        fs::create_directories(content);
    }
    fs::path mod_folder(std::uint64_t id) {
        auto p = content / std::to_string(id);
        fs::create_directories(p / "addons");
        return p;
    }
};

TEST_F(LinkFolders, LaunchLinksReplaceStaleOnesAndKeepRealFiles) {
    auto cf = mod_folder(1559212036);
    auto dabs = mod_folder(2);
    fs::create_directories(tnk);
    ASSERT_EQ(::symlink(cf.c_str(), (tnk / "@cf").c_str()), 0);
    // Leads to a wanted mod under a name that isn't wanted, so it is removed.
    ASSERT_EQ(::symlink(dabs.c_str(), (tnk / "@Old").c_str()), 0);
    write_file(tnk / "notes.txt", "mine");
    // Already right, written with a trailing slash: left untouched.
    ASSERT_EQ(::symlink((dabs.string() + "/").c_str(), (tnk / "@Dabs").c_str()), 0);

    auto r = link_launch_mods(game, tnk, {mod("CF", 1559212036, cf), mod("Dabs", 2, dabs)});
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->links.size(), 2u);
    // The result uses the assigned name although the link on disk is still spelled "@cf".
    EXPECT_EQ(r->links[0].name, "@CF");
    EXPECT_EQ(r->links[0].link, tnk / "@CF");
    // The kept "@cf" holds the name: no second link beside it.
    EXPECT_TRUE(is_mod_link(tnk / "@cf"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tnk / "@Old")));
    EXPECT_EQ(fs::read_symlink(tnk / "@Dabs").string(), dabs.string() + "/");
    EXPECT_TRUE(fs::is_regular_file(tnk / "notes.txt"));
    // The argument keeps the order of the mod list and uses paths relative to the game folder,
    // with backslashes.
    EXPECT_EQ(mod_argument(*r), "-mod=TNK\\@CF;TNK\\@Dabs");
}

TEST_F(LinkFolders, RealFoldersAndMissingModsStopTheLaunch) {
    auto cf = mod_folder(1);
    // A real folder holds the name the link needs. It could be the user's own data, so the launch
    // stops instead of replacing it.
    fs::create_directories(tnk / "@CF");
    auto r = link_launch_mods(game, tnk, {mod("CF", 1, cf)});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ModLinkError::Kind::NotALink);
    EXPECT_EQ(r.error().display(),
              (tnk / "@CF").string() +
                  " is a real folder or file, not a mod link: move it elsewhere");
    EXPECT_TRUE(fs::is_directory(tnk / "@CF"));

    // A mod that isn't installed: the mods before it are linked, and no
    // folder named after the placeholder is ever looked up or linked.
    const auto cwd = fs::current_path();
    // The working folder is changed so that a relative lookup of the placeholder text would find
    // the folder made here, and the test would notice. It belongs to the whole process and is put
    // back before the first assertion that could leave the test.
    fs::current_path(t.path());
    fs::create_directories("<1559212036 not installed>");
    auto missing =
        link_launch_mods(game, tnk, {mod("A", 1, cf), mod("Gone", 1559212036, std::nullopt)});
    fs::current_path(cwd);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ModLinkError::Kind::FolderMissing);
    EXPECT_EQ(missing.error().display(),
              "the mod's folder <1559212036 not installed> doesn't exist");
    EXPECT_TRUE(is_mod_link(tnk / "@A"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tnk / "@Gone")));
}

// Working inside a linked folder would delete and create entries in whatever it points to, so all
// three functions refuse it before they touch anything.
TEST_F(LinkFolders, LinkFoldersThatAreLinksAreRefused) {
    auto cf = mod_folder(1);
    fs::path elsewhere = t / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_EQ(::symlink(cf.c_str(), (elsewhere / "@Old").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), tnk.c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), workshop.c_str()), 0);

    auto r = link_launch_mods(game, tnk, {mod("CF", 1, cf)});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), ModLinkError::not_a_link(tnk));
    auto refreshed = refresh_workshop_links(game, {mod("CF", 1, cf)}, {content});
    EXPECT_EQ(refreshed.error(), ModLinkError::not_a_link(workshop));
    auto dead = remove_dead_workshop_links(game);
    EXPECT_EQ(dead.error(), ModLinkError::not_a_link(workshop));
    // Nothing changed where the links point.
    EXPECT_TRUE(is_mod_link(elsewhere / "@Old"));
    // Still the one entry: @Old wasn't removed, and no @CF was added beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}

TEST_F(LinkFolders, WorkshopRefreshDropsDeadLinksAndOtherSteams) {
    auto cf = mod_folder(1);
    // Another library's workshop folder, spelled in a different case, must still be recognised as
    // one. It isn't among the content folders passed to the refresh, so its link goes.
    auto other = t / "mnt/other/SteamApps/Workshop/Content/221100/123";
    fs::create_directories(other);
    auto plain = t / "somewhere/folder";
    fs::create_directories(plain);
    fs::create_directories(workshop);
    ASSERT_EQ(::symlink(other.c_str(), (workshop / "@Other").c_str()), 0);
    ASSERT_EQ(::symlink((t / "gone").c_str(), (workshop / "@Gone").c_str()), 0);
    ASSERT_EQ(::symlink(plain.c_str(), (workshop / "@Plain").c_str()), 0);
    ASSERT_EQ(::symlink(cf.c_str(), (workshop / "@Kept").c_str()), 0);
    write_file(workshop / "@Real/file", "x");

    auto r = refresh_workshop_links(game, {mod("CF", 1, cf)}, {content});
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_FALSE(fs::exists(fs::symlink_status(workshop / "@Other")));
    EXPECT_TRUE(fs::is_directory(other));
    EXPECT_FALSE(fs::exists(fs::symlink_status(workshop / "@Gone")));
    // Its target exists and isn't a workshop folder, so the link is left alone.
    EXPECT_TRUE(is_mod_link(workshop / "@Plain"));
    // Leads to the same mod as the new @CF and stays beside it. The refresh doesn't clear extra
    // names as the launch folder does.
    EXPECT_TRUE(is_mod_link(workshop / "@Kept"));
    EXPECT_TRUE(is_mod_link(workshop / "@CF"));
    EXPECT_TRUE(fs::is_regular_file(workshop / "@Real/file"));
}

TEST_F(LinkFolders, DeadWorkshopLinksGoAndNothingElse) {
    // A missing !Workshop counts as nothing to remove, and the call doesn't create it.
    EXPECT_EQ(*remove_dead_workshop_links(game), 0u);
    EXPECT_FALSE(fs::exists(workshop));

    auto cf = mod_folder(1);
    fs::create_directories(workshop / "@RealFolder");
    write_file(workshop / "@RealFile", "x");
    write_file(t / "a-file", "x");
    ASSERT_EQ(::symlink(cf.c_str(), (workshop / "@Live").c_str()), 0);
    ASSERT_EQ(::symlink((t / "gone").c_str(), (workshop / "@Dead").c_str()), 0);
    ASSERT_EQ(::symlink((t / "a-file").c_str(), (workshop / "@File").c_str()), 0);
    // The two are @Dead, whose target is gone, and @File, whose target is a file and so can't be a
    // mod folder.
    EXPECT_EQ(*remove_dead_workshop_links(game), 2u);
    EXPECT_TRUE(is_mod_link(workshop / "@Live"));
    EXPECT_TRUE(fs::is_directory(workshop / "@RealFolder"));
    EXPECT_TRUE(fs::is_regular_file(workshop / "@RealFile"));
    EXPECT_TRUE(fs::is_regular_file(t / "a-file"));
}

TEST_F(LinkFolders, TheLinkJobGoesOnWhenWorkshopFails) {
    auto cf = mod_folder(1);
    // Makes the !Workshop part fail, while the launch links that the game needs are still made and
    // decide the result.
    write_file(workshop, "a file where the folder should be");
    auto r = run_link_job({t / "lib"}, game, {mod("CF", 1, cf)}, {mod("CF", 1, cf)});
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_TRUE(is_mod_link(tnk / "@CF"));
}

// A link inside the game folder is given relative to it. A link elsewhere gets a full path on Z:,
// the drive under which Wine shows the root of the file system.
TEST(ModArgument, PathsAsDayZSeesThem) {
    LaunchLinks links{"/games/DayZ",
                      {{"@CF", "/games/DayZ/TNK/@CF", 1},
                       {"@Trader", "/games/DayZ/TNK/@Trader", 2},
                       {"@X", "/data/m/@X", 3}}};
    EXPECT_EQ(mod_argument(links), "-mod=TNK\\@CF;TNK\\@Trader;Z:\\data\\m\\@X");
    EXPECT_EQ(game_path("/games/DayZ/", "/games/DayZ/TNK/@CF"), "TNK\\@CF");
    // "/games/Day" is the start of the text but not a folder above the link, so paths must be
    // compared by whole parts.
    EXPECT_EQ(game_path("/games/Day", "/games/DayZ/TNK/@CF"), "Z:\\games\\DayZ\\TNK\\@CF");
}

TEST(ModArgument, TheRoomIsCountedInUtf16WithQuotes) {
    auto links_with = [](std::string name) {
        return LaunchLinks{"/g", {{name, "/g/TNK/" + name, 1}}};
    };
    struct Case {
        std::string name;
        std::uint64_t length;
    };
    // Counted as "-mod=" 5, "TNK\" 4 and then the name: "@CF" adds 3 and makes 12.
    const Case cases[] = {
        {"@CF", 12},               // -mod=TNK\@CF
        {"@A B", 15},              // 13 and two quotes
        {"@\xF0\x9D\x94\xB8", 12}, // one character beyond the BMP: 2 units
        {"@\xC3\x84", 11},         // two bytes, one unit
    };
    for (const auto& c : cases) {
        const auto links = links_with(c.name);
        EXPECT_EQ(command_line_length(mod_argument(links)), c.length) << c.name;
        EXPECT_TRUE(mod_argument_within(links, c.length + 1)) << c.name;
        // The limit is inclusive: an argument of exactly this length still fits, and one unit less
        // fails with both numbers in the error.
        EXPECT_TRUE(mod_argument_within(links, c.length)) << c.name;
        auto over = mod_argument_within(links, c.length - 1);
        ASSERT_FALSE(over) << c.name;
        EXPECT_EQ(over.error(), ModLinkError::argument_too_long(c.length, c.length - 1));
    }
    EXPECT_EQ(ModLinkError::argument_too_long(101, 100).display(),
              "the mod list needs 101 characters of DayZ's command line, and only 100 are left");
}

TEST(ModArgument, HundredsOfModsNeverPassTheLine) {
    LaunchLinks links{"/g", {}};
    // Each entry takes at least 14 characters even without its number: "TNK\" is 4 and "@Some Mod
    // " is 10. 600 times 14 is 8400, already more than 8191.
    for (std::uint64_t id = 1; id <= 600; ++id) {
        const std::string name = "@Some Mod " + std::to_string(id);
        links.links.push_back({name, "/g/TNK/" + name, id});
    }
    auto r = mod_argument_within(links, 8191);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ModLinkError::Kind::ArgumentTooLong);
    EXPECT_GT(r.error().needed, 8191u);
}
