// Finding the Steam in use in a temporary home: native and Flatpak
// candidates, the sandbox's host folders, the choice over a fake process
// table, libraries of other Steams, path translation and DayZ's folder.

#include "steam-install/src/discovery.hpp"
#include "steam-install/src/flatpak.hpp"
#include "steam-install/src/paths.hpp"
#include "steam-install/testing/support.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

using namespace tarnik::steam_install;
using namespace tarnik::steam_install::testing;
using tarnik::db::PathSettings;

namespace {

// The members are built in this order: `dir` has to stay first, because the paths and `proc` are
// made from it, and it is destroyed last, which removes the whole tree. The native and Flatpak
// folders are only names until a test passes them to make_steam.
struct Home {
    TempDir dir;
    fs::path home = dir / "home";
    fs::path native = home / ".local/share/Steam";
    fs::path flatpak_data = home / ".var/app/com.valvesoftware.Steam";
    fs::path flatpak = flatpak_data / "data/Steam";
    FakeProc proc{dir / "proc"};

    Home() { fs::create_directories(home); }

    // Every place the search reads is moved into the temporary folder, so a Steam, a Flatpak
    // installation or a running process on the test machine can't change a result.
    SearchRoots roots() const {
        SearchRoots r;
        r.home = home;
        r.system_root = dir / "system";
        r.proc = proc.path();
        return r;
    }
    // An empty steamapps folder is enough to make a folder count as a Steam; no client and no
    // library list are needed.
    static void make_steam(const fs::path& root) { fs::create_directories(root / "steamapps"); }
    // Searches the disk again at each call. A list taken earlier keeps the extra_roots it was
    // given, so a test that changes Flatpak overrides has to call this again.
    std::vector<SteamInstall> candidates(std::optional<fs::path> configured = {}) const {
        return find_steam_candidates(roots(), configured);
    }
};

// Joins kind and root into one text, such as "Native /tmp/x/home/.local/share/Steam", so one
// comparison checks both as well as the order, and a failure prints them readably.
std::vector<std::string> roots_of(const std::vector<SteamInstall>& list) {
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(std::string(kind_name(c.kind)) + " " + c.root.string());
    return out;
}

// Writes only the manifest and sets the times that choose_steam compares. The game's own folder
// isn't made; the DayZ folder test still expects steamapps/common/DayZ from the installdir given
// here.
void write_manifest(const fs::path& steamapps, const std::string& installdir,
                    fs::file_time_type time) {
    write_file(steamapps / "appmanifest_221100.acf",
               "\"AppState\"\n{\n\t\"appid\"\t\"221100\"\n\t\"installdir\"\t\"" + installdir +
                   "\"\n}\n");
    fs::last_write_time(steamapps / "appmanifest_221100.acf", time);
    // Has to come last: creating the manifest sets the folder's own time to the present, and a
    // later folder time counts too. Without this line each Steam would look freshly changed,
    // whatever age the case asked for.
    fs::last_write_time(steamapps, time);
}

} // namespace

TEST(SteamCandidates, EachInstallationIsFoundOnceWhateverLeadsToIt) {
    Home h;
    h.make_steam(h.native);
    fs::create_directories(h.home / ".steam");
    fs::create_directory_symlink(h.native, h.home / ".steam/steam");
    fs::create_directory_symlink(h.native, h.home / ".steam/root");
    fs::create_directory_symlink(h.native, h.dir / "link-to-steam");
    fs::create_directories(h.dir / "no-steamapps");

    // The default place, both links under .steam, a trailing slash and a configured link all lead
    // to the same folder, so the search has to resolve paths before it compares them.
    const std::vector<std::string> one = {"Native " + h.native.string()};
    EXPECT_EQ(roots_of(h.candidates()), one);
    EXPECT_EQ(roots_of(h.candidates(fs::path(h.native.string() + "/"))), one);
    EXPECT_EQ(roots_of(h.candidates(h.dir / "link-to-steam")), one);
    // A configured folder without steamapps is passed over and isn't an error; the usual places
    // still give their Steam.
    EXPECT_EQ(roots_of(h.candidates(h.dir / "no-steamapps")), one);

    auto c = h.candidates().at(0);
    EXPECT_EQ(c.home, h.home);
    // A native Steam runs outside a sandbox and needs no extra roots. Libraries and the DayZ
    // folder are still empty at this stage; the results of find_steam_install have them filled in.
    EXPECT_TRUE(c.extra_roots.empty());
    EXPECT_TRUE(c.libraries.empty());
    EXPECT_FALSE(c.dayz_dir);
}

