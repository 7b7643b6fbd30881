/*
 * Checks the end of a data folder move: deleting the old copy at a later start. The copy leaves a
 * list of what it found in the old folder, and a note beside the usual folder gives the new
 * location and, on an "old:" line, the folder to clean up. The clean-up deletes only when note,
 * list and the folder in use agree, then rewrites the note to the location alone; otherwise the
 * note stays as it was, so the next start meets it again. The guard against deleting protected
 * folders and the copy itself are tested separately at the end.
 */
#include "app/src/files/data_folder_move.hpp"
#include "log_capture.hpp"
#include "rt/src/path_guard.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

using namespace tarnik::app;
using tarnik::refuse_folder_deletion;
using tarnik::app::test::LogCapture;
using tarnik::app::test::read_file;
using tarnik::app::test::ScopedEnv;
using tarnik::app::test::TempDir;
using tarnik::app::test::write_file;
namespace fs = std::filesystem;

namespace {

class MovedData : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the temporary folder must come
    // first: HOME and all the paths below are built from it.
    TempDir t;
    ScopedEnv home{"HOME", (t / "home").string()};
    fs::path usual = t / "home/.local/share/tarnik";
    fs::path moved = t / "disk/tarnik";
    fs::path note = t / "home/.local/share/tarnik.location";
    void SetUp() override {
        write_file(usual / "client.db", "old copy");
        write_file(usual / "logs/x.log", "old log");
        // The database file is what makes the moved folder count as the one in use. Without it the
        // usual folder is in use, and the clean-up must leave that alone.
        write_file(moved / "client.db", "in use");
    }
    // The list a copy to `to` leaves, naming `entries` ("file x", "folder y").
    void list_in(const fs::path& folder, const fs::path& to, const std::string& entries) {
        // The first line is a fixed heading and the second the copy's destination; the entries
        // follow, one a line, with paths relative to the folder. The entries passed in bring their
        // own line ends.
        write_file(folder / std::string(moved_list_name),
                   "Tarnik's data, copied to:\n" + to.string() + "\n" + entries);
    }
};

} // namespace

TEST_F(MovedData, TheOldCopyIsDeletedAndTheNoteRewritten) {
    // The list names everything SetUp put into the usual folder, so nothing is left in it and the
    // folder itself can go too.
    list_in(usual, moved, "file client.db\nfolder logs\nfile logs/x.log\n");
    // The stray spaces and the carriage return check that the location is read trimmed. The second
    // old: line names the parent of the folder in use, which must not be touched.
    write_file(note, "  " + moved.string() + "  \r\nold:" + usual.string() +
                         "\nold:" + (t / "disk").string() + "\n");
    LogCapture log;
    finish_data_folder_move(usual);
    EXPECT_FALSE(fs::exists(usual));
    EXPECT_TRUE(fs::exists(moved / "client.db")) << "only the first old: line counts";
    EXPECT_EQ(read_file(note), moved.string() + "\n");
    EXPECT_TRUE(log.has("the old copy of the data folder is deleted old=" + usual.string()));

    // Already gone: counts as deleted.
    write_file(note, moved.string() + "\nold:" + (t / "gone").string() + "\n");
    finish_data_folder_move(usual);
    EXPECT_EQ(read_file(note), moved.string() + "\n");
}

