// Which profile folder a launch uses, whether Flatpak Steam can see it, and
// filling it from Tarnik 3's profile.

#include "launch/src/profile_folder.hpp"
#include "launch/tests/support.hpp"

#include <gtest/gtest.h>

using namespace tarnik::launch;
using namespace tarnik::launch::test;
namespace fs = std::filesystem;

namespace {

// The tests that use this root only compute paths from it and never create it on disk.
const fs::path root = "/home/u/DayZ Profiles";
constexpr std::uint64_t steam_id = 76561198000000001;

// A Flatpak Steam whose root is /home/u/.var/app/com.valvesoftware.Steam and
// whose view of the home folder is below it.
SteamPathRules flatpak_steam() {
    SteamPathRules s;
    s.flatpak = true;
    const fs::path steam_root = "/home/u/.var/app/com.valvesoftware.Steam";
    // Both lambdas hold their own copy of the root, because they are called after this function
    // has returned. rfind with position 0 can match only at the start, so it is a prefix test.
    s.within_steam_roots = [steam_root](const fs::path& p) {
        return p.string().rfind(steam_root.string(), 0) == 0;
    };
    s.map_for_steam = [steam_root](const fs::path& p) {
        auto s = p.string();
        // Dropping the 8 characters of "/home/u/" leaves a relative rest, which is needed because
        // joining an absolute path would replace steam_root. So /home/u/DayZ Profiles/x lands in
        // steam_root/DayZ Profiles/x, while /srv/x comes back unchanged and stays outside Steam's
        // roots.
        return s.rfind("/home/u/", 0) == 0 ? steam_root / s.substr(8) : p;
    };
    return s;
}

} // namespace

TEST(ProfileFolder, ConfiguredTextsResolveToOneFolder) {
    struct Case {
        const char* name;
        ProfileTexts texts;
        std::optional<std::uint64_t> id;
        fs::path folder;
    };
    const std::string id = std::to_string(steam_id);
    // The account's folder appears only for groups and for the Default fallback; a plain name such
    // as "Mine" sits directly below the root. A missing ID and ID 0 both drop that level. In a
    // group name, separators and control characters turn into underscores, so it stays one folder,
    // while in a plain text a backslash acts as a slash and can even make the path absolute.
    const Case cases[] = {
        {"nothing configured", {}, steam_id, root / id / "Default"},
        {"no account", {}, std::nullopt, root / "Default"},
        {"Steam ID 0", {std::nullopt}, 0, root / "Default"},
        {"Enhanced and blanks are passed over",
         {" eNHANCED ", "\u00A0 \t", "Mine"},
         steam_id,
         root / "Mine"},
        {"group folder",
         {"Group: Alpha [EU] a/b:c?d "},
         steam_id,
         root / id / "Alpha [EU] a_b_c_d"},
        {"group controls", {"Group:x\x01y\u0085z"}, steam_id, root / id / "x_y_z"},
        {"empty group", {"Group:   "}, steam_id, root / id / "Default"},
        {"group in another case", {"group:Alpha"}, steam_id, root / "group:Alpha"},
        {"absolute", {"  /srv/dayz/p  "}, steam_id, "/srv/dayz/p"},
        {"absolute without account", {"/srv/dayz/p"}, std::nullopt, "/srv/dayz/p"},
        {"backslashes", {"sub\\dir"}, steam_id, root / "sub/dir"},
        {"slashes", {"sub/dir"}, steam_id, root / "sub/dir"},
        {"leading backslash", {"\\srv\\x"}, steam_id, "/srv/x"},
        {"dots inside names", {"a..b/c.."}, steam_id, root / "a..b/c.."},
    };
    for (const auto& c : cases) {
        auto folder = resolve_profile_folder(root, c.texts, c.id);
        ASSERT_TRUE(folder) << c.name << ": " << folder.error();
        EXPECT_EQ(*folder, c.folder) << c.name;
    }
}