TEST(SteamCandidates, LoopingLinkOrNothingGivesNone) {
    Home h;
    fs::create_directories(h.home / ".steam");
    // The link names itself, so resolving it fails with an error from the system. The search has
    // to take that as no folder and must not let it escape as an exception.
    fs::create_directory_symlink(h.home / ".steam/steam", h.home / ".steam/steam");
    EXPECT_TRUE(h.candidates().empty());
    EXPECT_TRUE(h.candidates(h.dir / "nowhere").empty());

    // Without a home, nothing is looked for under the working folder.
    fs::create_directories(h.dir / "work/.local/share/Steam/steamapps");
    // With an empty home, ".local/share/Steam" would be a relative path and would find the folder
    // just made here. The working folder belongs to the whole process, so it is put back before
    // the check and before `h` deletes the tree.
    const auto before = fs::current_path();
    fs::current_path(h.dir / "work");
    auto roots = h.roots();
    roots.home.clear();
    const auto found = find_steam_candidates(roots, std::nullopt);
    fs::current_path(before);
    EXPECT_TRUE(found.empty());
}

TEST(SteamCandidates, FlatpakSteamLivesInItsDataFolder) {
    Home h;
    h.make_steam(h.native);
    h.make_steam(h.flatpak);
    // The data folder reached through a link still counts as the Flatpak's.
    fs::create_directories(h.dir / "elsewhere");
    h.make_steam(h.dir / "elsewhere/Steam");
    fs::create_directories(h.flatpak_data / ".local/share");
    fs::create_directory_symlink(h.dir / "elsewhere/Steam", h.flatpak_data / ".local/share/Steam");

    auto list = h.candidates();
    // The linked folder is listed under the path it resolves to, not under the link's. It comes
    // before data/Steam, so index 2 below is the Flatpak's own data folder.
    EXPECT_EQ(roots_of(list), (std::vector<std::string>{
                                  "Native " + h.native.string(),
                                  "Native " + (h.dir / "elsewhere/Steam").string(),
                                  "Flatpak " + h.flatpak.string(),
                              }));
    const auto& flatpak = list.at(2);
    // For the sandboxed Steam, home is its data folder and not the user's. No metadata exists in
    // this home, so the extra roots are the three default mounts.
    EXPECT_EQ(flatpak.home, h.flatpak_data);
    EXPECT_EQ(flatpak.extra_roots, (std::vector<fs::path>{"/mnt", "/media", "/run/media"}));
}

TEST(FlatpakRoots, MetadataAndOverridesDecideWhatTheSandboxSees) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files; // relative to the temp folder
        std::vector<std::string> expected;        // "~" stands for the home folder
    };
    const std::string user = "home/.local/share/flatpak/";
    const std::string system = "system/var/lib/flatpak/";
    const std::string meta = "app/com.valvesoftware.Steam/current/active/metadata";
    // The last case, step by step: the defaults are /mnt, /media and /run/media. The system's
    // global override adds /a, the system's app override removes /a and adds /b. The user's global
    // override then adds /a without its ":rw", adds ~/Games without spaces and end slash, and
    // moves /mnt to the end. That leaves /media, /run/media, /b, /a, ~/Games, /mnt.
    const std::vector<Case> cases = {
        {"no metadata: the default mounts", {}, {"/mnt", "/media", "/run/media"}},
        {"home, a removal that finds nothing, a read-only folder, a desktop word",
         {{user + meta, "[Application]\nname=x\n[Context]\nshared=network;\n"
                        "filesystems=home;!~/Games;/data:ro;xdg-download;\n"}},
         {"~", "/data"}},
        {"an override removes a folder again",
         {{user + meta, "[Context]\nfilesystems=home;/data:ro;\n"},
          {system + "overrides/com.valvesoftware.Steam", "[Context]\nfilesystems=!/data\n"}},
         {"~"}},
        {"metadata without a Context group",
         {{user + meta, "[Application]\nname=x\n[Session Bus Policy]\nfilesystems=/nope\n"}},
         {"/mnt", "/media", "/run/media"}},
        {"the user installation is read before the system one",
         {{user + meta, "[Context]\nfilesystems=/user;\n"},
          {system + meta, "[Context]\nfilesystems=/system;\n"}},
         {"/user"}},
        {"the system installation when the user one has none; host is the root",
         {{system + meta, "[Context]\nfilesystems=host;\n"}},
         {"/"}},
        {"overrides: system before user, global before the app's; a repeat moves to the end",
         {{system + "overrides/global", "[Context]\nfilesystems=/a;\n"},
          {system + "overrides/com.valvesoftware.Steam", "[Context]\nfilesystems=!/a;/b/\n"},
          {user + "overrides/global", "[Context]\nfilesystems=/a:rw; ~/Games/ ;/mnt\n"}},
         {"/media", "/run/media", "/b", "/a", "~/Games", "/mnt"}},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no metadata or override of one case is still there in the
        // next.
        TempDir t;
        for (const auto& [rel, text] : c.files)
            write_file(t / rel, text);
        std::vector<fs::path> expected;
        // "~/Games" becomes the home's text plus "/Games". Joining with the path operator instead
        // would drop the home, because "/Games" is an absolute path.
        for (const auto& e : c.expected)
            expected.push_back(e.starts_with("~") ? fs::path((t / "home").string() + e.substr(1))
                                                  : fs::path(e));
        EXPECT_EQ(flatpak_extra_roots(t / "home", std::nullopt, t / "system"), expected) << c.name;
    }
}

