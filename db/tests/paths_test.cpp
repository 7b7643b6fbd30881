// The data folders on a real home folder: the XDG rules, the location note,
// adopting the test builds' folder, making the folders, and the Windows path
// helpers of the takeover.

#include "db/src/paths.hpp"
#include "db/tests/log_capture.hpp"
#include "db/tests/support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace tarnik::db::test {
namespace {

namespace fs = std::filesystem;

// Checks how the data, state, cache and takeover folders follow from the environment, and how a
// start then settles on a data folder. The XDG variables or the home defaults come first, then a
// location note beside the usual data folder. If that folder has neither a database nor a note,
// the test builds' folder is adopted, which writes such a note for the next start. Making the
// folders is a separate call. The variables belong to the whole process, so the fixture points
// HOME at a temporary folder and restores everything afterwards.
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"};

// Each test sets the variables it needs; the others are unset. The process's
// own values come back at the end.
class Paths : public ::testing::Test {
protected:
    Paths() {
        for (const char* name : kVariables) {
            // The value is copied before unsetenv, which may invalidate the pointer that getenv
            // returned. A variable that wasn't set gets no entry.
            if (const char* v = std::getenv(name))
                saved_[name] = v;
            ::unsetenv(name);
        }
        set("HOME", home.path().string());
    }
    ~Paths() override {
        for (const char* name : kVariables) {
            // No entry means the variable was unset at the start, so it is removed again instead
            // of being left empty.
            auto it = saved_.find(name);
            if (it == saved_.end())
                ::unsetenv(name);
            else
                ::setenv(name, it->second.c_str(), 1);
        }
    }
    // An absent value unsets the variable, while an empty string sets it to empty. The tests need
    // both cases.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    TempDir home;

private:
    std::map<std::string, std::string> saved_;
};

// Makes the parent folders first and replaces any earlier content, so a test can write to a path
// that doesn't exist yet.
void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A data folder in use: one that holds client.db.
void make_database(const fs::path& folder) {
    // An empty file is enough, because these tests depend only on client.db being there.
    write_file(folder / "client.db", "");
}

// The paths expected when no XDG variable applies. The takeover folder lies inside the cache
// folder, so it moves along with it.
DataPaths usual_of(const fs::path& home) {
    return {home / ".local/share/tarnik", home / ".local/state/tarnik", home / ".cache/tarnik",
            home / ".cache/tarnik/takeover"};
}

// Runs the whole choice to its end before returning, so a search may refer to the caller's locals.
// A failure is recorded and yields empty StartPaths.
StartPaths choose(FindPreviousDatabase find = {}) {
    auto r = run(choose_data_folder(std::move(find)));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(r).value() : StartPaths{};
}

TEST_F(Paths, FollowTheXdgVariablesOnlyWhenTheyAreAbsolute) {
    const fs::path h = home.path();
    struct Case {
        std::optional<std::string> data, state, cache;
        DataPaths expected;
    };
    // Unset, empty and relative values all give the home default, and each variable counts on its
    // own. With only the cache set to "/c", the cache becomes "/c/tarnik" and the takeover folder
    // "/c/tarnik/takeover", while data and state stay under home.
    const Case cases[] = {
        {{}, {}, {}, usual_of(h)},
        {"", "", "", usual_of(h)},
        {"relative/data", "state", "./cache", usual_of(h)},
        {"/x/data",
         "/x/state",
         {},
         {"/x/data/tarnik", "/x/state/tarnik", h / ".cache/tarnik", h / ".cache/tarnik/takeover"}},
        {{},
         {},
         "/c",
         {h / ".local/share/tarnik", h / ".local/state/tarnik", "/c/tarnik", "/c/tarnik/takeover"}},
    };
    for (const auto& c : cases) {
        set("XDG_DATA_HOME", c.data);
        set("XDG_STATE_HOME", c.state);
        set("XDG_CACHE_HOME", c.cache);
        auto r = resolve_data_paths();
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(*r, c.expected) << c.data.value_or("unset");
        EXPECT_EQ(r->database(), c.expected.data / "client.db");
    }
}

TEST_F(Paths, NeedAnAbsoluteHome) {
    // The three unusable forms: unset, empty and relative. There is no other folder to fall back
    // on, so both calls must fail.
    const std::optional<std::string> values[] = {std::nullopt, "", "home/me"};
    for (const auto& value : values) {
        set("HOME", value);
        auto r = resolve_data_paths();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().display(), "refused: HOME is not set to an absolute path");
        auto chosen = run(choose_data_folder({}));
        ASSERT_FALSE(chosen.ok());
        // Choosing the folder passes the same failure on as plain text, where resolving gives a
        // DbError.
        EXPECT_EQ(chosen.error(), "refused: HOME is not set to an absolute path");
    }
}