TEST(ProfileFolder, TextsThatClimbOutWithDotDotAreRefused) {
    // A ".." is refused as a whole path component, also between backslashes, as a group's entire
    // name and inside an absolute path. Names that merely contain dots, such as "a..b", pass in
    // the test above.
    for (const char* text :
         {"..", "../elsewhere", "a\\..\\..\\b", "Group:..", "Group: .. ", "/home/u/../v/p"}) {
        auto folder = resolve_profile_folder(root, {std::string(text)}, steam_id);
        ASSERT_FALSE(folder) << text;
        EXPECT_NE(folder.error().find("\"..\""), std::string::npos) << folder.error();
    }
}

TEST(ProfileFolder, FlatpakSteamSeesTheFolderOrTheUserLearnsHow) {
    auto steam = flatpak_steam();
    const fs::path view = "/home/u/.var/app/com.valvesoftware.Steam";

    // Rules left at their defaults have no lambdas set, and the folder must come back as given.
    SteamPathRules native;
    EXPECT_EQ(visible_profile_folder(native, "/srv/it's here", root).value(), "/srv/it's here");
    // This folder also starts with /home/u/, so mapping it would nest Steam's root inside itself.
    // The expected value shows that a folder already within the roots is kept as it is.
    EXPECT_EQ(visible_profile_folder(steam, view / "p", root).value(), view / "p");
    EXPECT_EQ(visible_profile_folder(steam, root / "x", root).value(), view / "DayZ Profiles/x");

    auto refused = visible_profile_folder(steam, "/srv/it's here", root);
    ASSERT_FALSE(refused);
    // A single quote can't stand inside a single-quoted shell word, so the expected command closes
    // the quote, adds an escaped one and opens it again: it's becomes 'it'\''s'.
    EXPECT_EQ(refused.error(),
              "Flatpak Steam can't see /srv/it's here. Run: flatpak override --user "
              "--filesystem='/srv/it'\\''s here' com.valvesoftware.Steam");
    EXPECT_EQ(shell_quote("/srv/plain-path_1.2"), "/srv/plain-path_1.2");

    auto prepared =
        prepare_profile_folder(steam, {root, fs::path("/old")}, {"Group:Alpha"}, steam_id);
    ASSERT_TRUE(prepared) << prepared.error();
    // The profiles root is moved into Steam's view along with the folder, while the previous root
    // is handed on unmapped.
    EXPECT_EQ(prepared->profiles_root, view / "DayZ Profiles");
    EXPECT_EQ(prepared->folder, view / "DayZ Profiles" / std::to_string(steam_id) / "Alpha");
    EXPECT_EQ(prepared->previous_root, fs::path("/old"));
    // Either step can fail the whole preparation: /srv/p resolves but Steam can't see it, and ../p
    // doesn't resolve at all.
    EXPECT_FALSE(prepare_profile_folder(steam, {root, std::nullopt}, {"/srv/p"}, steam_id));
    EXPECT_FALSE(prepare_profile_folder(steam, {root, std::nullopt}, {"../p"}, steam_id));
}

TEST(ProfileFolder, TheCopyFromTarnik3LeavesOutCachesReportsAndLinks) {
    TempDir t;
    const auto profiles = t / "profiles";
    const auto old = t / "tarnik3";
    write_file(old / "Alpha/DayZ.cfg", "cfg");
    write_file(old / "Alpha/.hidden", "h");
    write_file(old / "Alpha/script.RPT", "kept: the test counts case");
    write_file(old / "Alpha/script.rpt", "r");
    write_file(old / "Alpha/a.log", "l");
    write_file(old / "Alpha/a.mdmp", "m");
    write_file(old / "Alpha/a.dmp", "d");
    write_file(old / "Alpha/cache/x", "c");
    write_file(old / "Alpha/Cache/x", "kept");
    write_file(old / "Alpha/users/me/shadercache/x", "c");
    write_file(old / "Alpha/users/me/me.DayZProfile", "p");
    write_file(t / "outside/secret", "s");
    fs::create_directory_symlink(t / "outside", old / "Alpha/link");

    auto copied = copy_previous_profile(profiles / "Alpha", profiles, old);
    ASSERT_TRUE(copied) << copied.error().message();
    EXPECT_TRUE(*copied);
    for (const char* kept :
         {"DayZ.cfg", ".hidden", "script.RPT", "Cache/x", "users/me/me.DayZProfile"})
        EXPECT_TRUE(fs::exists(profiles / "Alpha" / kept)) << kept;
    // symlink_status looks at the link itself. Following it would report a copied link with a
    // missing target as absent.
    for (const char* left :
         {"script.rpt", "a.log", "a.mdmp", "a.dmp", "cache", "users/me/shadercache", "link"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(profiles / "Alpha" / left))) << left;
    EXPECT_FALSE(fs::exists(profiles / ".Alpha.tarnik-copy"));

    // An existing folder, even empty, is left alone.
    fs::create_directories(profiles / "Beta");
    write_file(old / "Beta/DayZ.cfg", "cfg");
    EXPECT_FALSE(copy_previous_profile(profiles / "Beta", profiles, old).value());
    EXPECT_TRUE(fs::is_empty(profiles / "Beta"));
}