TEST(FlatpakRoots, XdgDataHomeMovesTheUserInstallation) {
    TempDir t;
    write_file(t / "data/flatpak/app/com.valvesoftware.Steam/current/active/metadata",
               "[Context]\nfilesystems=/from-xdg\n");
    // The data home given here takes the place of home/.local/share. If it were ignored, the
    // result would be the three default mounts.
    EXPECT_EQ(flatpak_extra_roots(t / "home", t / "data", t / "system"),
              std::vector<fs::path>{"/from-xdg"});
}

TEST(SteamChoice, RunningThenSavedThenNewestDayzThenFirst) {
    using std::chrono::hours;
    struct Case {
        const char* name;
        std::vector<FakeProc::Process> processes;
        bool configured_native = false;
        // Hours before the present, so the smaller number is the newer manifest.
        int native_manifest_age_h = -1; // -1: no manifest
        int flatpak_manifest_age_h = -1;
        SteamInstallKind kind;
        SteamChoice why;
    };
    Home h;
    h.make_steam(h.native);
    h.make_steam(h.flatpak);
    const std::string flatpak_env = "FLATPAK_ID=com.valvesoftware.Steam";
    // A process counts as running for a Steam only when its name is exactly "steam", its program
    // lies in that Steam's folder, and its FLATPAK_ID fits the kind: set for the Flatpak, not set
    // for the native one. If any of these fails, the choice goes on to the saved setting, then the
    // newest DayZ, then the first candidate.
    const std::vector<Case> cases = {
        {"the running Flatpak wins over the configured native Steam",
         {{100, "steam", 1, 5, {(h.flatpak / "ubuntu12_32/steam").string()}, {"A=1", flatpak_env}}},
         true,
         1,
         -1,
         SteamInstallKind::Flatpak,
         SteamChoice::Running},
        {"a host process from the Flatpak's folder doesn't count for it",
         {{100, "steam", 1, 5, {(h.flatpak / "ubuntu12_32/steam").string()}, {"A=1"}}},
         true,
         -1,
         1,
         SteamInstallKind::Native,
         SteamChoice::Saved},
        {"a Flatpak process from the native folder counts for neither",
         {{100, "steam", 1, 5, {(h.native / "ubuntu12_32/steam").string()}, {flatpak_env}}},
         false,
         -1,
         -1,
         SteamInstallKind::Native,
         SteamChoice::First},
        {"only processes named steam count",
         {{100, "steamwebhelper", 1, 5, {(h.flatpak / "steamwebhelper").string()}, {flatpak_env}}},
         false,
         5,
         9,
         SteamInstallKind::Native,
         SteamChoice::HasDayz},
        {"the newest DayZ manifest",
         {},
         false,
         9,
         5,
         SteamInstallKind::Flatpak,
         SteamChoice::HasDayz},
        {"no DayZ anywhere", {}, false, -1, -1, SteamInstallKind::Native, SteamChoice::First},
    };
    const auto now = fs::file_time_type::clock::now();
    for (const auto& c : cases) {
        // Only the process folders go; the "stat" file stays, because FakeProc writes it just
        // once, when it is built.
        for (const auto& entry : fs::directory_iterator(h.proc.path()))
            if (entry.is_directory())
                fs::remove_all(entry.path());
        for (const auto& p : c.processes)
            h.proc.add(p);
        for (auto [root, age] : {std::pair{h.native, c.native_manifest_age_h},
                                 std::pair{h.flatpak, c.flatpak_manifest_age_h}}) {
            // Takes away what an earlier case left; removing a file that isn't there is no error.
            fs::remove(root / "steamapps/appmanifest_221100.acf");
            if (age >= 0)
                write_manifest(root / "steamapps", "DayZ", now - hours(age));
        }
        // The setting is used twice: as one more place to search, and as the preference that gives
        // the reason Saved.
        auto configured = c.configured_native ? std::optional(h.native) : std::nullopt;
        auto choice = choose_steam(h.candidates(configured), configured, h.proc.path());
        ASSERT_TRUE(choice) << c.name;
        EXPECT_EQ(choice->first.kind, c.kind) << c.name;
        EXPECT_EQ(choice->second, c.why) << c.name;
    }
    EXPECT_FALSE(choose_steam({}, std::nullopt, h.proc.path()));
}

