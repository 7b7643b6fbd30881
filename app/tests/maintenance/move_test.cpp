// Moving the data folder on a real store: the copy, its check, the note,
// the restart, and every way it stops with the old folder still in use.

#include "app/src/files/data_folder_move.hpp"
#include "app/src/maintenance/move.hpp"
#include "db/src/paths.hpp"
#include "db/src/settings.hpp"
#include "db/src/settings_save.hpp"
#include "db/tests/support.hpp"
#include "rt/src/text_file.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tarnik::app {
namespace {

namespace fs = std::filesystem;

struct MoveFixture : ::testing::Test {
    db::test::TempDir t;
    fs::path data = t / "data";
    db::DatabaseService db;
    int relaunches = 0;
    bool relaunch_fails = false;

    void SetUp() override {
        fs::create_directories(data / "backups/1/AAAAAAAA");
        std::ofstream(data / "backups/1/AAAAAAAA/mod.pbo") << std::string(5000, 'm');
        std::ofstream(data / "notes.txt") << "kept";
        fs::create_symlink("/etc", data / "a-link");
        db = db::test::open_service(data / "client.db");
        ASSERT_TRUE(db::test::run(
            db::save_setting(db, std::nullopt, db::setting::UpdateTrack{std::string("beta")})));
    }

    MoveInput input(const fs::path& place) {
        MoveInput in;
        in.db = db;
        in.paths = db::DataPaths{data, data, data, data / "takeover"};
        in.new_place = place;
        in.note = t / "usual.location";
        in.stop = std::make_shared<std::atomic<bool>>(false);
        in.relaunch = [this]() -> Result<void, std::string> {
            ++relaunches;
            if (relaunch_fails)
                return err(std::string("no program"));
            return {};
        };
        return in;
    }
};

TEST_F(MoveFixture, CopiesChecksWritesTheNoteAndRestarts) {
    const auto place = t / "elsewhere/tarnik";
    auto moved = db::test::run(run_move(input(place)));
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(relaunches, 1);
    EXPECT_TRUE(fs::exists(place / "backups/1/AAAAAAAA/mod.pbo"));
    EXPECT_TRUE(fs::exists(place / "notes.txt"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(place / "a-link")));
    EXPECT_FALSE(fs::exists(place / unfinished_copy_marker));
    EXPECT_EQ(read_utf8_file(t / "usual.location"),
              place.string() + "\nold:" + data.string() + "\n");
    // The copy is a whole store with every row.
    auto copy = db::test::open_service(place / "client.db");
    auto settings = db::test::run(db::load_settings(copy));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->app_setting.update_track, "beta");
    // The old folder's writes are refused from now on: they would be lost.
    EXPECT_FALSE(db::test::run(
        db::save_setting(db, std::nullopt, db::setting::UpdateTrack{std::string("test")})));
}

TEST_F(MoveFixture, RefusesPlacesInsideFullOrHoldingTheDataFolder) {
    fs::create_directories(t / "full");
    std::ofstream(t / "full/x") << "x";
    auto full = db::test::run(run_move(input(t / "full")));
    ASSERT_FALSE(full);
    EXPECT_NE(full.error().find("isn't empty"), std::string::npos);
    EXPECT_TRUE(fs::exists(t / "full/x"));
    EXPECT_TRUE(refuse_new_place(data / "sub", data));
    EXPECT_TRUE(refuse_new_place(t.path(), data));
    EXPECT_TRUE(refuse_new_place(data / ".." / "data", data));
    fs::create_symlink(data, t / "link-to-data");
    EXPECT_TRUE(refuse_new_place(t / "link-to-data/x", data));
    EXPECT_FALSE(refuse_new_place(t / "data2", data));
    EXPECT_EQ(new_place_for(t / "games", data), t / "games/data");
    EXPECT_EQ(new_place_for(t / "data", data), t / "data");
    EXPECT_EQ(relaunches, 0);
}

TEST_F(MoveFixture, AStopOrAFailedRestartLeavesTheOldFolderInUse) {
    auto stopped_in = input(t / "stopped");
    stopped_in.stop->store(true);
    auto stopped = db::test::run(run_move(std::move(stopped_in)));
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), "cancelled");
    EXPECT_FALSE(fs::exists(t / "stopped"));

    std::ofstream(t / "usual.location") << "before\n";
    relaunch_fails = true;
    auto failed = db::test::run(run_move(input(t / "failed")));
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("couldn't restart"), std::string::npos);
    EXPECT_EQ(read_utf8_file(t / "usual.location"), "before\n");
    EXPECT_FALSE(fs::exists(t / "failed"));
    // The writes go on in the folder in use.
    EXPECT_TRUE(db::test::run(
        db::save_setting(db, std::nullopt, db::setting::UpdateTrack{std::string("test")})));

    // An unfinished copy of an earlier try is cleared by the next.
    fs::create_directories(t / "again");
    std::ofstream(t / "again" / std::string(unfinished_copy_marker)) << data.string() << "\n";
    std::ofstream(t / "again/partial") << "x";
    relaunch_fails = false;
    auto again = db::test::run(run_move(input(t / "again")));
    ASSERT_TRUE(again) << again.error();
    EXPECT_FALSE(fs::exists(t / "again/partial"));
}

TEST(CopyCheck, EveryFileAndTheDatabaseMustBeThere) {
    db::test::TempDir t;
    fs::create_directories(t / "copy");
    std::ofstream(t / "copy/a") << "abc";
    CopiedFile a{"a", 3, {}};
    EXPECT_FALSE(check_copy(t / "copy", {a})); // the hash is wrong
}

} // namespace
} // namespace tarnik::app