TEST(LocationNotePath, IsTheFolderNameWithLocationAppended) {
    // The note lies beside the folder, not in it. A trailing slash is therefore dropped before the
    // ending is added, and a path without a folder name leaves just ".location".
    const std::pair<fs::path, fs::path> cases[] = {
        {"/a/b/tarnik", "/a/b/tarnik.location"},
        {"/a/b/tarnik/", "/a/b/tarnik.location"},
        {"/", "/.location"},
        {"", ".location"},
    };
    for (const auto& [data, note] : cases)
        EXPECT_EQ(data_location_note_path(data), note) << data;
}

TEST_F(Paths, TheLocationNoteMovesOnlyTheDataFolder) {
    const auto usual = usual_of(home.path());
    const auto moved = home / "elsewhere/tarnik";
    // The target needs a database, since a note that names a folder without one is ignored.
    make_database(moved);
    const auto note = data_location_note_path(usual.data);

    struct Case {
        const char* name;
        std::optional<std::string> note; // absent: no note
        bool moves;
    };
    // Only the first line counts, with white space trimmed at both ends. If it is blank, the path
    // on the second line isn't looked at. Bytes that aren't text count as no folder.
    const Case cases[] = {
        {"no note", {}, false},
        {"a note with the folder", moved.string() + "\n", true},
        {"surrounding white space and more lines", "  \t" + moved.string() + "  \r\nignored\n",
         true},
        {"an empty note", "", false},
        {"a first line of white space", "   \n" + moved.string() + "\n", false},
        {"a note that is not text", std::string("\xff\xfe/x\n", 5), false},
    };
    for (const auto& c : cases) {
        // Removes the note of the case before, so that "no note" cases really start without one.
        fs::remove(note);
        if (c.note)
            write_file(note, *c.note);
        auto p = apply_location_note(data_paths_clone(usual));
        DataPaths expected = usual;
        if (c.moves)
            expected.data = moved;
        EXPECT_EQ(p, expected) << c.name;
    }
}

TEST_F(Paths, ANoteNamingAFolderWithoutADatabaseIsIgnoredWithAWarning) {
    const auto usual = usual_of(home.path());
    const auto empty = home / "empty";
    // The folder exists but holds no client.db. Following the note would start an empty store in
    // place of the user's data.
    fs::create_directories(empty);
    write_file(data_location_note_path(usual.data), empty.string() + "\n");
    LogCapture logs;
    EXPECT_EQ(apply_location_note(usual), usual);
    EXPECT_EQ(logs.messages("tarnik::paths", "warning"),
              (std::vector<std::string>{"the moved data folder has no database; using the "
                                        "usual one folder=" +
                                        empty.string()}));
}

