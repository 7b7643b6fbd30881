// Fix Bugs: finding and deleting DayZ's cache folders, the guard on the
// deep root, and the stored trouble mark.

#include "db/src/settings.hpp"
#include "launch/src/fixbugs.hpp"
#include "launch/tests/support.hpp"

#include <gtest/gtest.h>

using namespace tarnik::launch;
using namespace tarnik::launch::test;
namespace fs = std::filesystem;

namespace {

// Makes found paths comparable with short literals. The base is made canonical first, since a
// temporary folder reached through a link would otherwise not be a prefix of the resolved paths.
std::vector<fs::path> relative_to(const fs::path& base, const std::vector<CacheFolder>& found) {
    std::vector<fs::path> out;
    for (const auto& f : found)
        out.push_back(f.path().lexically_relative(fs::canonical(base)));
    return out;
}

} // namespace

// Builds a tree of folders that should be found next to ones that come close, then checks the
// search, the deletion and a second deletion.
TEST(FixBugs, CacheFoldersAreFoundThreeLevelsDeepWithTheirExactNames) {
    TempDir t;
    const auto profile = t / "profile";
    const auto dayz = t / "DayZ";
    // "cache", "a/shadercache" and "a/b/datacache" lie one, two and three levels deep and are
    // found; "a/b/c/cache" is on the fourth and is not. "Cache" and "shadercache.old" fail the
    // exact match, and of "x/cache/cache" only the outer folder is listed, as it takes the inner
    // one with it.
    for (const char* dir : {"cache", "a/shadercache", "a/b/datacache", "a/b/c/cache", "Cache",
                            "shadercache.old", "x/cache/cache"})
        fs::create_directories(profile / dir);
    write_file(profile / "b/cache", "a file named cache");
    fs::create_directories(t / "elsewhere/cache");
    // Two kinds of link: one to a folder that holds a cache, and one that has a cache's name
    // itself. Neither may be followed or listed.
    fs::create_directory_symlink(t / "elsewhere", profile / "linked");
    fs::create_directory_symlink(t / "elsewhere/cache", profile / "a/cache");
    fs::create_directories(dayz / "cache");
    // The DayZ folder is searched only at its top level, so this one must survive.
    fs::create_directories(dayz / "Addons/cache");

    auto found = cache_folders_under(profile, dayz, t / "profiles");
    EXPECT_EQ(relative_to(t.path(), found),
              (std::vector<fs::path>{"DayZ/cache", "profile/a/b/datacache", "profile/a/shadercache",
                                     "profile/cache", "profile/x/cache"}));
    // The count is of the listed folders removed, not of the files or folders inside them.
    EXPECT_EQ(delete_cache_folders(found), 5u);
    for (const char* kept : {"a/b/c/cache", "Cache", "shadercache.old", "b/cache", "a", "x"})
        EXPECT_TRUE(fs::exists(profile / kept)) << kept;
    EXPECT_FALSE(fs::exists(profile / "x/cache"));
    EXPECT_TRUE(fs::exists(dayz / "Addons/cache"));
    EXPECT_TRUE(fs::exists(t / "elsewhere/cache")) << "links are not followed";

    // The same list again counts 0 and is no error, so a folder that goes away between search and
    // deletion does no harm.
    EXPECT_EQ(delete_cache_folders(found), 0u) << "folders that vanished";
    EXPECT_TRUE(cache_folders_under(t / "missing", std::nullopt, t / "profiles").empty());
}

// A root is judged where it really lies: a profile folder or a DayZ folder
// that is a link to HOME (or above it) is not searched at all, while a
// profile folder that is a link to a folder elsewhere still is.
TEST(FixBugs, ARootThatIsOrLeadsToHomeOrAboveTheProfilesIsRefused) {
    TempDir t;
    const auto home = t / "home/u";
    // HOME points into the temporary folder, so the guard is tested against a made-up home and not
    // the real one.
    ScopedEnv scoped_home("HOME", home.string());
    const auto profiles = home / "profiles";
    fs::create_directories(profiles / "p/cache");
    // These caches lie within three levels of the home, so a search that started there would find
    // and delete them.
    fs::create_directories(home / "cache");
    fs::create_directories(home / "a/b/cache");
    fs::create_directories(home / ".config/tool/shadercache");
    fs::create_directories(t / "DayZ/cache");
    fs::create_directories(t / "srv/p/cache");
    fs::create_directories(profiles / "123");
    // Links inside the profiles folder lead to the home, to the folder above it, to the profiles
    // folder itself and, as the one allowed case, to a folder outside all of these.
    fs::create_directory_symlink(home, profiles / "123/Default");
    fs::create_directory_symlink(t / "home", profiles / "123/Above");
    fs::create_directory_symlink(profiles, profiles / "123/Profiles");
    fs::create_directory_symlink(t / "srv/p", profiles / "123/Elsewhere");
    fs::create_directory_symlink(home, t / "DayZ-link");

    LogCapture log;
    // Each of these must be refused, whether named directly, with a slash at the end, as a
    // relative path or through a link.
    for (const fs::path& deep :
         {fs::path("/"), home, t / "home", profiles, fs::path(profiles.string() + "/"),
          fs::path("relative"), profiles / "123/Default", profiles / "123/Above",
          profiles / "123/Profiles"}) {
        EXPECT_TRUE(cache_folders_under(deep, std::nullopt, profiles).empty()) << deep;
        // The DayZ folder is also a link to the home here, so both roots are refused and nothing
        // is deleted.
        EXPECT_EQ(launch_clear_caches(deep, t / "DayZ-link", profiles), 0u) << deep;
    }
    for (const char* kept : {"cache", "a/b/cache", ".config/tool/shadercache", "profiles/p/cache"})
        EXPECT_TRUE(fs::exists(home / kept)) << kept;
    EXPECT_FALSE(log.messages("tarnik::launcher::fixbugs", "warning").empty());

    // A refused profile folder doesn't stop the rest: the real DayZ folder is still cleared, which
    // gives the count of 1.
    EXPECT_EQ(launch_clear_caches(profiles / "123/Default", t / "DayZ", profiles), 1u)
        << "only the DayZ folder's cache goes";
    EXPECT_FALSE(fs::exists(t / "DayZ/cache"));
    EXPECT_EQ(launch_clear_caches(profiles / "123/Elsewhere", std::nullopt, profiles), 1u)
        << "a whole path elsewhere is the user's";
    EXPECT_FALSE(fs::exists(t / "srv/p/cache"));
    EXPECT_EQ(launch_clear_caches(profiles / "p", std::nullopt, profiles), 1u);
    EXPECT_FALSE(fs::exists(profiles / "p/cache"));
    // The profile's own cache is no longer in this list because the call just above deleted it.
    for (const char* kept : {"cache", "a/b/cache", ".config/tool/shadercache"})
        EXPECT_TRUE(fs::exists(home / kept)) << kept;
}

