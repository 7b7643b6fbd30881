/*
 * Drives the reading of installed mods and the hashing scan through a service with two Steam
 * libraries and a database. A test changes a library on disk, reloads, and usually runs a scan,
 * then compares the published snapshot with the stored rows. Reload has to come before the scan,
 * since it brings the changes on disk into the service's state. The number of progress messages
 * tells how many mods were hashed.
 */
#include "mods/src/scan.hpp"
#include "mods/tests/support/service_fixture.hpp"

#include "db/src/mod_store.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::mods;
using namespace tarnik::mods::testing;
namespace fs = std::filesystem;

namespace {

// Takes what is queued without waiting. It is called after the scan has finished, so no further
// message is still to come.
std::vector<tarnik::ui::TaskView> drain(rt::Receiver<tarnik::ui::TaskView>& rx) {
    std::vector<tarnik::ui::TaskView> out;
    while (auto p = rx.try_receive())
        out.push_back(std::move(*p));
    return out;
}

} // namespace

class Scan : public ServiceTest {
protected:
    void SetUp() override { make_service({steam.root(), second.root()}); }
    void reload() { run(reload_installed_mods(*svc)); }
    // The scan runs to its end before the messages are read. With force set, mods whose stored
    // hash still fits are hashed too.
    std::vector<tarnik::ui::TaskView> hash(bool force = false, rt::CancelToken cancel = {}) {
        auto [tx, rx] = rt::channel<tarnik::ui::TaskView>();
        run(hash_installed_mods(*svc, std::move(tx), std::move(cancel), force));
        return drain(rx);
    }
};

TEST_F(Scan, AnUnreadableLibraryKeepsItsLastReading) {
    steam.install(1, 100);
    second.install(2, 100);
    reload();
    const auto read_at = snap()->installed_read_at;
    ASSERT_TRUE(read_at);
    EXPECT_EQ(snap()->counts.installed, 2u);
    EXPECT_FALSE(snap()->read_error);

    // The second library's manifest can't be read now.
    fs::remove(second.manifest());
    // A folder in the manifest's place makes reading fail whatever rights the test runs with,
    // which permission bits wouldn't do for root.
    fs::create_directories(second.manifest());
    steam.install(3, 100);
    // Time moves on, so an unchanged installed_read_at below proves that a partly failed reading
    // doesn't count as a new one.
    clock->advance(std::chrono::seconds(5));
    reload();
    // Mods 1 and 3 come from the readable library and mod 2 from the last good reading, which
    // makes 3.
    EXPECT_EQ(snap()->counts.installed, 3u);
    ASSERT_NE(row(2), nullptr);
    EXPECT_TRUE(row(2)->installed);
    ASSERT_TRUE(snap()->read_error);
    EXPECT_NE(snap()->read_error->find(second.manifest().string()), std::string::npos);
    EXPECT_EQ(snap()->installed_read_at, read_at);
}

TEST_F(Scan, MarkedModsStayHiddenUntilSteamListsThemSubscribed) {
    steam.install(5, 100, 2, "key", "1", std::nullopt);
    exec("INSERT INTO unsubscribed_mod (workshop_id) VALUES (5)");
    // The row was written straight to the database, so the service has to load it before the
    // reload can hide the mod.
    run(load_mods_state(*svc));
    reload();
    EXPECT_EQ(row(5), nullptr);
    EXPECT_EQ(count("SELECT count(*) FROM unsubscribed_mod"), 1);

    // Once the entry carries this last value, the reload shows the mod again and also deletes its
    // row, so the mark doesn't return later.
    steam.set_entry(5, {100, steam.entry(5).size, 77});
    reload();
    ASSERT_NE(row(5), nullptr);
    EXPECT_TRUE(row(5)->installed);
    EXPECT_EQ(count("SELECT count(*) FROM unsubscribed_mod"), 0);
}