TEST_F(Paths, AStartAdoptsTheTestBuildsFolderWhenTheUsualOneIsUnused) {
    const auto usual = usual_of(home.path());
    const auto test_data = home / ".local/share/tarnik-4-test";
    make_database(test_data);

    auto chosen = choose();
    ASSERT_TRUE(chosen.adopted.has_value());
    EXPECT_EQ(*chosen.adopted, test_data);
    DataPaths expected = usual;
    expected.data = test_data;
    EXPECT_EQ(chosen.paths, expected);
    // The adoption is kept as a note beside the usual folder, in the same form that
    // apply_location_note reads.
    EXPECT_EQ(read_file(data_location_note_path(usual.data)), test_data.string() + "\n");

    // The next start follows the note and adopts nothing more.
    auto again = choose();
    // The paths are the same as before, but they now come from the note, so no new adoption is
    // reported.
    EXPECT_FALSE(again.adopted);
    EXPECT_EQ(again.paths, expected);
}

TEST_F(Paths, AStartAdoptsNothingWhenTheUsualFolderIsInUse) {
    const auto usual = usual_of(home.path());
    make_database(home / ".local/share/tarnik-4-test");
    const auto note = data_location_note_path(usual.data);

    // A database in the usual folder is enough to rule out adoption, although the test folder has
    // one as well.
    make_database(usual.data);
    auto with_database = choose();
    EXPECT_FALSE(with_database.adopted);
    EXPECT_EQ(with_database.paths, usual);
    EXPECT_FALSE(fs::exists(note));

    // With the database gone, only the note can still prevent adoption. It names no folder, yet
    // its being there is enough, and it must not be overwritten.
    fs::remove(usual.data / "client.db");
    write_file(note, "\n");
    auto with_note = choose();
    EXPECT_FALSE(with_note.adopted);
    EXPECT_EQ(with_note.paths, usual);
    EXPECT_EQ(read_file(note), "\n");
}

TEST_F(Paths, AdoptionFollowsAMovedTestFolder) {
    const auto moved = home / "games/tarnik-test-data";
    make_database(moved);
    // The test folder's own note points elsewhere, and the folder itself holds no database. The
    // adoption has to follow that note and report the place where the database really is.
    write_file(home / ".local/share/tarnik-4-test.location", moved.string() + "\n");
    auto chosen = choose();
    ASSERT_TRUE(chosen.adopted.has_value());
    EXPECT_EQ(*chosen.adopted, moved);
    EXPECT_EQ(chosen.paths.data, moved);
}

TEST_F(Paths, AFailedAdoptionLeavesEverythingAsItWas) {
    // A folder where the note would go: no note, yet none can be written.
    const auto usual = usual_of(home.path());
    make_database(home / ".local/share/tarnik-4-test");
    const auto note = data_location_note_path(usual.data);
    fs::create_directories(note);

    auto chosen = choose();
    EXPECT_FALSE(chosen.adopted);
    EXPECT_EQ(chosen.paths, usual);
    EXPECT_TRUE(fs::is_directory(note));
    // Lists the whole parent folder, so a temporary file left over from the failed write would
    // show up.
    std::vector<fs::path> beside;
    for (const auto& e : fs::directory_iterator(note.parent_path()))
        beside.push_back(e.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<fs::path>{"tarnik-4-test", "tarnik.location"}));
}

TEST_F(Paths, ThePreviousVersionsDatabaseIsWhatTheSearchFound) {
    const PreviousDatabase found{home / ".wine/drive_c/tarnik3.db"};
    fs::path asked;
    auto chosen = choose(
        [&](const fs::path& h) -> tarnik::Result<std::optional<PreviousDatabase>, std::string> {
            // Records the argument, to check that the search is given the home folder.
            asked = h;
            return std::optional<PreviousDatabase>(found);
        });
    EXPECT_EQ(asked, home.path());
    EXPECT_EQ(chosen.previous, found);

    using Answer = tarnik::Result<std::optional<PreviousDatabase>, std::string>;
    // Three ways to end without a previous database: nothing found, an error and an exception.
    // None of them may stop the start, and choose itself checks that the choice still succeeds.
    const std::function<Answer(const fs::path&)> nothing[] = {
        [](const fs::path&) -> Answer { return std::optional<PreviousDatabase>(); },
        [](const fs::path&) -> Answer { return err(std::string("unreadable")); },
        [](const fs::path&) -> Answer { throw std::runtime_error("a defect"); },
    };
    for (const auto& find : nothing)
        EXPECT_FALSE(choose(find).previous);
}