// The count must be one for each real folder, however many paths lead to it.
TEST(FixBugs, MaintenanceClearsTheProtonFolderAndEachCacheOnce) {
    TempDir t;
    const auto library = t / "lib";
    const auto dayz = library / "steamapps/common/DayZ";
    // The Proton folder is worked out from the game's path alone: from steamapps/common/DayZ up to
    // steamapps, then down into compatdata.
    auto proton = proton_dayz_appdata_dir(dayz);
    ASSERT_TRUE(proton);
    EXPECT_EQ(*proton, library / "steamapps/compatdata/221100/pfx/drive_c/users/steamuser/"
                                 "AppData/Local/DayZ");
    // Paths too short to have a library above them give nothing instead of a made-up folder.
    EXPECT_EQ(proton_dayz_appdata_dir("/DayZ"), std::nullopt);
    EXPECT_EQ(proton_dayz_appdata_dir("DayZ"), std::nullopt);

    write_file(*proton / "settings.xml", "x");
    const auto profiles = t / "profiles";
    fs::create_directories(profiles / "A/cache");
    fs::create_directories(profiles / "A/x/y/datacache");
    fs::create_directories(dayz / "shadercache");
    fs::create_directory_symlink(profiles / "A", t / "A-link");
    // Four spellings of one profile are given: plain, with a slash at the end, repeated, and
    // through a link. Its two caches count once each, and with the Proton folder and DayZ's
    // shadercache that makes 4 cleared and 0 in the second figure.
    auto cleared = fixbugs_clear_caches(
        proton, {profiles / "A", profiles / "A/", profiles / "A", t / "A-link"}, dayz, profiles);
    EXPECT_EQ(cleared, (CacheClearing{4, 0}));
    EXPECT_FALSE(fs::exists(*proton));
    // Only the last folder goes; its parent stays, and the link made further down needs it.
    EXPECT_TRUE(fs::exists(proton->parent_path()));
    EXPECT_FALSE(fs::exists(profiles / "A/x/y/datacache"));
    EXPECT_EQ(fixbugs_clear_caches(std::nullopt, {}, std::nullopt, profiles), (CacheClearing{}));

    // A Proton folder that is a link goes itself, not what it leads to.
    write_file(t / "kept/settings.xml", "x");
    fs::create_directory_symlink(t / "kept", *proton);
    EXPECT_EQ(fixbugs_clear_caches(proton, {}, std::nullopt, profiles), (CacheClearing{1, 0}));
    // The link itself is asked about, since a plain exists would follow it and answer for its
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(*proton)));
    EXPECT_TRUE(fs::exists(t / "kept/settings.xml"));
}

TEST(FixBugs, TheTroubleMarkReadsBackAndAFailedStoreOnlyWarns) {
    EXPECT_EQ(parse_trouble(std::string("crashed")), LaunchTrouble::Crashed);
    EXPECT_EQ(parse_trouble(std::string("did_not_start")), LaunchTrouble::DidNotStart);
    // The stored words are matched exactly, so a capital letter makes the mark unknown and it
    // reads as none.
    EXPECT_EQ(parse_trouble(std::string("Crashed")), std::nullopt);
    EXPECT_EQ(parse_trouble(std::nullopt), std::nullopt);

    TempDir t;
    auto db = tarnik::db::test::open_service(t / "client.db");
    // Reads the mark back from the database. If the read fails, "<unread>" is returned, so a
    // failure can't pass for a cleared mark.
    auto stored = [&] {
        auto s = run(tarnik::db::load_settings(db));
        EXPECT_TRUE(s) << s.error().display();
        return s ? s->trouble : std::optional<std::string>("<unread>");
    };
    run(remember_launch_trouble(db, LaunchTrouble::DidNotStart));
    EXPECT_EQ(parse_trouble(stored()), LaunchTrouble::DidNotStart);
    // Storing no trouble removes the earlier mark.
    run(remember_launch_trouble(db, std::nullopt));
    EXPECT_EQ(stored(), std::nullopt);

    // With the service stopped the next store has to fail; the call must still return, with a
    // warning as its only trace.
    run(tarnik::db::stop_database_service(db));
    LogCapture log;
    run(remember_launch_trouble(db, LaunchTrouble::Crashed));
    auto warned = log.messages("tarnik::launcher::fixbugs", "warning");
    // The size is asserted because the next line reads the first message.
    ASSERT_EQ(warned.size(), 1u);
    // Only the start of the message is compared; the error's own text after it is left open.
    EXPECT_EQ(warned[0].rfind("the last session's outcome couldn't be stored: ", 0), 0u);
}