TEST(SteamChoice, SteamappsFolderChangedLaterCounts) {
    Home h;
    h.make_steam(h.native);
    h.make_steam(h.flatpak);
    const auto now = fs::file_time_type::clock::now();
    write_manifest(h.native / "steamapps", "DayZ", now - std::chrono::hours(9));
    write_manifest(h.flatpak / "steamapps", "DayZ", now - std::chrono::hours(5));
    // By the manifests alone the Flatpak would win, with 5 hours against 9. The folder's newer
    // time turns the choice to the native Steam. This has to follow write_manifest, which sets the
    // folder's time back.
    fs::last_write_time(h.native / "steamapps", now);
    auto choice = choose_steam(h.candidates(), std::nullopt, h.proc.path());
    EXPECT_EQ(choice->first.kind, SteamInstallKind::Native);
    EXPECT_EQ(choice->second, SteamChoice::HasDayz);
}

TEST(SteamPaths, FlatpakViewOfHostPaths) {
    TempDir t;
    const fs::path home = t / "home";
    const fs::path data = home / ".var/app/com.valvesoftware.Steam";
    fs::create_directories(data);
    fs::create_directories(home / "Games");
    fs::create_directories(t / "mnt/lib");
    fs::create_directory_symlink(home, t / "home-link");
    SteamInstall flatpak{data / "data/Steam", data, {t / "mnt"}, SteamInstallKind::Flatpak, {}, {}};
    SteamInstall native{home / "Steam", home, {}, SteamInstallKind::Native, {}, {}};

    struct Case {
        fs::path path;
        bool seen;
        fs::path flatpak_view;
    };
    // A path the sandbox sees comes back as written, even with ".." in it. One it can't see moves
    // from the home to the data folder if it lies under the home, and otherwise stays as it is.
    // `data / "x"` lies under the home too, but is already seen, so it isn't moved a second time.
    // The home-link case shows that links are resolved first.
    const std::vector<Case> cases = {
        {home / "Games/lib", false, data / "Games/lib"},
        {home / "Games/not-made-yet/x", false, data / "Games/not-made-yet/x"},
        {home, false, data},
        {t / "mnt/lib", true, t / "mnt/lib"},
        {t / "mnt/lib/../lib", true, t / "mnt/lib/../lib"},
        {data / "x", true, data / "x"},
        {t / "home-link/Games", false, data / "Games"},
        {"/elsewhere/lib", false, "/elsewhere/lib"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path_within_steam_roots(flatpak, c.path), c.seen) << c.path;
        EXPECT_EQ(map_path_for_steam(flatpak, c.path, home), c.flatpak_view) << c.path;
        // The native Steam has no sandbox, so even /elsewhere/lib counts as seen, and no path is
        // changed.
        EXPECT_TRUE(path_within_steam_roots(native, c.path));
        EXPECT_EQ(map_path_for_steam(native, c.path, home), c.path);
    }
    // Without a known home nothing counts as under it.
    EXPECT_EQ(translate_flatpak_path(flatpak, "/elsewhere/lib", ""), "/elsewhere/lib");
    EXPECT_EQ(path_for_steam(std::nullopt, "/data/x"), "/data/x");
}

