// The mods service's tasks that run the Steam helper: updates and
// uninstalls, against the helper with the stand-in Steam library, the test
// playing Steam's part on disk.

#include "mods/src/link.hpp"
#include "mods/src/scan.hpp"
#include "mods/src/uninstall.hpp"
#include "mods/src/update.hpp"
#include "mods/tests/support/service_fixture.hpp"
#include "steam-op-client/testing/harness.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnik;
using namespace tarnik::mods;
using namespace tarnik::mods::testing;
namespace fs = std::filesystem;
namespace uo = tarnik::mods::uninstall_outcome;
using json = nlohmann::json;

// Builds the service on the fixture's database, one Steam library, the test clock and the helper
// client. Tests put mods on disk with steam.install, call load(), set the helper's scenario and
// then run a task; results are read from the service's rows, the database and the disk.
class HelperTasks : public ServiceTest {
protected:
    steam_op::testing::HelperFixture helper;

    void SetUp() override { make_with_helper(); }
    void make_with_helper() {
        ModsServiceSetup setup;
        setup.db = db;
        setup.libraries = {steam.root()};
        setup.data_folder = data;
        setup.clock = clock;
        setup.helper = helper.client;
        svc = std::make_shared<ModsService>(std::move(setup));
    }
    // Brings the service to a loaded state: saved state first, then the installed mods, then their
    // hashes. Hashing comes last because it works on what the reload found, and mods installed on
    // disk after this call aren't known yet.
    void load() {
        run(load_mods_state(*svc));
        run(reload_installed_mods(*svc));
        run(hash_installed_mods(*svc, std::nullopt, {}, false));
    }
};

TEST_F(HelperTasks, AnUpdateKeepsTheOldVersionDownloadsAndHashesAgain) {
    steam.install(1, 100, 2, "key", "old");
    // Steam's newest version is 200 and mod 1 was installed with 100, which makes it out of date.
    // Mod 2 is known here but not installed.
    exec("INSERT INTO workshop_item (workshop_id, found, title, time_updated, file_size, "
         "fetched_at) VALUES (1, 1, 'One', 200, 1, 1), (2, 1, 'Two', 200, 1, 1)");
    load();
    // Saved now because the row shows the new version's hash after the update, while the backup
    // folder is named after this one.
    const std::uint32_t old_hash = *row(1)->hash;
    ASSERT_EQ(row(1)->status, ui::ModStatus::OutOfDate);
    svc->set_backup_settings(BackupSettings{data / "backups", 7, true, false});
    // Files written now lie an hour back on the service's clock; one of mod
    // 1's was changed a second ago, so its folder is watched a while.
    clock->advance(std::chrono::hours(1));
    {
        // Cut to whole seconds, so the file is between one and two seconds old on the service's
        // clock.
        const auto recent = (clock->unix_ms() - 1000) / 1000;
        timespec times[2] = {{recent, 0}, {recent, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (steam.folder(1) / "addons/part1.pbo").c_str(), times, 0),
                  0);
    }

    // Steam's part: when the download has ended and its folder is being
    // watched, the new versions are on disk and in the manifest.
    clock->on_sleep([this] {
        // Clears the hook first, so the new versions are written at the first wait and not again
        // at later ones.
        clock->on_sleep({});
        steam.install(1, 200, 2, "key", "new");
        steam.install(2, 200, 1, "key", "new");
    });
    helper.scenario(
        {{"items",
          {{{"id", 1},
            {"subscribed", true},
            {"download", {{"total", 5000}, {"duration_ms", 300}, {"folder", steam.folder(1)}}}},
           {{"id", 2},
            {"download", {{"total", 3000}, {"duration_ms", 300}, {"folder", steam.folder(2)}}}}}}});
    auto [events_tx, events_rx] = rt::channel<DownloadEvent>();
    LogLines log;
    UpdateRequest request;
    request.ids = {1, 2};
    request.events = std::move(events_tx);
    auto result = run(update_mods(svc, std::move(request)), std::chrono::seconds(120));

    EXPECT_TRUE(std::holds_alternative<download_outcome::Installed>(result.at(1)));
    EXPECT_TRUE(std::holds_alternative<download_outcome::Installed>(result.at(2)));
    // Backups lie under the mod's id and then its hash as eight uppercase hex digits.
    const fs::path kept = data / fmt::format("backups/1/{:08X}", old_hash);
    EXPECT_TRUE(fs::is_regular_file(kept / "addons/part0.pbo"));
    // The bytes at offset 44 name the mod, the part and the version text given to install. Finding
    // "old" proves the copy was taken before the new files arrived.
    EXPECT_EQ(read_file(kept / "addons/part0.pbo").substr(44, 7), "1-0-old");
    EXPECT_EQ(count("SELECT count(*) FROM mod_backup WHERE workshop_id = 1"), 1);
    EXPECT_TRUE(log.contains(
        fmt::format("backed up the version an update replaces id=1 hash={:08X}", old_hash)));
    // No backup of a mod that wasn't installed.
    EXPECT_FALSE(fs::exists(data / "backups/2"));

    EXPECT_TRUE(svc->state.index.downloads.empty());
    ASSERT_NE(row(1), nullptr);
    // The manifest now says 200, as the database does, so neither mod is out of date any longer.
    EXPECT_EQ(row(1)->status, ui::ModStatus::Unused);
    EXPECT_NE(row(1)->hash, old_hash);
    ASSERT_TRUE(row(1)->backup);
    EXPECT_EQ(row(2)->status, ui::ModStatus::Unused);

    bool progressed = false;
    while (auto e = events_rx.try_receive())
        progressed = progressed || std::holds_alternative<download_event::Progress>(*e);
    EXPECT_TRUE(progressed);
}

