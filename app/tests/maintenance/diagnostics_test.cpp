// DayZ's crash reports, the support file's cleaning and archive, the old
// files and leftover Workshop folders a measurement lists, and the version
// rule and feed reading of the updates.

#include "app/src/crashreport/crash_report.hpp"
#include "app/src/maintenance/storage.hpp"
#include "app/src/support/support_archive.hpp"
#include "app/src/updates/feed.hpp"
#include "db/tests/support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace tarnik::app {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed when its statement ends. A set_mtime or a
// read right after it therefore sees the finished file.
void write(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Sets the access and modification times to a whole second, on a link itself rather than its
// target. Call it after write, which would move the time again. A failed ASSERT here marks the
// test failed but returns only from this helper.
void set_mtime(const fs::path& p, std::time_t secs) {
    const timespec times[2] = {{secs, 0}, {secs, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(CrashReport, FindingsOfText) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
        std::optional<std::string> mod;
    };
    // In the first case "x" is before the error and is dropped. The message loses its "SCRIPT
    // (E):" prefix, the Class and Function lines follow, then the first stack frame. "Stack
    // trace:" and "more" are left out. The mod is the first folder of a frame's path, and the
    // search for it goes on past the frame that is shown: in the second case the line kept is
    // DayZ's own script, while the mod comes from the next frame.
    const std::vector<Case> cases = {
        {"error with its location",
         "x\nSCRIPT    (E): NULL pointer to instance\nClass: 'A'\nFunction: 'B'\nStack trace:\n"
         "JM/CF/Scripts/3_Game/x.c:120    Fn\nmore\n",
         {"NULL pointer to instance", "Class: 'A'", "Function: 'B'",
          "JM/CF/Scripts/3_Game/x.c:120    Fn"},
         "JM"},
        {"DayZ's own script, then a mod's",
         "SCRIPT (E): boom\nscripts/4_World/x.c:1 f\nMyMod/scripts/4_World/y.c:2 g\n",
         {"boom", "scripts/4_World/x.c:1 f"},
         "MyMod"},
        {"backslashes",
         "SCRIPT (E): e\r\nMyMod\\scripts\\3_Game\\x.c:3 f\r\n",
         {"e", "MyMod\\scripts\\3_Game\\x.c:3 f"},
         "MyMod"},
        {"DZ is DayZ's",
         "SCRIPT (E): e\nDZ/gear/x.c:1 f\n",
         {"e", "DZ/gear/x.c:1 f"},
         std::nullopt},
        {"the last error counts",
         "SCRIPT (E): first\n\nSCRIPT (E): second\n",
         {"second"},
         std::nullopt},
        {"no error: the first three lines", "\n a \nb\n\nc\nd\n", {"a", "b", "c"}, std::nullopt},
        {"six lines at most",
         "SCRIPT (E): m\nClass: 1\nClass: 2\nClass: 3\nClass: 4\nClass: 5\nClass: 6\nClass: 7\n",
         {"m", "Class: 1", "Class: 2", "Class: 3", "Class: 4", "Class: 5"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto f = crash_findings_of_text(c.text);
        // ASSERT rather than EXPECT, because the next lines dereference the result.
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f->lines, c.lines) << c.name;
        EXPECT_EQ(f->mod_name, c.mod) << c.name;
    }
    // An error with no message and nothing after it gives no findings at all; its own bare line
    // isn't offered as one of the first three lines.
    EXPECT_FALSE(crash_findings_of_text("SCRIPT (E):   \n\n\n"));
}

TEST(CrashReport, PicksTheNewestOfEachKindAndFallsBack) {
    db::test::TempDir t;
    const auto p = t.path();
    // An error without a message, so this file is picked as the script log yet yields no findings.
    // That is what makes read_crash_report move on to the next report below.
    write(p / "SCRIPT_2024.LOG", "SCRIPT (E):\n\n");
    write(p / "X.RPT", "header line\nsecond\n");
    write(p / "CRASH.LOG", "c\n");
    // "script" has to start the name, so this one is no candidate, although it is written later
    // than SCRIPT_2024.LOG.
    write(p / "myscript.log", "SCRIPT (E): not a script log\n");
    write(p / "old.rpt", "old\n");
    // Time 100 lies before the 1000 passed to the search, and X.RPT is newer in any case.
    set_mtime(p / "old.rpt", 100);
    // The name would fit a script log and the target is a real report, but a link is passed over,
    // so SCRIPT_2024.LOG stays the pick.
    fs::create_symlink(p / "X.RPT", p / "script.log");
    const auto found = find_dayz_reports(p, timespec{1000, 0});
    ASSERT_EQ(found.size(), 3u);
    // The order is fixed: script log, then RPT, then crash log. read_crash_report's fallback from
    // the first to the second shows in the lines checked below.
    EXPECT_EQ(found[0].filename(), "SCRIPT_2024.LOG");
    EXPECT_EQ(found[1].filename(), "X.RPT");
    EXPECT_EQ(found[2].filename(), "CRASH.LOG");
    // The script log's error gives nothing, so the crash report speaks.
    const auto f = read_crash_report(p, timespec{1000, 0});
    EXPECT_EQ(f.lines, (std::vector<std::string>{"header line", "second"}));
    EXPECT_EQ(f.report->filename(), "X.RPT");
    // A folder that doesn't exist gives empty findings, not an error.
    EXPECT_EQ(read_crash_report(p / "missing", {0, 0}), CrashFindings{});
}

TEST(SupportFile, HidesPasswordsTokensAndSecrets) {
    // The short secret "7" shows that a secret is replaced only where it stands alone: "7 alone"
    // becomes "[hidden] alone", while the 7 in 2307 stays, so the port is still readable.
    const std::vector<std::string> secrets{"hunter22", "7"};
    const auto out = redact_support_text(
        "DayZ -connect=1.2.3.4 -PASSWORD=hunter22 -name=x\n"
        "Authorization: Bearer abc.def\nsaved hunter22 here; port 2307 and 7 alone\n",
        secrets);
    EXPECT_EQ(out.find("hunter22"), std::string::npos);
    EXPECT_EQ(out.find("abc.def"), std::string::npos);
    // The option matches in capitals too, and its value ends at the space, which leaves -name=x in
    // place.
    EXPECT_NE(out.find("-PASSWORD=[hidden] -name=x"), std::string::npos);
    EXPECT_NE(out.find("port 2307 and [hidden] alone"), std::string::npos);
}

TEST(SupportFile, ArchiveHoldsTheLogAndReportsCleaned) {
    db::test::TempDir t;
    write(t / "state/logs/tarnik-4.2025-03-01.log", "old");
    // Makes this log clearly the older of the two. Only the newest log goes in, which the count of
    // two entries further down depends on.
    set_mtime(t / "state/logs/tarnik-4.2025-03-01.log", 1000);
    write(t / "state/logs/tarnik-4.2025-03-02.log", "launch -password=sekrit1 ok\n");
    write(t / "profile/script_1.log", "SCRIPT (E): x -password=sekrit2\n");
    const auto target = t / "out/support.zip";
    fs::create_directories(target.parent_path());
    // The passwords in the two logs, sekrit1 and sekrit2, aren't in the list given here, so they
    // have to be hidden by the -password= rule.
    auto r = write_support_archive(t / "state", target, t / "profile", {"sekrit3"});
    ASSERT_TRUE(r) << r.error();
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // Only the owner may read or write the archive, whatever the umask of the process running the
    // test.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(target, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("sekrit"), std::string::npos);
    // A zip keeps its entry names as plain bytes in its headers, so a search of the raw file finds
    // them.
    EXPECT_NE(bytes.find("tarnik/tarnik-4.2025-03-02.log"), std::string::npos);
    EXPECT_NE(bytes.find("dayz/script_1.log"), std::string::npos);
    // Any reader takes it.
    const std::string check =
        "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
        "sys.exit(0 if z.testzip() is None and len(z.namelist())==2 else 1)\" " +
        target.string();
    // Needs python3 on the PATH. testzip reads each entry and checks its CRC, and the name count
    // must be two: one Tarnik log and one DayZ log.
    EXPECT_EQ(std::system(check.c_str()), 0);
    // Nothing to put in: the 22 bytes of an empty archive.
    ASSERT_TRUE(write_support_archive(t / "none", t / "out/empty.zip", std::nullopt, {}));
    EXPECT_EQ(fs::file_size(t / "out/empty.zip"), 22u);
}

TEST(Storage, OldFilesAreTheRootsAndItsFoldersOnly) {
    db::test::TempDir t;
    // A fixed time handed to list_old_files, so the ages below don't depend on the clock of the
    // machine.
    const std::time_t now = 10'000'000;
    const auto p = t.path();
    write(p / "a.log", "12345");
    set_mtime(p / "a.log", now - old_file_seconds); // exactly 30 days
    write(p / "young.log", "1");
    // One second short of the limit. With a.log exactly on it, the pair pins the comparison: an
    // age equal to the limit is old, anything less isn't.
    set_mtime(p / "young.log", now - old_file_seconds + 1);
    write(p / "sub/b.log", "12");
    set_mtime(p / "sub/b.log", now - 2 * old_file_seconds);
    write(p / "sub/deeper/c.log", "1");
    // Very old, but two folders below the root. The listing goes one folder deep, so it must not
    // appear.
    set_mtime(p / "sub/deeper/c.log", 1);
    fs::create_symlink(p / "a.log", p / "link.log");
    // If the folder link were followed, b.log would be listed a second time as linked/b.log.
    fs::create_directory_symlink(p / "sub", p / "linked");
    write(p / "future.log", "1");
    // The age is -100 seconds here. It must not count as old, as it would if it wrapped round to a
    // huge unsigned number.
    set_mtime(p / "future.log", now + 100);
    const auto files = list_old_files(p, old_file_seconds, timespec{now, 0});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, p / "a.log");
    EXPECT_EQ(files[0].size, 5u);
    EXPECT_EQ(files[1].path, p / "sub/b.log");
}

TEST(Storage, LeftoversAreUnlistedWorkshopFoldersWithTheBytesOfTheirFiles) {
    db::test::TempDir t;
    const auto p = t.path();
    const auto content = [&](const char* library) {
        return p / library / "steamapps/workshop/content/221100";
    };
    // Lists item 111 as installed, so its folder isn't a leftover. Library b gets no such file,
    // and its folders all count as unlisted.
    write(p / "a/steamapps/workshop/appworkshop_221100.acf",
          R"("AppWorkshop" { "WorkshopItemsInstalled" { "111" { "size" "4" } } })");
    write(content("a") / "111/listed.pbo", "1234");
    // Folders in two libraries, each of its own size, measured from the
    // content folder of each in turn.
    std::map<std::uint64_t, std::uint64_t> expected;
    // Even numbers go to library b and odd ones to a. Each folder holds i + 1 bytes plus the 2 of
    // meta.cpp, so folder 1000 in b measures 3 bytes and folder 1059 in a measures 62.
    for (int i = 0; i < 60; ++i) {
        const auto id = static_cast<std::uint64_t>(1000 + i);
        const auto folder = content(i % 2 ? "a" : "b") / std::to_string(id);
        write(folder / "addons/mod.pbo", std::string(static_cast<std::size_t>(i) + 1, 'x'));
        write(folder / "meta.cpp", "ab");
        expected[id] = static_cast<std::uint64_t>(i) + 3;
    }
    // Files deep down count; links, to files or folders, and a FIFO don't.
    write(content("a") / "222/addons/deep/deeper/mod.pbo", "12345");
    fs::create_symlink(content("a") / "111/listed.pbo", content("a") / "222/link.pbo");
    fs::create_directory_symlink(content("a") / "111", content("a") / "222/linked");
    ASSERT_EQ(::mkfifo((content("a") / "222/pipe").c_str(), 0600), 0);
    // Just the 5 bytes of the deep mod.pbo. Following link.pbo or the linked folder would add the
    // 4 bytes of listed.pbo.
    expected[222] = 5;
    // No Workshop folders: a link to one, a file, and names that aren't an
    // id as Steam writes it.
    fs::create_directory_symlink(content("a") / "222", content("a") / "333");
    write(content("a") / "444", "file");
    write(content("a") / "0555/mod.pbo", "x");
    write(content("a") / "+666/mod.pbo", "x");
    write(content("a") / "notes/mod.pbo", "x");

    auto store = db::test::open_service(p / "client.db");
    // "no library", the logs folder and the takeover folder are never created here, so the
    // measurement also has to cope with paths that don't exist.
    MeasureInput in{store, {p / "a", p / "b", p / "no library"}, p / "logs", p / "takeover", {}};
    const auto found = db::test::run(measure_storage(std::move(in), [](std::int32_t) {}));
    std::map<std::uint64_t, std::uint64_t> sizes;
    bool in_b = false;
    for (const auto& f : found.leftover_folders) {
        EXPECT_EQ(f.path, f.content / std::to_string(f.workshop_id));
        // Once a folder of b has been seen, in_b stays true and each later folder must be b's too.
        // A folder of a coming after one of b fails the next check.
        in_b = in_b || f.content == content("b");
        EXPECT_EQ(f.content, content(in_b ? "b" : "a")) << "in library order";
        sizes[f.workshop_id] = f.size;
    }
    // Comparing maps leaves the order within one library open; only the order of the libraries is
    // checked above.
    EXPECT_EQ(sizes, expected);
}

TEST(UpdateFeed, VersionRule) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Parts compare as numbers, so 10 beats 9, and an extra part wins even when it is zero: 4.0.0
    // is newer than 4.0. A suffix ranks below the same number without one, but two suffixes on the
    // same number are equal, so beta.3 doesn't replace beta.2. Text that isn't a version is never
    // newer, and a leading plus is accepted.
    const Case cases[] = {
        {"4.0.10", "4.0.9", true},
        {"4.1", "4.0.9", true},
        {"4.0.4.1", "4.0.4", true},
        {"4.0.4", "4.0.4-beta.3", true},
        {"4.0.4-beta.3", "4.0.4-beta.2", false},
        {"4.0.4-beta.2", "4.0.4-beta.3", false},
        {"4.0.5-beta.1", "4.0.4", true},
        {"x9", "4.0.4", false},
        {"4.0.0", "4.0", true},
        {"4.0", "4.0.0", false},
        {"4.0.4", "4.0.4", false},
        {"+4.1", "4.0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_newer_version(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST(UpdateFeed, NewestFullRelease) {
    EXPECT_FALSE(read_feed_newest("not json"));
    EXPECT_FALSE(read_feed_newest(R"({"Assets": {}, "assets": []})"));
    EXPECT_FALSE(read_feed_newest(R"({"ASSETS": [{"Type":"full","Version":"5"}]})"));
    // The entry with an empty version is skipped, and so is 9.0, because it is a delta. The first
    // 4.1 is taken; the second is equal, not newer, so the notes stay "first". 4.0.9 is lower.
    auto r = read_feed_newest(R"({"assets": [
        {"Type": "Full", "Version": ""},
        {"type": "delta", "version": "9.0"},
        {"Type": "FULL", "Version": "4.1", "NotesMarkdown": "first", "Url": "https://h/a", "Size": 10,
         "Sha256": "AB"},
        {"type": "full", "version": "4.1", "notesmarkdown": "second"},
        {"Type": "full", "Version": "4.0.9"}]})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->version, "4.1");
    EXPECT_EQ(r->notes, "first");
    EXPECT_EQ(r->size, 10u);
    // The hash is turned to lower case, "AB" to "ab", while the type matches in any case.
    EXPECT_EQ(r->sha256, "ab");
}

TEST(UpdateFeed, ErrorClasses) {
    using K = CheckOutcome::Kind;
    EXPECT_EQ(classify_check_error("Failed to CONNECT to host").kind, K::Unreachable);
    // Both "connect" and "404" occur in the text, and 404 decides.
    EXPECT_EQ(classify_check_error("connect: 404").kind, K::NoFeed);
    EXPECT_EQ(classify_check_error("Could not resolve host: x").kind, K::Unreachable);
    const auto other = classify_check_error("Bad Thing");
    EXPECT_EQ(other.kind, K::CheckError);
    // An error that fits no class keeps its text as it came, capitals included.
    EXPECT_EQ(other.error, "Bad Thing");
    // Unlike the error texts, the track name must match in case: "Beta" gives 0, "beta" gives 1.
    EXPECT_EQ(update_track_of("Beta"), 0);
    EXPECT_EQ(update_track_of("beta"), 1);
    EXPECT_EQ(update_channel_name(7), "test-linux");
}

} // namespace
} // namespace tarnik::app