TEST(ProfileFolder, WithoutAMatchingOldProfileTheFolderIsMadeEmpty) {
    TempDir t;
    const auto profiles = t / "profiles";
    struct Case {
        const char* name;
        fs::path folder;
        std::optional<fs::path> old;
    };
    // The second folder shares its last name, p, with an old profile that does exist, so matching
    // by that name alone would wrongly copy DayZ.cfg.
    const Case cases[] = {
        {"no Tarnik 3", profiles / "a/b", std::nullopt},
        {"outside the profiles root", t / "elsewhere/p", t / "tarnik3"},
        {"no such old folder", profiles / "c", t / "tarnik3"},
    };
    write_file(t / "tarnik3/p/DayZ.cfg", "cfg");
    for (const auto& c : cases) {
        auto made = copy_previous_profile(c.folder, profiles, c.old);
        ASSERT_TRUE(made) << c.name;
        EXPECT_FALSE(*made) << c.name;
        EXPECT_TRUE(fs::is_directory(c.folder)) << c.name;
        EXPECT_TRUE(fs::is_empty(c.folder)) << c.name;
    }

    write_file(t / "a-file", "x");
    // This checks the result itself, so it expects an error; the false inside a successful result
    // above means that nothing was copied.
    EXPECT_FALSE(copy_previous_profile(t / "a-file", profiles, std::nullopt))
        << "a regular file where the folder should be";
}

TEST(ProfileFolder, ACopyThatFailsLeavesNoHalfProfileForTheNextLaunch) {
    TempDir t;
    const auto profiles = t / "profiles";
    const auto old = t / "tarnik3";
    write_file(old / "Alpha/a.cfg", "a");
    write_file(profiles / ".Alpha.tarnik-copy/stale", "left by a copy that was cut short");
    // A path that fits below Tarnik 3's root but not below the longer
    // destination: the copy fails partway, whoever runs the test.
    auto deep = old / "Alpha";
    while (deep.string().size() < 4000)
        deep /= std::string(200, 'd');
    // Each step adds 201 characters, so depending on the temporary folder's length the loop may
    // overshoot. Below 4080, the directories still fit at the destination and at least 11
    // characters remain for the file name.
    ASSERT_LT(deep.string().size(), 4080u);
    // The source path comes to 4091 characters. Below profiles/.Alpha.tarnik-copy it is 14 longer,
    // 4105, which exceeds Linux's limit of 4095. Below profiles/Alpha it would be 4092 and fit, so
    // the failure depends on the copy going through the temporary folder.
    write_file(deep / std::string(4090 - deep.string().size(), 'f'), "f");

    auto failed = copy_previous_profile(profiles / "Alpha", profiles, old);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), std::errc::filename_too_long) << failed.error().message();
    EXPECT_FALSE(fs::exists(profiles / "Alpha"));
    EXPECT_FALSE(fs::exists(profiles / ".Alpha.tarnik-copy"));

    // Removing the first long directory takes the whole deep chain with it and leaves a.cfg as the
    // only file to copy.
    fs::remove_all(old / "Alpha" / std::string(200, 'd'));
    auto again = copy_previous_profile(profiles / "Alpha", profiles, old);
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_TRUE(*again) << "the next launch copies the profile whole";
    EXPECT_TRUE(fs::exists(profiles / "Alpha/a.cfg"));
    EXPECT_FALSE(fs::exists(profiles / "Alpha/stale"));
}
