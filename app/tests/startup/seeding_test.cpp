// The demo seeding and the start-up task against real SQLite files.

#include "app/src/crashreport/crash_report.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/src/maintenance/storage.hpp"
#include "app/src/startup/seeding.hpp"
#include "app/src/startup/startup_task.hpp"
#include "app/src/startup/subsystems.hpp"
#include "app/tests/run_sync.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/discover_store.hpp"
#include "db/src/mod_store.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/service.hpp"
#include "db/src/session.hpp"
#include "db/src/settings.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <thread>

namespace tarnik::app {
namespace {

using test::run_sync;

// Opens the store and hands back the service itself. The check is an EXPECT because a gtest ASSERT
// can't stand in a function that returns a value.
db::DatabaseService open_store(const std::filesystem::path& file) {
    auto opened = run_sync(db::open_database_service(file, 1));
    EXPECT_TRUE(opened.ok());
    return std::move(opened).value();
}

TEST(Seeding, AddressesPortsAndMods) {
    // The index modulo 3 picks one of three networks, and the index divided by 3 picks the host,
    // counted from 1 to 254. Index 5 gives the third network and host 5 / 3 + 1 = 2. Index 761
    // gives host 254, the last place, so 762 addresses exist before index 762 starts again at the
    // first.
    EXPECT_EQ(seed_server_address(0), "192.0.2.1");
    EXPECT_EQ(seed_server_address(1), "198.51.100.1");
    EXPECT_EQ(seed_server_address(5), "203.0.113.2");
    EXPECT_EQ(seed_server_address(761), "203.0.113.254");
    EXPECT_EQ(seed_server_address(762), "192.0.2.1");
    // Ports change only when the addresses repeat: each full round of 762 servers adds 100, so
    // index 762 gets 2402 and 2403. Round 655 adds 65500, which no longer fits 16 bits, hence the
    // casts: 2302 + 65500 wraps to 2266. Index 499'872 is 656 rounds of 762, and there the offset
    // starts again at 0 instead of growing to 65600.
    EXPECT_EQ(seed_server_ports(761), (SeedPorts{2302, 2303}));
    EXPECT_EQ(seed_server_ports(762), (SeedPorts{2402, 2403}));
    EXPECT_EQ(seed_server_ports(499'871), (SeedPorts{static_cast<std::uint16_t>(2302 + 65500),
                                                     static_cast<std::uint16_t>(2303 + 65500)}));
    EXPECT_EQ(seed_server_ports(499'872), (SeedPorts{2302, 2303}));
    // The two arguments bound a half-open range of mod numbers: 3 to 3 is empty, and 1 to 3 gives
    // mods 1 and 2. A mod's workshop id is 1559212036 plus its number, so mod 2 ends in 038.
    EXPECT_TRUE(seed_mod_list(3, 3).empty());
    const auto mods = seed_mod_list(1, 3);
    ASSERT_EQ(mods.size(), 2u);
    EXPECT_EQ(mods[1], (app::OutcomeMod{1559212038, "Mod 2", 7}));
}

// The maintenance part: what the Maintenance screen measures and frees, and
// the crash it shows, once only.
TEST(Seeding, MaintenanceGetsStaleBackupsACrashAndAnOldLogOnce) {
    test::TempDir dir;
    const db::DataPaths paths{dir / "data", dir / "state", dir / "cache", dir / "cache/takeover"};
    // The start-up task creates the data folder in a real run. It doesn't run here, so the test
    // has to create the folder itself.
    std::filesystem::create_directories(paths.data);
    auto db = open_store(paths.database());
    run_sync(seed_demo_maintenance(db, paths));

    auto session = run_sync(db::load_last_session(db));
    // Two things are checked before the dereferences below: that the read succeeded, and that it
    // found a session at all.
    ASSERT_TRUE(session.ok() && *session);
    EXPECT_EQ((*session)->outcome, db::SessionOutcome::Crashed);
    ASSERT_TRUE((*session)->profile_path);
    // The session counts milliseconds while timespec wants seconds. The division rounds down, so
    // the moment passed on never lies after the real start: 5'999 ms becomes second 5.
    const timespec since{static_cast<time_t>((*session)->started_at / 1000), 0};
    const auto crash = read_crash_report(*(*session)->profile_path, since);
    EXPECT_EQ(crash.mod_name, "DemoVehicles");
    EXPECT_FALSE(crash.lines.empty());

    MeasureInput measure{db, {}, paths.state / "logs", paths.takeover, {}};
    const auto found = run_sync(measure_storage(measure, [](std::int32_t) {}));
    ASSERT_EQ(found.backups.size(), 3u);
    std::uint64_t listed = 0;
    for (const auto& b : found.backups) {
        EXPECT_TRUE(std::filesystem::is_directory(b.backup_path)) << b.backup_path;
        listed += b.size;
    }
    EXPECT_GT(listed, 2'000'000'000u); // sparse: it looks large and takes no room
    ASSERT_EQ(found.old_files.size(), 1u);
    EXPECT_EQ(found.old_files[0].path.filename(), "tarnik-demo-old.log");

    // Freeing works from the findings of the measurement above, with the same log and takeover
    // folders, so the two results can be compared.
    FreeInput free;
    free.db = db;
    free.findings = found;
    free.data_folder = paths.data;
    free.logs = paths.state / "logs";
    free.takeover = paths.takeover;
    const auto freed = run_sync(free_storage(free));
    // The old log is freed along with the backups, so the total may exceed the sum of the backup
    // sizes.
    EXPECT_GE(freed, listed);
    // A backup is both a row in the store and a folder on disk, and freeing has to remove the two
    // together. Each side is checked on its own.
    auto rows = run_sync(db::load_mod_backups(db));
    ASSERT_TRUE(rows.ok());
    EXPECT_TRUE(rows->empty());
    for (const auto& b : found.backups)
        EXPECT_FALSE(std::filesystem::exists(b.backup_path));

    // A later seeded start leaves freed space free.
    run_sync(seed_demo_maintenance(db, paths));
    // At this point neither the backup rows nor the folders exist any more. Their absence
    // therefore can't be what tells the seeding that it has yet to run; it must go by something
    // that outlives the freeing.
    EXPECT_TRUE(run_sync(db::load_mod_backups(db))->empty());
    EXPECT_FALSE(std::filesystem::exists(paths.state / "logs/tarnik-demo-old.log"));
}

TEST(Seeding, FillsOnlyAnEmptyStore) {
    test::TempDir dir;
    auto db = open_store(dir / "client.db");
    // 763 is the smallest count that goes past one round of addresses: the last server has index
    // 762, shares the first one's address and differs from it by its ports.
    run_sync(seed_demo_data(db, 763));
    auto saved = run_sync(db::load_saved_servers(db));
    ASSERT_TRUE(saved.ok());
    ASSERT_EQ(saved->size(), 763u);
    const auto& first = saved->front();
    EXPECT_EQ(first.address, "192.0.2.1");
    EXPECT_EQ(first.name, "Raid Raid 0");
    const auto& last = saved->back();
    EXPECT_EQ(last.address, "192.0.2.1");
    EXPECT_EQ(last.game_port, 2402);
    EXPECT_EQ(last.query_port, 2403);
    // Three were played lately, newest first; the rest never.
    EXPECT_TRUE((*saved)[0].last_played_at && (*saved)[1].last_played_at &&
                (*saved)[2].last_played_at);
    EXPECT_GT(*(*saved)[0].last_played_at, *(*saved)[1].last_played_at);
    EXPECT_FALSE((*saved)[3].last_played_at);
    auto mods = run_sync(db::load_server_mod_lists(db));
    ASSERT_TRUE(mods.ok());
    // Ids are taken to be consecutive from the first server's, so the difference is the seeding
    // index. Index 3 has 3 mods and index 21 has 21 % 20 = 1.
    for (const auto& list : *mods) // one server in three has 0 to 19 mods
        EXPECT_EQ(list.mods.size(), static_cast<std::size_t>((list.server_id - first.id) % 20));
    auto settings = run_sync(db::load_settings(db));
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(settings->app_setting.first_setup_done, true);
    EXPECT_EQ(settings->app_setting.tour_done, true);

    // The demo directory: one listing on the first server's place, one
    // moved away from the second's, lists naming them.
    auto listings = run_sync(db::load_discover_listings(db));
    ASSERT_TRUE(listings.ok());
    ASSERT_EQ(listings->size(), 6u);
    EXPECT_EQ(listings->front().address, first.address);
    EXPECT_EQ(listings->front().game_port, first.game_port);
    EXPECT_EQ(listings->front().mods.front().workshop_id, 1559212036);
    auto addresses = run_sync(db::load_discover_addresses(db));
    ASSERT_TRUE(addresses.ok());
    // Listing 1002 still has the second server's address and port among its addresses, which ties
    // it to that saved server. The search makes no assumption about the order of the rows.
    EXPECT_TRUE(std::any_of(addresses->begin(), addresses->end(), [&](const auto& a) {
        return a.listing_id == 1002 && a.address == (*saved)[1].address &&
               a.game_port == (*saved)[1].game_port;
    }));
    EXPECT_EQ(run_sync(db::load_discover_lists(db))->size(), 2u);

    // A store that holds servers gets nothing more.
    run_sync(seed_demo_data(db, 10));
    // A different count neither tops the store up nor replaces what it holds.
    EXPECT_EQ(run_sync(db::load_saved_servers(db))->size(), 763u);
    EXPECT_EQ(run_sync(db::load_discover_listings(db))->size(), 6u);
}

// A seeding that stops half-way (here a trigger fails the sixth server, as
// a kill would stop it) leaves nothing, and the next one fills the store.
TEST(Seeding, AnInterruptedSeedingLeavesAStoreTheNextOneFills) {
    test::TempDir dir;
    auto db = open_store(dir / "client.db");
    // Wraps one SQL statement as a job for db.write. The closure owns its string because the job
    // runs after arrange has returned.
    auto arrange = [](std::string sql) {
        return [sql = std::move(sql)](db::Connection& c) -> db::DbResult<void> {
            c.exec(sql);
            return {};
        };
    };
    // The trigger counts the rows already there before each insert: the first five see 0 to 4 and
    // pass, the sixth sees 5 and is refused. In SQLite, RAISE(ABORT) undoes only the failing
    // statement, so an empty store afterwards shows that the five earlier rows shared one
    // transaction that was rolled back.
    ASSERT_TRUE(run_sync(db.write(arrange(
        "CREATE TRIGGER stop_seeding BEFORE INSERT ON server "
        "WHEN (SELECT count(*) FROM server) >= 5 BEGIN SELECT RAISE(ABORT, 'stopped'); END"))));
    run_sync(seed_demo_data(db, 10));
    EXPECT_TRUE(run_sync(db::load_saved_servers(db))->empty());

    // The trigger is part of the database's schema and stays until dropped. Left in place, it
    // would stop the second seeding at the sixth server too.
    ASSERT_TRUE(run_sync(db.write(arrange("DROP TRIGGER stop_seeding"))));
    run_sync(seed_demo_data(db, 10));
    EXPECT_EQ(run_sync(db::load_saved_servers(db))->size(), 10u);
}

// A count of zero is a real request: no server is added, yet the settings are still written.
TEST(Seeding, ZeroStillMarksTheSetupDone) {
    test::TempDir dir;
    auto db = open_store(dir / "client.db");
    run_sync(seed_demo_data(db, 0));
    EXPECT_TRUE(run_sync(db::load_saved_servers(db))->empty());
    EXPECT_EQ(run_sync(db::load_settings(db))->app_setting.tour_done, true);
}

TEST(Seeding, PassesMoveTheSilentServer) {
    // The ids start at 1000 so that an id can't be mistaken for a position. With 120 servers, the
    // silent ones, 50 places apart, show up several times in each pass.
    std::vector<std::int64_t> ids(120);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<std::int64_t>(i) + 1000;
    auto [tx, rx] = rt::channel<app::RefreshFeed>();
    rt::CancelToken token;
    // silent[pass] = positions without an answer
    std::vector<std::vector<std::size_t>> silent(2);
    std::vector<std::uint32_t> pings;
    boost::asio::io_context io;
    // The task gets its own copy of the sender, and the test's copy is dropped right after. The
    // channel then closes when the task ends; with a sender left over, receive() would wait for
    // ever and io.run() would not return.
    boost::asio::co_spawn(
        io,
        seed_task(ids, tx, token,
                  SeedTiming{std::chrono::milliseconds(1), std::chrono::milliseconds(0)}),
        boost::asio::detached);
    { auto dropped = std::move(tx); }
    // The coroutine reaches its captures through the lambda object, so the lambda is a named local
    // that lives until io.run() is over. Calling a temporary lambda here would leave the captures
    // dangling.
    auto consume = [&]() -> boost::asio::awaitable<void> {
        std::size_t pass = 0, position = 0;
        while (auto e = co_await rx.receive()) {
            // A pass whose wait ended just before the token was cancelled is
            // followed by one more pass: only the first two are looked at.
            if (pass >= 2)
                continue;
            // A pass arrives as one PassStarted, then one ServerRefreshed per server in the order
            // of the ids, then a closing event, which is what falls through to the last branch and
            // counts the pass.
            if (std::holds_alternative<app::PassStarted>(*e)) {
                EXPECT_EQ(std::get<app::PassStarted>(*e).server_ids, ids);
                position = 0;
            } else if (auto* r = std::get_if<app::ServerRefreshed>(&*e)) {
                EXPECT_EQ(r->outcome.server_id, ids[position]);
                if (!r->outcome.answer) {
                    EXPECT_EQ(r->outcome.status, app::RefreshStatus::NotResponding);
                    silent[pass].push_back(position);
                }
                // The time is read for silent servers as well: position 0 gives no answer in the
                // first pass and still carries 20 ms.
                if (pass == 0)
                    pings.push_back(*r->outcome.query_ms);
                ++position;
            } else if (++pass == 2) {
                // Cancelling doesn't end this loop. It keeps draining until the sender is gone,
                // and the check at its top keeps a third pass from indexing silent[2], which
                // doesn't exist.
                token.cancel();
            }
        }
    };
    boost::asio::co_spawn(io, consume(), boost::asio::detached);
    // Both coroutines run on this thread, so the vectors need no lock. The call returns once the
    // two have finished.
    io.run();
    // A server is silent when position plus pass is a multiple of 50, with passes counted from 0.
    // In pass 1 that moves the gaps one place down, to 49 and 99; the next would be 149, beyond
    // the 120 servers.
    EXPECT_EQ(silent[0], (std::vector<std::size_t>{0, 50, 100}));
    EXPECT_EQ(silent[1], (std::vector<std::size_t>{49, 99}));
    EXPECT_EQ(pings[0], 20u);
    EXPECT_EQ(pings[1], 27u);
}

TEST(StartupTask, HelpersOfTheSequence) {
    db::DataPaths paths{"/d", "/d", "/d", "/d/takeover"};
    // The second folder is the one beside the previous database, and it is given only when it
    // differs from the current one. The database's file name plays no part, and a doubled slash
    // doesn't make a folder a different one.
    EXPECT_EQ(profile_folders(paths, std::nullopt), (ProfileFolders{"/d/Profiles", std::nullopt}));
    EXPECT_EQ(profile_folders(paths, db::PreviousDatabase{"/old/tarnik.db"}),
              (ProfileFolders{"/d/Profiles", "/old/Profiles"}));
    EXPECT_EQ(profile_folders(paths, db::PreviousDatabase{"/d/x.db"}),
              (ProfileFolders{"/d/Profiles", std::nullopt}));
    EXPECT_EQ(profile_folders(paths, db::PreviousDatabase{"/d//x.db"}),
              (ProfileFolders{"/d/Profiles", std::nullopt}));

    EXPECT_EQ(mod_list_as_text({{123, "Name", std::nullopt}}), "123 Name\n");
    EXPECT_EQ(mod_list_as_text({}), "");

    // 30 seconds is both the lower bound and the value used when nothing is set. 31 is the first
    // whole number that passes through unchanged.
    EXPECT_EQ(refresh_interval_seconds(10), 30);
    EXPECT_EQ(refresh_interval_seconds(31), 31);
    EXPECT_EQ(refresh_interval_seconds(std::nullopt), 30);
    EXPECT_EQ(refresh_interval_seconds(-5), 30);
}

// The start-up task on a runtime of its own, as the program runs it, with
// the background tasks it starts there; they end on `stop`.
struct StartupRun {
    // Nothing here may reach Valve's servers.
    test::ScopedEnv web_api{"TARNIK_STEAM_WEB_API", "https://127.0.0.1:9"};
    // Declared after the environment override, so the variable is set before the runtime exists
    // and, as members are destroyed in reverse order, outlasts it.
    rt::Runtime runtime{2};
    rt::CancelToken stop;
    std::pair<rt::Sender<ListCommand>, rt::Receiver<ListCommand>> list = rt::channel<ListCommand>();

    // Runs the task on a strand of the runtime and blocks until it is finished, so its result is
    // already in the channel when the loop below looks without waiting. Returns nothing if neither
    // a ready nor a failed command is there.
    std::optional<ListCommand> start(const db::DataPaths& paths,
                                     std::optional<std::uint64_t> seed = std::nullopt,
                                     std::function<void(StartupInputs&)> adjust = {}) {
        StartupInputs in;
        in.runtime = &runtime;
        in.seed = seed;
        in.paths = paths;
        in.list = list.first;
        in.shutdown = stop;
        // Comes last, so a test can override anything set above.
        if (adjust)
            adjust(in);
        boost::asio::co_spawn(runtime.make_strand(), startup_task(std::move(in)),
                              boost::asio::use_future)
            .get();
        // The background tasks may already have sent theirs: the start-up's
        // own result is the one that ends its run.
        while (auto c = list.second.try_receive()) {
            if (command_as<cmd::StartupReady>(*c) || command_as<cmd::StartupFailed>(*c))
                return c;
            before.push_back(std::move(*c));
        }
        return std::nullopt;
    }
    // Commands that arrived ahead of the start-up's own result, in order of arrival. next() hands
    // these out before it reads the channel, so none is lost or out of turn.
    std::vector<ListCommand> before;

    // The next command a background task sends, waiting for it.
    std::optional<ListCommand> next() {
        if (!before.empty()) {
            auto c = std::move(before.front());
            before.erase(before.begin());
            return c;
        }
        for (int i = 0; i < 60'000; ++i) { // a safety net of about a minute
            if (auto c = list.second.try_receive())
                return c;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

    // Every background task ends on the token, and the database's threads
    // end before the runtime goes, as in the program: a job they finish late
    // wakes its caller through the runtime's strand.
    bool ends() {
        // Set first, so the destructor doesn't shut the run down a second time.
        ended = true;
        stop.cancel();
        { auto dropped = std::move(list.first); }
        const bool tasks_ended = runtime.shutdown(std::chrono::seconds(60));
        // The wait is the left operand on purpose: with tasks_ended first, a timeout there would
        // skip waiting for the database threads.
        return db::wait_for_database_threads(std::chrono::seconds(60)) && tasks_ended;
    }
    // Covers a test that a failed ASSERT leaves early, before it reaches its own call of ends().
    ~StartupRun() {
        if (!ended)
            (void)ends();
    }
    bool ended = false;
};

TEST(StartupTask, ReadsTheStoreIntoOneRecord) {
    test::TempDir dir;
    const db::DataPaths paths{dir / "data", dir / "data", dir / "data", dir / "data/takeover"};
    {
        // The three runs share one set of paths, so each run is ended before the next opens the
        // store. The first two must leave it without servers, or the seeding in the last would add
        // nothing.
        StartupRun run;
        // What the other services start from is published beside the
        // list's record.
        auto watches = std::make_unique<SharedWatches>();
        // The readers are cloned because they are used after the watches have been taken apart and
        // destroyed.
        auto services = watches->services_reader.clone();
        auto settings = watches->settings_reader.clone();
        auto account = watches->account_reader.clone();
        auto empty = run.start(paths, std::nullopt, [&](StartupInputs& in) {
            in.settings_watch = watches->settings;
            in.account_watch = watches->account;
            in.services_watch = std::move(watches->services);
        });
        ASSERT_TRUE(empty && command_as<cmd::StartupReady>(*empty));
        auto first = std::move(command_as<cmd::StartupReady>(*empty)->results);
        EXPECT_TRUE(first->rows.empty());
        EXPECT_TRUE(first->groups.empty());
        EXPECT_FALSE(first->active_account);
        ASSERT_TRUE(first->services);
        EXPECT_TRUE(services.has_changed());
        // The list's record and the watch refer to the same services, not to two sets built
        // separately.
        EXPECT_EQ(services.borrow(), first->services);
        EXPECT_EQ(first->services->folders.data, dir / "data");
        EXPECT_EQ(first->services->profiles.folder, dir / "data/Profiles");
        ASSERT_TRUE(settings.has_changed());
        EXPECT_EQ(settings.borrow()->reads, 1u);
        EXPECT_TRUE(account.has_changed()) << "written even without an account";
        EXPECT_FALSE(account.borrow());
        // The watches hold the store's handle as long as they stand.
        watches.reset();
        { auto gone = std::move(services); }
        EXPECT_EQ(first->profiles_folders.folder, dir / "data/Profiles");
        EXPECT_TRUE(first->refresher_sender) << "the saved servers are refreshed";
        EXPECT_TRUE(first->ping_sender);
        // Adding and joining by address query through the configured Web API.
        ASSERT_TRUE(first->queries) << "lookups by address would end at once";
        EXPECT_EQ(first->queries->steam_web_api, "https://127.0.0.1:9");
        // The record refers to the services, and through them to the store's handle. It is let go
        // before ends(), which waits for the database threads to finish.
        first.reset();
        empty.reset();
        EXPECT_TRUE(run.ends());
    }
    {
        // A snapshot run of the saved servers shows them; it queries nothing.
        StartupRun run;
        auto shown = run.start(paths, std::nullopt, [](StartupInputs& in) { in.snapshots = true; });
        const auto* ready = shown ? command_as<cmd::StartupReady>(*shown) : nullptr;
        ASSERT_TRUE(ready);
        // Refers into the command held by `shown`, so it must not be used after the reset below.
        const auto& results = *ready->results;
        EXPECT_TRUE(results.services);
        EXPECT_FALSE(results.refresher_sender);
        EXPECT_FALSE(results.ping_sender);
        EXPECT_FALSE(results.queries);
        shown.reset();
        EXPECT_TRUE(run.ends());
    }

    StartupRun run;
    auto seeded = run.start(paths, 7);
    ASSERT_TRUE(seeded && command_as<cmd::StartupReady>(*seeded));
    auto second = std::move(command_as<cmd::StartupReady>(*seeded)->results);
    ASSERT_EQ(second->rows.size(), 7u);
    // Server 0 has 0 % 20 = 0 mods and thus an empty text. Server 3 has mods 0 to 2, one "id name"
    // line each.
    EXPECT_EQ(second->rows[0].mod_list_text, "");
    EXPECT_EQ(second->rows[3].mod_list_text,
              "1559212036 Mod 0\n1559212037 Mod 1\n1559212038 Mod 2\n");
    EXPECT_EQ(second->rows[3].mod_count, 3u);
    // Demo servers are never asked: no refresh and no ping over them, but
    // the demo passes reach the list.
    EXPECT_FALSE(second->refresher_sender);
    EXPECT_FALSE(second->ping_sender);
    // The passes come from a background task, so the first one may have arrived before the
    // start-up's result or may still be on its way; next() handles both.
    auto pass = run.next();
    ASSERT_TRUE(pass && command_as<cmd::QueryResults>(*pass));
    const auto& started = *command_as<cmd::QueryResults>(*pass);
    ASSERT_TRUE(std::holds_alternative<app::PassStarted>(started.event));
    EXPECT_EQ(std::get<app::PassStarted>(started.event).server_ids.size(), 7u);
    second.reset();
    seeded.reset();
    pass.reset();
    EXPECT_TRUE(run.ends());
}

TEST(StartupTask, FailuresGoToTheWindow) {
    test::TempDir dir;
    test::write_file(dir / "file", "not a folder");
    // The path leads through a regular file, so creating the folder fails whatever rights the test
    // runs with, even as root.
    const db::DataPaths paths{dir / "file/data", dir / "file/data", dir / "file/data",
                              dir / "file/data/takeover"};
    StartupRun run;
    auto failed = run.start(paths);
    // A failure is sent as a command through the same channel as a success, with a text that names
    // the step that failed.
    ASSERT_TRUE(failed && command_as<cmd::StartupFailed>(*failed));
    EXPECT_NE(command_as<cmd::StartupFailed>(*failed)->text.find("creating the data folder"),
              std::string::npos)
        << command_as<cmd::StartupFailed>(*failed)->text;
    EXPECT_TRUE(run.ends());
}

} // namespace
} // namespace tarnik::app