TEST(SteamLibraries, OwnLibrariesThenOtherSteamsThatTheChosenOneCanSee) {
    Home h;
    h.make_steam(h.native);
    h.make_steam(h.flatpak);
    for (const char* lib : {"lib1", "lib2", "mnt/lib4"})
        h.make_steam(h.dir / lib);
    // The Flatpak's list names lib3, but it is expected in neither result, as it has no steamapps.
    fs::create_directories(h.dir / "lib3"); // no steamapps
    h.make_steam(h.home / "Games/lib5");
    // The native Steam in the newer form naming itself (written differently)
    // and lib1; the Flatpak one in the older form.
    write_file(h.native / "steamapps/libraryfolders.vdf",
               "\"libraryfolders\"\n{\n\"0\"\n{\n\"path\" \"" + h.native.string() +
                   "/\"\n}\n\"1\"\n{\n\"path\" \"" + (h.dir / "lib1").string() + "\"\n}\n}\n");
    write_file(h.flatpak / "steamapps/libraryfolders.vdf",
               "\"LibraryFolders\"\n{\n\"1\" \"" + (h.dir / "lib2").string() + "\"\n\"2\" \"" +
                   (h.dir / "lib1").string() + "\"\n\"3\" \"" + (h.dir / "lib3").string() +
                   "\"\n}\n");
    auto candidates = h.candidates();
    // Stops here if the number is wrong, as the indexes below rely on it: 0 is the native Steam, 1
    // the Flatpak.
    ASSERT_EQ(candidates.size(), 2u);

    auto from_native = steam_libraries(candidates[0], candidates, h.home);
    ASSERT_TRUE(from_native);
    // The root comes first and appears once, although the list names it again with an end slash.
    // lib1, which both Steams list, stays with the chosen one and isn't repeated among the others.
    EXPECT_EQ(from_native->own, (std::vector<fs::path>{h.native, h.dir / "lib1"}));
    EXPECT_EQ(from_native->others, (std::vector<fs::path>{h.flatpak, h.dir / "lib2"}));
    EXPECT_TRUE(from_native->unreadable.empty());

    // The Flatpak Steam sees only the /mnt-like folder its override allows:
    // the native Steam's libraries under the home and elsewhere are left out.
    write_file(h.dir / "system/var/lib/flatpak/overrides/global",
               "[Context]\nfilesystems=" + (h.dir / "mnt").string() + "\n");
    write_file(h.native / "steamapps/libraryfolders.vdf",
               "\"libraryfolders\"\n{\n\"1\" \"" + (h.dir / "mnt/lib4").string() + "\"\n\"2\" \"" +
                   (h.home / "Games/lib5").string() + "\"\n\"3\" \"" + (h.dir / "lib1").string() +
                   "\"\n}\n");
    write_file(h.flatpak / "steamapps/libraryfolders.vdf",
               "\"libraryfolders\"\n{\n\"1\" \"" + (h.home / "Games/lib6").string() + "\"\n}\n");
    // The new override reaches the Flatpak's extra_roots only through a new search. The library
    // lists are read by steam_libraries itself, so the broken list further down needs no new
    // candidates.
    candidates = h.candidates();
    auto from_flatpak = steam_libraries(candidates[1], candidates, h.home);
    ASSERT_TRUE(from_flatpak);
    // The Flatpak's list names home/Games/lib6, which inside the sandbox means the data folder's
    // Games/lib6. It is kept although no such folder was made. Of the native Steam's libraries
    // only mnt/lib4 lies under an allowed root.
    EXPECT_EQ(from_flatpak->own, (std::vector<fs::path>{h.flatpak, h.flatpak_data / "Games/lib6"}));
    EXPECT_EQ(from_flatpak->others, (std::vector<fs::path>{h.dir / "mnt/lib4"}));

    // Another Steam's unreadable list is reported and left out; the chosen
    // one's is the error.
    write_file(h.flatpak / "steamapps/libraryfolders.vdf", "\"libraryfolders\"\n{\n");
    auto with_broken_other = steam_libraries(candidates[0], candidates, h.home);
    ASSERT_TRUE(with_broken_other);
    ASSERT_EQ(with_broken_other->unreadable.size(), 1u);
    EXPECT_EQ(with_broken_other->unreadable[0].first, h.flatpak);
    auto broken = steam_libraries(candidates[1], candidates, h.home);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().kind, tarnik::mods::SteamFileError::Kind::Syntax);
}

