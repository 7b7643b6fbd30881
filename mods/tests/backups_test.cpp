/*
 * Checks which kept mod versions count as unused, and what automatic clean-up and delete-all then
 * take off the disk. The fixture writes rows straight into the mod_backup table and puts files
 * beside them, so a test calls load_mods_state afterwards to bring the service's in-memory index
 * in line. Outcomes are then compared across the folders, the table and that index. The last test
 * drives the periodic task with a clock moved by hand, so its planning can be checked to the
 * second.
 */
#include "mods/src/backups.hpp"
#include "mods/src/scan.hpp"
#include "mods/tests/support/service_fixture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarnik;
using namespace tarnik::mods;
using namespace tarnik::mods::testing;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t day = 86'400'000;

} // namespace

// Age runs from the last use when there is one, otherwise from creation, and must exceed the
// limit. With 7 days, entry 1 is a millisecond over and listed, while entry 2 at exactly 7 days
// stays. Entries 3 and 4 are equally old, but 3 was used 2 days ago and 4 was used 8 days ago, so
// only 4 is listed. Entry 5 is dated a day ahead and stays too.
TEST(UnusedBackups, TheLastUseDecides) {
    const std::int64_t now = 100 * day;
    const std::map<std::uint64_t, KeptVersion> backups = {
        {1, {1, "", now - 7 * day - 1, 0, std::nullopt}},
        {2, {1, "", now - 7 * day, 0, std::nullopt}},
        {3, {1, "", now - 30 * day, 0, now - 2 * day}},
        {4, {1, "", now - 30 * day, 0, now - 8 * day}},
        {5, {1, "", now + day, 0, std::nullopt}},
    };
    EXPECT_EQ(unused_backups(backups, now, 7), (std::vector<std::uint64_t>{1, 4}));
    EXPECT_EQ(unused_backups(backups, now, 40), (std::vector<std::uint64_t>{}));
}

class Backups : public ServiceTest {
protected:
    fs::path folder = data / "backups";

    void SetUp() override {
        make_service({steam.root()});
        write_file(home / "notes", "keep");
    }
    // A kept version recorded at `path`, made `age` ago.
    void keep(std::uint64_t id, std::uint32_t hash, const fs::path& path, std::int64_t age,
              bool make = true) {
        // Passing false records the row alone, for tests that put something else at the path, such
        // as a symlink.
        if (make)
            write_file(path / "addons/old.pbo", "old");
        exec(fmt::format("INSERT INTO mod_backup (workshop_id, mod_hash, backup_path, created_at, "
                         "is_active, size, move_operation) VALUES ({}, {}, '{}', {}, 0, 3, 0)",
                         id, hash, path.string(), clock->unix_ms() - age));
    }
    void settings(bool auto_clean) {
        svc->set_backup_settings(BackupSettings{folder, 7, true, auto_clean});
    }
};