TEST_F(Scan, HashesOnlyWhatNoLongerFits) {
    steam.install(1, 100, 3, "alpha");
    steam.install(2, 100, 2, "beta");
    reload();
    auto progress = hash();
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress.back().done, 2);
    EXPECT_EQ(progress.back().total, 2);
    // Each is the scan's task at work, which Cancel stops.
    EXPECT_EQ(progress[0].kind, tarnik::ui::TaskKind::ModScan);
    EXPECT_EQ(progress[0].phase, tarnik::ui::TaskPhase::Working);
    // The first of two mods done is 1 / 2 = 50 percent.
    EXPECT_EQ(progress[0].percent, 50);
    EXPECT_EQ(progress.back().percent, 100);
    EXPECT_TRUE(progress.back().cancellable);
    // Compared as a set, because the two jobs may finish in either order.
    EXPECT_EQ((std::set<std::string>{progress[0].name, progress[1].name}),
              (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(count("SELECT count(*) FROM mod_hash WHERE hash IS NOT NULL AND keys_read = 1"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM mod_pbo WHERE workshop_id = 1"), 3);
    ASSERT_TRUE(row(1)->hash);

    // Nothing changed: nothing hashed, nothing published.
    const auto publishes = snap()->publish;
    EXPECT_TRUE(hash().empty());
    EXPECT_EQ(snap()->publish, publishes);

    // A new version, and a record whose keys were never read, are hashed again.
    const auto old_hash = *row(1)->hash;
    steam.install(1, 200, 3, "alpha", "2");
    exec("UPDATE mod_hash SET keys_read = 0 WHERE workshop_id = 2");
    // The service is made anew so that it takes its records from the database, where keys_read was
    // just changed behind its back.
    svc = nullptr;
    make_service({steam.root(), second.root()});
    run(load_mods_state(*svc));
    reload();
    // Mod 1 counts for its new version and mod 2 for its unread keys. The forced scan after it
    // hashes both again although nothing has changed.
    EXPECT_EQ(hash().size(), 2u);
    EXPECT_NE(*row(1)->hash, old_hash);
    EXPECT_EQ(hash(true).size(), 2u);
}

TEST_F(Scan, AScanOfMoreModsThanSlotsShowsEveryHashAtItsEnd) {
    // More mods than hashing slots, so results queue while one is stored and
    // the scan holds some snapshots back; none may stay unsent at its end.
    for (std::uint64_t id = 1; id <= 9; ++id)
        (id % 2 ? steam : second).install(id, 100, 2, "key", std::to_string(id));
    reload();
    ASSERT_EQ(hash(true).size(), 9u);
    for (std::uint64_t id = 1; id <= 9; ++id) {
        ASSERT_NE(row(id), nullptr) << id;
        ASSERT_TRUE(row(id)->hash) << id;
        // Comparing snapshot and database id by id catches a result stored or shown under the
        // wrong mod, which a count would miss.
        EXPECT_EQ(*row(id)->hash,
                  count(fmt::format("SELECT hash FROM mod_hash WHERE workshop_id = {}", id)))
            << id;
    }
    EXPECT_EQ(snap()->counts.installed, 9u);
    // Stored together, each mod keeps its own two PBOs and their keys.
    EXPECT_EQ(count("SELECT count(*) FROM mod_pbo"), 18);
    EXPECT_EQ(count("SELECT count(DISTINCT workshop_id) FROM mod_pbo_key"), 9);
}

TEST_F(Scan, AMissingPboFolderHashesToNothingAndIsNotRetried) {
    steam.install(1, 100);
    fs::remove_all(steam.folder(1) / "addons");
    fs::create_directories(steam.folder(1) / "Data");
    reload();
    EXPECT_EQ(hash().size(), 1u);
    // The missing hash is stored as a row with NULL. That row is what lets the next scan tell a
    // mod already tried from a new one, and skip it.
    EXPECT_EQ(count("SELECT count(*) FROM mod_hash WHERE workshop_id = 1 AND hash IS NULL"), 1);
    EXPECT_TRUE(hash().empty());
    EXPECT_EQ(row(1)->hash, std::nullopt);
}

TEST_F(Scan, ACancelledScanStoresNothingMore) {
    steam.install(1, 100);
    reload();
    hash();
    const auto stored = count("SELECT computed_at FROM mod_hash WHERE workshop_id = 1");
    steam.install(2, 100);
    steam.install(3, 100);
    // Mod 1 gets a new version, so its stored hash no longer fits and it would be hashed along
    // with 2 and 3.
    steam.install(1, 300, 2, "key", "3");
    reload();
    // Every hashing slot is taken elsewhere, so the jobs wait when the
    // cancel comes.
    std::vector<rt::Permit> held;
    // The permits stay in the vector until the scan has ended, so no job can slip through and
    // store a result before the cancel.
    for (int i = 0; i < 4; ++i)
        held.push_back(svc->hashing.try_acquire());
    rt::CancelToken cancel;
    auto [tx, rx] = rt::channel<tarnik::ui::TaskView>();
    auto scan = boost::asio::co_spawn(runtime.make_strand(),
                                      hash_installed_mods(*svc, std::move(tx), cancel, false),
                                      boost::asio::use_future);
    cancel.cancel();
    // The permits are still held, so finishing at all proves that waiting jobs heed the cancel.
    // The time limit turns a stuck scan into a failure instead of a hang.
    ASSERT_EQ(scan.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    held.clear();
    // The one row is mod 1's old record. Its unchanged computed_at shows that the cancelled scan
    // neither replaced nor cleared it.
    EXPECT_EQ(count("SELECT count(*) FROM mod_hash"), 1);
    EXPECT_EQ(count("SELECT computed_at FROM mod_hash WHERE workshop_id = 1"), stored);
    EXPECT_EQ(row(2)->hash, std::nullopt);
}