// A note can name any folder: only what the copy's list in that folder
// names goes, and only when the list says the copy went to the folder in use.
TEST_F(MovedData, OnlyWhatTheCopysListNamesIsDeleted) {
    const auto documents = t / "home/Documents";
    write_file(documents / "thesis.odt", "mine");
    write_file(documents / "logs/x.log", "mine too");

    // No list at all: the user's folder stays whole, and the note too.
    write_file(note, moved.string() + "\nold:" + documents.string() + "\n");
    finish_data_folder_move(usual);
    EXPECT_TRUE(fs::exists(documents / "thesis.odt"));
    EXPECT_TRUE(fs::exists(documents / "logs/x.log"));
    EXPECT_NE(read_file(note).find("old:"), std::string::npos);

    // A list that names another copy, can't be read or names anything
    // outside its folder changes nothing.
    write_file(t / "outside/logs/x.log", "not below");
    const std::string heading = "Tarnik's data, copied to:\n";
    // Each of these lists also names thesis.odt, which does exist in the folder. That it survives
    // shows that a list is checked as a whole before the first deletion, so one bad entry spares
    // the good ones too.
    for (const std::string& bad :
         {heading + (t / "elsewhere").string() + "\nfile thesis.odt\n",
          std::string("not a list\nfile thesis.odt\n"),
          heading + moved.string() + "\nfile thesis.odt\nfile ../outside/logs/x.log\n",
          heading + moved.string() + "\nfile thesis.odt\nfile " +
              (t / "outside/logs/x.log").string() + "\n"}) {
        write_file(documents / std::string(moved_list_name), bad);
        finish_data_folder_move(usual);
        EXPECT_TRUE(fs::exists(documents / "thesis.odt")) << bad;
        EXPECT_TRUE(fs::exists(t / "outside/logs/x.log")) << bad;
    }

    // What the list names goes; the rest, and so the folder, stays.
    write_file(documents / "logs/y.log", "written after the copy");
    // y.log isn't listed, so logs isn't empty and stays, and with it the folder above. The move
    // still counts as finished: the list is removed and the note loses its old: line, so what
    // remains is not tried again.
    list_in(documents, moved, "folder logs\nfile logs/x.log\nfile thesis.odt\n");
    finish_data_folder_move(usual);
    EXPECT_FALSE(fs::exists(documents / "thesis.odt"));
    EXPECT_FALSE(fs::exists(documents / "logs/x.log"));
    EXPECT_TRUE(fs::exists(documents / "logs/y.log"));
    EXPECT_TRUE(fs::exists(t / "outside/logs/x.log"));
    EXPECT_FALSE(fs::exists(documents / std::string(moved_list_name)));
    EXPECT_EQ(read_file(note), moved.string() + "\n");
}

// The copy writes the list the clean-up needs: after a move, the next
// start's clean-up removes the old folder whole.
TEST_F(MovedData, ACopysListLetsItsCleanUpRemoveTheOldFolder) {
    write_file(usual / "client.db-wal", "wal");
    write_file(usual / "Profiles/a/b.txt", "b");
    // A line break in a name would split its entry in a list that is read line by line, so this
    // name shows that such names survive being written and read back.
    write_file(usual / "odd\nname%", "c");
    fs::create_directories(usual / "empty");
    // The copy starts without a destination folder, as SetUp's moved folder would otherwise
    // already hold a database.
    fs::remove_all(moved);
    std::atomic<std::uint64_t> copied{0};
    std::atomic<bool> cancel{false};
    // The three database names are left out of the copy, but the old folder must still vanish
    // whole below. The list therefore has to name the skipped client.db and client.db-wal as well
    // as the copied files.
    auto r = copy_data_folder_tree(usual, moved, {"client.db", "client.db-wal", "client.db-shm"},
                                   copied, cancel, nullptr);
    ASSERT_TRUE(r) << r.error();
    // The copy skipped the database, so it is put in place here; without it the usual folder would
    // still be the one in use and would not be deleted.
    write_file(moved / "client.db", "the database's own copy");
    write_file(note, moved.string() + "\nold:" + usual.string() + "\n");
    finish_data_folder_move(usual);
    EXPECT_FALSE(fs::exists(usual));
    EXPECT_EQ(read_file(moved / "odd\nname%"), "c");
    // The list belongs to the old folder only and must not turn up in the new one.
    EXPECT_FALSE(fs::exists(moved / std::string(moved_list_name)));
    EXPECT_EQ(read_file(note), moved.string() + "\n");
}

TEST_F(MovedData, NeverTheFolderInUseNorAnythingAboveIt) {
    struct Case {
        std::string note_text;
        fs::path must_stay;
    };
    // Each old: line names a folder that must be refused: the one in use in several spellings, one
    // above it, one below it, or a path that isn't absolute.
    const Case cases[] = {
        // The same folder, written with a trailing slash.
        {moved.string() + "\nold:" + moved.string() + "/\n", moved},
        // The moved folder lost its database: the usual one is in use.
        {(t / "empty").string() + "\nold:" + usual.string() + "\n", usual},
        // Folders above the one in use, HOME and the root.
        {moved.string() + "\nold:" + (t / "disk").string() + "\n", moved},
        {moved.string() + "\nold:" + (t / "home").string() + "\n", usual},
        {moved.string() + "\nold:/\n", moved},
        {moved.string() + "\nold:" + (moved / "logs").string() + "\n", moved},
        {moved.string() + "\nold:relative/dir\n", moved},
        {moved.string() + "\nold:" + (t / "disk/../disk/tarnik").string() + "\n", moved},
    };
    // This folder exists but holds no database, so a note that points to it doesn't make it the
    // folder in use.
    fs::create_directories(t / "empty");
    fs::create_directories(moved / "logs");
    for (const auto& c : cases) {
        write_file(note, c.note_text);
        finish_data_folder_move(usual);
        EXPECT_TRUE(fs::exists(c.must_stay / "client.db") || fs::exists(c.must_stay / "logs"))
            << c.note_text;
        // The note must come back unchanged to the byte, trailing slashes and ".." included, since
        // a refusal doesn't count as a finished clean-up.
        EXPECT_EQ(read_file(note), c.note_text) << "the note is kept for the next start";
    }
    EXPECT_TRUE(fs::exists(usual / "client.db"));
    EXPECT_TRUE(fs::exists(moved / "client.db"));
}