TEST(SteamSearch, DayzFolderFromTheSettingOnlyWhenItHoldsTheGame) {
    Home h;
    h.make_steam(h.native);
    write_manifest(h.native / "steamapps", "DayZ", fs::file_time_type::clock::now());
    const fs::path from_library = h.native / "steamapps/common/DayZ";
    const fs::path setting = h.dir / "DayZ";
    fs::create_directories(setting);
    write_file(h.dir / "real.exe", "MZ");

    struct Case {
        const char* name;
        std::function<void()> make;
        fs::path expected;
    };
    const auto exe = setting / "DayZ_x64.exe";
    // The check follows links: a link to a file counts as the game, while a folder of that name or
    // a dangling link makes the search fall back to the library's DayZ folder.
    const std::vector<Case> cases = {
        {"a file", [&] { write_file(exe, "MZ"); }, setting},
        {"a link to a file", [&] { fs::create_symlink(h.dir / "real.exe", exe); }, setting},
        {"a folder", [&] { fs::create_directories(exe); }, from_library},
        {"a dangling link", [&] { fs::create_symlink(h.dir / "gone.exe", exe); }, from_library},
        {"missing", [] {}, from_library},
    };
    for (const auto& c : cases) {
        // Removes a link itself and not its target, so real.exe stays for its case. Without this,
        // making the next link would fail because the name is taken.
        fs::remove_all(exe);
        c.make();
        PathSettings settings;
        // The spaces around the path check that the setting is trimmed before use.
        settings.dayz = fs::path("  " + setting.string() + " ");
        auto found = run_to_end(find_steam_install(settings, h.roots()));
        ASSERT_TRUE(found) << c.name << ": " << found.error();
        EXPECT_EQ(found->dayz_dir, c.expected) << c.name;
        EXPECT_EQ(found->root, h.native);
        // There is no libraryfolders.vdf here, so the Steam's own root is its only library.
        EXPECT_EQ(found->libraries, std::vector<fs::path>{h.native});
    }
}

TEST(SteamSearch, FailuresAreTexts) {
    Home h;
    auto none = run_to_end(find_steam_install(PathSettings{}, h.roots()));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "no Steam folder found");

    h.make_steam(h.native);
    write_file(h.native / "steamapps/libraryfolders.vdf", "}");
    auto broken = run_to_end(find_steam_install(PathSettings{}, h.roots()));
    ASSERT_FALSE(broken);
    // The path can be compared as text because TempDir has already resolved its own folder. A
    // broken list of the chosen Steam fails the whole search.
    EXPECT_EQ(broken.error(), (h.native / "steamapps/libraryfolders.vdf").string() +
                                  " isn't readable: line 1: a '}' with no '{'");
}

TEST(SteamSearch, LibraryModsAreReadPerLibraryInOrder) {
    TempDir t;
    fs::create_directories(t / "a/steamapps/workshop/content/221100/111/addons");
    write_file(t / "a/steamapps/workshop/content/221100/111/addons/x.pbo", "pbo");
    write_file(t / "b/steamapps/workshop/appworkshop_221100.acf", "{");
    // One result for each folder, in the order given: `a` holds mod 111, `b` has an unclosed list,
    // and `c` doesn't exist. The error in `b` doesn't stop the reading of `c`, and a folder that
    // isn't there gives an empty set of mods, not an error.
    auto read = run_to_end(read_library_mods({t / "a", t / "b", t / "c"}));
    ASSERT_EQ(read.size(), 3u);
    ASSERT_TRUE(read[0]);
    EXPECT_EQ(read[0]->count(111), 1u);
    ASSERT_FALSE(read[1]);
    EXPECT_EQ(read[1].error().kind, tarnik::mods::SteamFileError::Kind::Syntax);
    ASSERT_TRUE(read[2]);
    EXPECT_TRUE(read[2]->empty());
}