TEST_F(Paths, CreatingTheFoldersMakesDataStateAndCache) {
    const auto usual = usual_of(home.path());
    for (int round = 0; round < 2; ++round) { // the second finds them there
        auto r = run(create_data_folder(usual));
        ASSERT_TRUE(r.ok()) << r.error().display();
        EXPECT_TRUE(fs::is_directory(usual.data));
        EXPECT_TRUE(fs::is_directory(usual.state));
        EXPECT_TRUE(fs::is_directory(usual.cache));
        // The takeover folder isn't made here, although its parent, the cache folder, is.
        EXPECT_FALSE(fs::exists(usual.takeover));
    }
}

TEST_F(Paths, CreatingTheFoldersStopsAtTheFirstFailure) {
    DataPaths paths = usual_of(home.path());
    write_file(home / "file", "");
    // A plain file stands where a parent folder is needed, so making the data folder fails with
    // "Not a directory".
    paths.data = home / "file/tarnik";
    auto r = run(create_data_folder(paths));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, DbError::Kind::Io);
    EXPECT_EQ(r.error().display(),
              "creating the data folder (" + paths.data.string() + "): Not a directory");
    // The data folder is made first, so after its failure the other two must not have been
    // started.
    EXPECT_FALSE(fs::exists(paths.state));
    EXPECT_FALSE(fs::exists(paths.cache));
}

TEST(WindowsPaths, StripAPrefixOnlyAtAPathBoundary) {
    struct Case {
        std::string_view text, prefix;
        std::optional<std::string_view> rest;
    };
    // Case is ignored in the comparison, and the rest keeps its own spelling and leading
    // backslash. A full match gives an empty rest, which is different from no match. "bobby"
    // begins with "bob", but the prefix ends in the middle of a name, so it is refused.
    const Case cases[] = {
        {R"(C:\Users\bob\Documents)", R"(c:\users\BOB)", R"(\Documents)"},
        {R"(C:\Users\bob)", R"(C:\Users\bob)", ""},
        {R"(C:\Users\bobby\Documents)", R"(C:\Users\bob)", std::nullopt},
        {R"(C:\Users)", R"(C:\Users\bob)", std::nullopt},
        {R"(D:\Users\bob)", R"(C:\Users\bob)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strip_windows_prefix(c.text, c.prefix), c.rest) << c.text;
}

TEST(WindowsPaths, PushEachPieceOntoTheBaseWithoutLeavingIt) {
    // Both slashes separate pieces, and empty or "." pieces are dropped. In the fourth case a
    // piece taken as "/etc" would replace the base when joined, so the slash must go first. Any
    // ".." refuses the whole path, even "\a\..\b", which would end up inside the base.
    const std::pair<std::string_view, std::optional<fs::path>> cases[] = {
        {R"(\users\\a)", "/p/drive_c/users/a"},
        {R"(users\a\)", "/p/drive_c/users/a"},
        {"", "/p/drive_c"},
        {R"(\/etc\passwd)", "/p/drive_c/etc/passwd"},
        {R"(\.\a\.)", "/p/drive_c/a"},
        {R"(\a\..\b)", std::nullopt},
        {"..", std::nullopt},
    };
    for (const auto& [rest, expected] : cases)
        EXPECT_EQ(push_windows_components("/p/drive_c", rest), expected) << rest;
}

TEST(AbsolutePath, StartsWithASlash) {
    EXPECT_TRUE(is_absolute_path("/"));
    EXPECT_TRUE(is_absolute_path("/home/me"));
    EXPECT_FALSE(is_absolute_path(""));
    EXPECT_FALSE(is_absolute_path("home/me"));
    // The shell expands "~", not the file system, so such a path counts as relative.
    EXPECT_FALSE(is_absolute_path("~/x"));
}

} // namespace
} // namespace tarnik::db::test