// Of five records, 1, 4 and 5 go: each is over 7 days old and its path ends in the id and the
// eight-digit hash, even where 4 lies outside the configured folder. Record 2 is exactly at the
// limit, and record 3 is old enough but its path lacks that shape, so both rows stay.
TEST_F(Backups, AutoCleanRemovesOnlyRecordedKeptVersionsOfTheirShape) {
    keep(1, 0xA, folder / "1/0000000A", 7 * day + 1);
    keep(2, 0xB, folder / "2/0000000B", 7 * day);
    keep(3, 0xC, home, 30 * day, false); // a record pointing at the home folder
    keep(4, 0xD, t / "old-backups/4/0000000D", 30 * day);
    write_file(folder / "4/mine.txt", "not a backup");
    const fs::path outside = t / "outside";
    write_file(outside / "precious", "keep");
    fs::create_directories(folder / "5");
    ASSERT_EQ(::symlink(outside.c_str(), (folder / "5/0000000E").c_str()), 0);
    keep(5, 0xE, folder / "5/0000000E", 30 * day, false);
    run(load_mods_state(*svc));

    // With auto-clean off, the same overdue records must survive a run untouched.
    settings(false);
    run(auto_clean_backups(*svc));
    EXPECT_EQ(count("SELECT count(*) FROM mod_backup"), 5);

    settings(true);
    LogLines log;
    run(auto_clean_backups(*svc));
    EXPECT_FALSE(fs::exists(folder / "1"));
    EXPECT_TRUE(fs::exists(folder / "2/0000000B/addons/old.pbo"));
    EXPECT_TRUE(fs::is_regular_file(home / "notes"));
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_FALSE(fs::exists(t / "old-backups/4"));
    EXPECT_TRUE(fs::is_regular_file(folder / "4/mine.txt"));
    // symlink_status looks at the link itself; a plain exists follows it, and would also be false
    // for a link left behind with its target deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "5/0000000E")));
    EXPECT_TRUE(fs::is_regular_file(outside / "precious"));
    EXPECT_EQ(count("SELECT count(*) FROM mod_backup WHERE workshop_id IN (2, 3)"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM mod_backup"), 2);
    EXPECT_EQ(svc->state.index.backups.size(), 2u);
    EXPECT_TRUE(log.contains("auto-clean couldn't remove a backup: " + home.string() +
                             ": refused: it holds "));
    EXPECT_EQ(log.count("auto-clean removed a backup no launch used"), 3u);
}

// Deletion follows the records, not the folder's contents: a recorded version elsewhere goes,
// while an unrecorded file stays and keeps the shared folder alive.
TEST_F(Backups, DeletingAllLeavesWhatWasNeverRecorded) {
    folder = t / "shared";
    write_file(folder / "someone-elses.txt", "keep");
    keep(1, 0xA, folder / "1/0000000A", 0);
    keep(2, 0xB, t / "elsewhere/2/0000000B", 0);
    run(load_mods_state(*svc));
    std::vector<std::optional<std::uint64_t>> sizes;
    run(delete_all_backups(folder, svc,
                           [&](std::optional<std::uint64_t> n) { sizes.push_back(n); }));
    EXPECT_EQ(sizes, (std::vector<std::optional<std::uint64_t>>{0}));
    EXPECT_FALSE(fs::exists(folder / "1"));
    EXPECT_FALSE(fs::exists(t / "elsewhere/2"));
    EXPECT_TRUE(fs::is_regular_file(folder / "someone-elses.txt"));
    EXPECT_EQ(count("SELECT count(*) FROM mod_backup"), 0);
    EXPECT_TRUE(svc->state.index.backups.empty());

    // Nothing else in it: the folder goes too.
    fs::remove(folder / "someone-elses.txt");
    keep(3, 0xC, folder / "3/0000000C", 0);
    run(load_mods_state(*svc));
    run(delete_all_backups(folder, svc, {}));
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(Backups, ThePeriodicTaskFollowsTheManifestsAndTheInterval) {
    auto gated = std::make_shared<GatedClock>();
    // Replaces the service made in SetUp, because this test needs one that sleeps on the gated
    // clock.
    make_service({steam.root()}, gated);
    svc->set_backup_settings(BackupSettings{folder, 7, true, true});
    svc->set_check_interval(std::chrono::minutes(30));
    keep(9, 0x9, folder / "9/00000009", 0);
    run(load_mods_state(*svc));
    steam.install(1, 100);

    rt::CancelToken shutdown;
    auto [start_tx, start_rx] = rt::oneshot<Unit>();
    auto task = boost::asio::co_spawn(runtime.make_strand(),
                                      mods_autoclean_task(svc, std::move(start_rx), shutdown),
                                      boost::asio::use_future);
    start_tx.send(Unit{});
    // The first round reads the libraries, then waits 15 seconds.
    ASSERT_TRUE(gated->wait_for_sleeps(1));
    EXPECT_TRUE(row(1) && row(1)->installed);

    // A changed manifest is read at the next library check.
    steam.install(2, 100);
    gated->advance(std::chrono::seconds(15));
    // The sleep count is cumulative, so reaching the next number means the task has finished its
    // round and the results can be read.
    ASSERT_TRUE(gated->wait_for_sleeps(2));
    EXPECT_TRUE(row(2) && row(2)->installed);

    // An unchanged one is not.
    const auto publishes = snap()->publish;
    gated->advance(std::chrono::seconds(15));
    ASSERT_TRUE(gated->wait_for_sleeps(3));
    EXPECT_EQ(snap()->publish, publishes);

    // A shorter interval re-plans the next Workshop check and clean-up
    // from the last one: 5 minutes after the start, not 30.
    exec("UPDATE mod_backup SET created_at = 0");
    run(load_mods_state(*svc));
    svc->set_check_interval(std::chrono::minutes(5));
    // The new interval wakes the task without the clock moving, which adds a sleep. 30 seconds
    // have passed so far; 239 more make 269, still short of 300, and the last 31 reach exactly
    // 300.
    ASSERT_TRUE(gated->wait_for_sleeps(4));
    gated->advance(std::chrono::seconds(239));
    ASSERT_TRUE(gated->wait_for_sleeps(5));
    EXPECT_TRUE(fs::exists(folder / "9"));
    gated->advance(std::chrono::seconds(31));
    ASSERT_TRUE(gated->wait_for_sleeps(6));
    EXPECT_FALSE(fs::exists(folder / "9"));

    shutdown.cancel();
    EXPECT_EQ(task.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}