// Covers an installed mod and one that isn't. Both are queued by the request, and a helper that
// can't run must leave neither a queue entry nor a row for mod 7.
TEST_F(HelperTasks, AFailedUpdateLeavesNothingQueued) {
    steam.install(1, 100);
    load();
    helper.remove_library();
    UpdateRequest request;
    request.ids = {1, 7};
    auto result = run(update_mods(svc, std::move(request)));
    EXPECT_TRUE(std::holds_alternative<download_outcome::Failed>(result.at(7)));
    EXPECT_TRUE(svc->state.index.downloads.empty());
    EXPECT_EQ(row(7), nullptr);
    EXPECT_EQ(snap()->counts.queued + snap()->counts.downloading, 0u);
}

// Five mods, one case each: 1 is removed by Steam during the wait, 2 is left behind and deleted by
// the task, 3 is refused by Steam, 4 lies outside the service's library, and 5 is a link whose
// target must survive.
TEST_F(HelperTasks, UninstallDeletesOnlyWhatSteamLeftOfItsOwnUnsubscriptions) {
    for (std::uint64_t id : {1, 2, 3, 4})
        steam.install(id, 100);
    // Mod 5's folder is a link to a folder elsewhere.
    const fs::path elsewhere = t / "elsewhere/5";
    write_file(elsewhere / "addons/x.pbo", std::string(64, 'x'));
    steam.install(5, 100);
    // The mod is installed first and its folder then swapped for a link, so the manifest still
    // lists it.
    fs::remove_all(steam.folder(5));
    ASSERT_EQ(::symlink(elsewhere.c_str(), steam.folder(5).c_str()), 0);
    load();
    // Mod 4 as found in another Steam's library.
    const fs::path other = t / "other/steamapps/workshop/content/221100/4";
    write_file(other / "addons/x.pbo", "x");
    {
        // The state is changed under the service's lock, and the block ends here so that the lock
        // is free before the uninstall runs.
        auto held = run(svc->lock.acquire());
        svc->state.index.installed.at(4).folder = other;
    }
    const fs::path game = t / "DayZ";
    fs::create_directories(game / "!Workshop");
    // One link to a mod that goes and one to a mod that stays, to show that the cleanup of
    // !Workshop tells them apart.
    ASSERT_EQ(::symlink(steam.folder(1).c_str(), (game / "!Workshop/@One").c_str()), 0);
    ASSERT_EQ(::symlink(steam.folder(3).c_str(), (game / "!Workshop/@Three").c_str()), 0);

    helper.scenario({{"items",
                      {{{"id", 1}, {"subscribed", true}},
                       {{"id", 2}, {"subscribed", true}},
                       {{"id", 3}, {"subscribed", true}, {"unsubscribe", {{"result", 15}}}},
                       {{"id", 4}, {"subscribed", true}},
                       {{"id", 5}, {"subscribed", true}}}}});
    // Steam removes mod 1's folder while the task waits; it leaves mod 2's.
    clock->on_sleep([this] { fs::remove_all(steam.folder(1)); });
    std::optional<UninstallFinished> finished;
    // The sink writes to a local by reference, so the task must have ended before `finished` is
    // read. std::get throws if a result of another type arrives.
    TaskResultSink sink = [&](ModsTaskResult r) {
        finished = std::get<UninstallFinished>(std::move(r));
        return true;
    };
    const auto before = clock->now();
    run(uninstall_mods_via_helper({1, 2, 3, 4, 5}, game, svc, sink), std::chrono::seconds(120));

    ASSERT_TRUE(finished);
    const auto& o = finished->outcomes;
    EXPECT_EQ(o.at(1), UninstallOutcome(uo::Unsubscribed{}));
    EXPECT_EQ(o.at(2), UninstallOutcome(uo::Unsubscribed{}));
    EXPECT_EQ(o.at(3), UninstallOutcome(uo::Failed{"Steam refused the unsubscribe: AccessDenied"}));
    // The unsubscribe itself wasn't refused here; the deletion was, because the folder isn't in
    // the service's library. The files stay, and 4 is missing from the recorded ids below.
    ASSERT_TRUE(std::holds_alternative<uo::FilesStayed>(o.at(4)));
    EXPECT_NE(std::get<uo::FilesStayed>(o.at(4)).message.find("refused"), std::string::npos);
    EXPECT_EQ(o.at(5), UninstallOutcome(uo::Unsubscribed{}));

    // Mod 2 waited the whole 20 seconds before it was deleted.
    EXPECT_GE(clock->now() - before, std::chrono::seconds(20));
    EXPECT_FALSE(fs::exists(steam.folder(2)));
    EXPECT_TRUE(fs::is_regular_file(steam.folder(3) / "addons/part0.pbo"));
    EXPECT_TRUE(fs::is_regular_file(other / "addons/x.pbo"));
    // Asks about the link itself. A plain exists() would follow it and say false for a dangling
    // link too.
    EXPECT_FALSE(fs::exists(fs::symlink_status(steam.folder(5))));
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "addons/x.pbo"));
    // The comparison is done in SQL, so count() returns 1 when the recorded ids are exactly 1, 2
    // and 5, and 0 otherwise. The inner query fixes the order in which they are joined.
    EXPECT_EQ(count("SELECT group_concat(workshop_id, ',') = '1,2,5' FROM "
                    "(SELECT workshop_id FROM unsubscribed_mod ORDER BY workshop_id)"),
              1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(game / "!Workshop/@One")));
    EXPECT_TRUE(is_mod_link(game / "!Workshop/@Three"));
    EXPECT_EQ(row(2), nullptr);
    EXPECT_TRUE(row(3) && row(3)->installed);
}

// No answer means nothing is known to be unsubscribed, so no folder is deleted and nothing is
// recorded. Mod 2 isn't installed and still gets an outcome, since each requested id must have
// one.
TEST_F(HelperTasks, AHelperWithoutAnAnswerFailsEveryMod) {
    steam.install(1, 100);
    load();
    helper.remove_library();
    std::optional<UninstallFinished> finished;
    TaskResultSink sink = [&](ModsTaskResult r) {
        finished = std::get<UninstallFinished>(std::move(r));
        return true;
    };
    run(uninstall_mods_via_helper({1, 2}, std::nullopt, svc, sink));
    ASSERT_TRUE(finished);
    for (std::uint64_t id : {1, 2})
        EXPECT_EQ(finished->outcomes.at(id),
                  UninstallOutcome(uo::Failed{"the Steam helper ended without an answer"}));
    EXPECT_TRUE(fs::exists(steam.folder(1)));
    EXPECT_EQ(count("SELECT count(*) FROM unsubscribed_mod"), 0);
}