TEST(PathGuard, ProtectsTheRootHomeAndKeptFolders) {
    TempDir t;
    ScopedEnv home("HOME", (t / "home").string());
    fs::create_directories(t / "home/data");
    fs::create_directories(t / "real");
    fs::create_directory_symlink(t / "home", t / "link-to-home");
    EXPECT_TRUE(refuse_folder_deletion("/", {}, {}));
    EXPECT_TRUE(refuse_folder_deletion(t / "home/", {}, {}));
    // The temporary folder is neither the root nor HOME, but HOME lies in it and would be deleted
    // along with it.
    EXPECT_TRUE(refuse_folder_deletion(t.path(), {}, {}));
    // A folder in the second argument is protected itself; the next check shows that one in the
    // third also protects what lies below it.
    EXPECT_TRUE(refuse_folder_deletion(t / "home/data", {t / "home/data"}, {}));
    EXPECT_TRUE(refuse_folder_deletion(t / "home/data/x", {}, {t / "home/data"}));
    // The path passes through the link and comes back to HOME, so it is refused although its text
    // differs from HOME's.
    EXPECT_TRUE(refuse_folder_deletion(t / "link-to-home/../home", {}, {}));
    EXPECT_FALSE(refuse_folder_deletion(t / "link-to-home", {}, {}))
        << "a link is removed itself, not what it points to";
    EXPECT_FALSE(refuse_folder_deletion(t / "real", {t / "home/data"}, {t / "home/data"}));
}

TEST(DataFolderCopy, LeavesOutTheDatabaseAtTheTopOnlyAndCanBeCancelled) {
    TempDir t;
    write_file(t / "src/client.db", "db");
    write_file(t / "src/client.db-wal", "wal");
    // The names to leave out are given in lower case, so this file checks that they match whatever
    // the case.
    write_file(t / "src/CLIENT.DB-SHM", "shm");
    write_file(t / "src/Profiles/a.txt", "12345");
    write_file(t / "src/backups/client.db", "kept");
    // A link is neither copied nor followed, so nothing from outside the source gets into the
    // copy.
    fs::create_symlink("/etc/passwd", t / "src/link");
    std::atomic<std::uint64_t> copied{0};
    std::atomic<bool> cancel{false};
    std::uint64_t last_total = 0;
    auto r = copy_data_folder_tree(t / "src", t / "dst",
                                   {"client.db", "client.db-wal", "client.db-shm"}, copied, cancel,
                                   [&](std::uint64_t total, std::uint64_t) { last_total = total; });
    ASSERT_TRUE(r) << r.error();
    EXPECT_FALSE(fs::exists(t / "dst/client.db"));
    EXPECT_FALSE(fs::exists(t / "dst/client.db-wal"));
    EXPECT_FALSE(fs::exists(t / "dst/CLIENT.DB-SHM"));
    EXPECT_FALSE(fs::exists(t / "dst/link"));
    EXPECT_EQ(read_file(t / "dst/backups/client.db"), "kept");
    // Only copied files count: 5 bytes of a.txt and 4 of backups/client.db make 9. The total
    // reported to the callback leaves out the skipped files as well, so progress can reach it.
    EXPECT_EQ(copied.load(), 9u);
    EXPECT_EQ(last_total, 9u);
    // The flag is set before the copy starts, so the call has to fail with "cancelled" instead of
    // finishing. It also runs without a progress callback.
    cancel = true;
    auto c = copy_data_folder_tree(t / "src", t / "dst2", {}, copied, cancel, nullptr);
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error(), "cancelled");
}
