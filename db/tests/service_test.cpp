// The database service on real files: reads beside writes, the order of
// writes, rollback of failed writes, stopping, and the opening's refusals.

#include "db/src/schema.hpp"
#include "db/tests/log_capture.hpp"
#include "db/tests/support.hpp"

#include <boost/asio/detached.hpp>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <thread>

namespace tarnik::db::test {
namespace {

using namespace std::chrono_literals;

// Long enough for any machine; only reached when the service is broken.
constexpr auto kHang = 20s;

// Used directly as a read body in many tests. It counts the table that insert_row fills, so its
// answer is the number of inserts the reading transaction can see.
DbResult<std::int64_t> count_rows(Connection& c) {
    return c.query_one<std::int64_t>("SELECT count(*) FROM mod_backup");
}

// Takes the id as the workshop id and fills the other columns with fixed values, so two calls with
// one id clash on the key. A failing statement isn't turned into a DbResult here: the service has
// to report it, which AFailedWriteLeavesNothingBehind checks.
DbResult<Unit> insert_row(Connection& c, std::int64_t id) {
    c.execute("INSERT INTO mod_backup (workshop_id, mod_hash, backup_path, created_at) "
              "VALUES (?1, 0, '/b', 0)",
              id);
    return Unit{};
}

// Sends one write that inserts `id`, noting the order of the sends (a write
// is sent before its coroutine first suspends), and records whether it
// succeeded.
boost::asio::awaitable<void> write_one(const DatabaseService& svc, std::int64_t id,
                                       std::vector<std::int64_t>& sent,
                                       std::vector<bool>& results) {
    // Both vectors are held by reference across the suspension below, so they must outlive the
    // io_context run that drives this coroutine.
    sent.push_back(id);
    auto r = co_await svc.write([id](Connection& c) { return insert_row(c, id); });
    // Results come in the order of the replies. The callers compare with a vector of a given
    // length, so a write that was never answered shows as a missing entry and not just as a false
    // one.
    results.push_back(r.ok());
}

// Gives a test a fresh database file and a running service. The directory is declared before the
// service because the service's path is built from it, and because members are destroyed in
// reverse, so the handle goes before the directory.
class Service : public ::testing::Test {
protected:
    // The handle is empty when the opening failed, and then there is nothing to stop. A test may
    // have stopped the service itself: a second stop is allowed and returns.
    ~Service() override {
        if (svc)
            run(stop_database_service(svc));
    }
    TempDir dir;
    DatabaseService svc = open_service(dir / "client.db");
};

TEST_F(Service, AReadRunsBesideALongWriteAndKeepsOneSnapshot) {
    ASSERT_TRUE(svc);
    // One committed row gives the old state a count of its own: 1 can be told from an empty table
    // and from the 50 rows after the long write.
    ASSERT_TRUE(run(svc.write([](Connection& c) { return insert_row(c, 1); })).ok());

    // These promises fix the order across the threads: rows inserted, first read done, write
    // released, commit answered, second read. Without them the read could fall wholly before or
    // after the write and the test would prove nothing.
    std::promise<void> write_started, write_may_end, read_started, write_committed;
    auto may_end = write_may_end.get_future().share();
    auto committed = write_committed.get_future().share();

    // The write inserts, then holds its transaction open until told to end.
    std::thread writer([&] {
        // The shared future is copied into the body, which runs on another thread than this
        // lambda; the promises are captured by reference and live until both threads are joined.
        auto r = run(svc.write([&, may_end](Connection& c) -> DbResult<Unit> {
            for (std::int64_t id = 2; id <= 50; ++id)
                insert_row(c, id);
            // Signalled after the inserts but before the body returns, so 49 uncommitted rows
            // exist while the read below runs.
            write_started.set_value();
            // The wait has a limit so that a broken service gives a failed test and not a hang.
            // The error makes the write fail, which the expectation after it reports.
            if (may_end.wait_for(kHang) != std::future_status::ready)
                return err(DbError::message("the test never let the write end"));
            return Unit{};
        }));
        // EXPECT and not ASSERT: an ASSERT would leave the lambda before write_committed is set,
        // and the reader would then sit out its whole time limit.
        EXPECT_TRUE(r.ok());
        write_committed.set_value();
    });
    ASSERT_EQ(write_started.get_future().wait_for(kHang), std::future_status::ready);

    // While the write is open, a read is served at once and sees the state
    // before it. It then waits for the commit and reads again: same snapshot.
    std::thread reader([&] {
        auto r = run(svc.read(
            [&, committed](Connection& c) -> DbResult<std::pair<std::int64_t, std::int64_t>> {
                // With WAL a read transaction fixes its view at its first read, so this query must
                // come before read_started, which lets the write commit.
                auto before = c.query_one<std::int64_t>("SELECT count(*) FROM mod_backup");
                read_started.set_value();
                if (committed.wait_for(kHang) != std::future_status::ready)
                    return err(DbError::message("the write never committed"));
                auto after = c.query_one<std::int64_t>("SELECT count(*) FROM mod_backup");
                return std::pair{before, after};
            }));
        ASSERT_TRUE(r.ok()) << r.error().display();
        // The first 1 shows that uncommitted rows are hidden, the second that the commit in
        // between didn't move the snapshot. Had the second query begun a new transaction, it would
        // have counted 50.
        EXPECT_EQ(*r, (std::pair<std::int64_t, std::int64_t>{1, 1}));
    });
    ASSERT_EQ(read_started.get_future().wait_for(kHang), std::future_status::ready);
    // The write is released only once the read has answered its first query. A service that queued
    // reads behind the open write would never get here and would fail the wait above.
    write_may_end.set_value();
    writer.join();
    reader.join();

    // This read starts a new transaction after the commit: the first row and ids 2 to 50 make 50.
    auto now = run(svc.read(count_rows));
    ASSERT_TRUE(now.ok());
    EXPECT_EQ(*now, 50) << "a read sent after a write's reply sees that write";
}

TEST_F(Service, WritesRunInTheOrderTheyWereSent) {
    ASSERT_TRUE(svc);
    constexpr int kWrites = 40;
    std::vector<std::int64_t> sent;
    std::vector<bool> results;
    boost::asio::io_context io;
    // The ids fall from 1000 to 961, so an order by workshop id would be the reverse of the order
    // of sending and couldn't pass for it. Nothing runs until io.run().
    for (int i = 0; i < kWrites; ++i)
        boost::asio::co_spawn(io, write_one(svc, 1000 - i, sent, results), boost::asio::detached);
    io.run();
    EXPECT_EQ(results, std::vector<bool>(kWrites, true));

    auto order = run(svc.read([](Connection& c) -> DbResult<std::vector<std::int64_t>> {
        std::vector<std::int64_t> ids;
        // The inserts give no id of their own, so the table's id follows the order in which the
        // rows were written; that is compared with the order in which they were sent.
        auto s = c.prepare("SELECT workshop_id FROM mod_backup ORDER BY id");
        while (s.step())
            ids.push_back(s.i64(0));
        return ids;
    }));
    ASSERT_TRUE(order.ok());
    EXPECT_EQ(*order, sent);
}

// The bodies insert at least one row before they fail, so there is something to undo. Between them
// they cover an error returned by the body, a statement that fails and a broken reference.
TEST_F(Service, AFailedWriteLeavesNothingBehind) {
    ASSERT_TRUE(svc);
    struct Case {
        const char* name;
        std::function<DbResult<Unit>(Connection&)> body;
        DbError::Kind kind;
    };
    const Case cases[] = {
        {"a body that answers an error",
         [](Connection& c) -> DbResult<Unit> {
             insert_row(c, 1);
             insert_row(c, 2);
             // No statement has failed here: returning an error is enough to roll back, and the
             // body's own kind, Refused, reaches the caller unchanged.
             return err(DbError::refused("no"));
         },
         DbError::Kind::Refused},
        {"a body whose statement fails",
         [](Connection& c) -> DbResult<Unit> {
             insert_row(c, 1);
             insert_row(c, 1); // the same key again
             return Unit{};
         },
         DbError::Kind::Sqlite},
        {"a body that breaks a foreign key",
         [](Connection& c) -> DbResult<Unit> {
             insert_row(c, 1);
             // Neither account 99 nor server 99 exists in the new database, so the row points at
             // nothing. The body still ends with Unit, yet the write must answer an error.
             c.execute("INSERT INTO play_time (account_id, server_id) VALUES (99, 99)");
             return Unit{};
         },
         DbError::Kind::Sqlite},
    };
    for (const auto& c : cases) {
        // Capturing the case by reference is enough because run waits for the reply before the
        // loop moves on.
        auto r = run(svc.write([&](Connection& conn) { return c.body(conn); }));
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().kind, c.kind) << c.name;
        // The cases share one service and reuse id 1, so a row left by one case would spoil the
        // next; the count catches it with the name of the case that left it.
        auto n = run(svc.read(count_rows));
        ASSERT_TRUE(n.ok());
        EXPECT_EQ(*n, 0) << c.name;
    }
    // The writer goes on serving.
    EXPECT_TRUE(run(svc.write([](Connection& c) { return insert_row(c, 3); })).ok());
    EXPECT_EQ(*run(svc.read(count_rows)), 1);
}

TEST_F(Service, AFailedReadAnswersItsErrorAndTheReadersGoOn) {
    ASSERT_TRUE(svc);
    // The column doesn't exist, so SQLite refuses the statement itself. The display is SQLite's
    // own text behind the prefix for database errors.
    auto r = run(svc.read([](Connection& c) -> DbResult<std::int64_t> {
        return c.query_one<std::int64_t>("SELECT nope");
    }));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().display(), "database error: no such column: nope");
    auto w = run(svc.read([](Connection& c) -> DbResult<Unit> {
        c.exec("CREATE TABLE x (a)");
        return Unit{};
    }));
    ASSERT_FALSE(w.ok()) << "a reader's connection is read-only";
    EXPECT_TRUE(run(svc.read(count_rows)).ok());
}

TEST_F(Service, RequestsQueuedBeforeAStopRunAndLaterOnesAreRefused) {
    ASSERT_TRUE(svc);
    LogCapture logs;
    std::vector<std::int64_t> sent;
    std::vector<bool> done;
    boost::asio::io_context io;
    // Five writes with ids 0 to 4 are spawned first and the stop last. A write is sent before its
    // coroutine suspends, so the five are already queued when the stop is asked for.
    for (int i = 0; i < 5; ++i)
        boost::asio::co_spawn(io, write_one(svc, i, sent, done), boost::asio::detached);
    boost::asio::co_spawn(io, stop_database_service(svc), boost::asio::detached);
    io.run();
    EXPECT_EQ(done, std::vector<bool>(5, true));

    auto w = run(svc.write([](Connection& c) { return insert_row(c, 9); }));
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.error().display(), "the database service has stopped");
    // Reads are refused after a stop just as writes are, with a kind the caller can test instead
    // of the text.
    auto r = run(svc.read(count_rows));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, DbError::Kind::ServiceStopped);

    run(stop_database_service(svc)); // waits for nothing
    std::size_t stops = 0;
    // rfind with position 0 matches at the start of the line only, so this counts the lines with
    // that prefix; the comparison adds 1 or 0.
    for (const auto& line : logs.messages("tarnik_db::service", "info"))
        stops += line.rfind("database service stopped path=", 0) == 0;
    // The stop that did the work and the repeated one log a line each. The fixture's own stop
    // comes after this count.
    EXPECT_EQ(stops, 2u);

    // The service no longer answers, so the file is read through a connection of the test's own.
    // Five rows means ids 0 to 4 were kept and the refused 9 was not.
    Connection conn =
        std::move(Connection::open((dir / "client.db").string(), kOpenReadOnly)).value();
    EXPECT_EQ(conn.query_one<std::int64_t>("SELECT count(*) FROM mod_backup"), 5);
}

TEST_F(Service, AWriteThatEndsAbnormallyStopsOnlyTheWriter) {
    ASSERT_TRUE(svc);
    // A std::runtime_error is neither an error the body returns nor a failed statement. The caller
    // still gets a reply, ServiceStopped, and neither the exception nor an endless wait.
    auto broken = run(svc.write([](Connection& c) -> DbResult<Unit> {
        insert_row(c, 1);
        throw std::runtime_error("a defect");
    }));
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().kind, DbError::Kind::ServiceStopped);
    // The writer doesn't come back after such an end: a write with a sound body is refused too,
    // while the read below is still served.
    auto later = run(svc.write([](Connection& c) { return insert_row(c, 2); }));
    ASSERT_FALSE(later.ok());
    EXPECT_EQ(later.error().kind, DbError::Kind::ServiceStopped);
    auto n = run(svc.read(count_rows));
    ASSERT_TRUE(n.ok()) << "the readers go on";
    EXPECT_EQ(*n, 0) << "nothing of the broken write stays";
}

// A write that takes the log past its limit is answered once committed; the
// log is copied into the file afterwards by the service on its own, with no
// further request, also when the write set SQLite's own automatic checkpoint
// itself (the takeover turns it off for its one long write), and nothing is
// lost by stopping and opening again.
TEST(ServiceCheckpoint, ALongLogIsCopiedIntoTheFileWithoutAnotherRequest) {
    constexpr std::int64_t kRows = 1500; // about 1,500 pages of 4 KiB
    for (const char* pragmas : {"", "PRAGMA wal_autocheckpoint = 0"}) {
        SCOPED_TRACE(pragmas);
        TempDir dir;
        const auto file = dir / "client.db";
        auto svc = open_service(file);
        ASSERT_TRUE(svc);
        // Taken after the opening, so the size already includes what the schema steps had put into
        // the file and the growth measured below comes from the rows.
        const auto before = std::filesystem::file_size(file);
        auto w = run(svc.write([pragmas](Connection& c) -> DbResult<Unit> {
            // Runs on the writer's connection inside the write. The second round switches SQLite's
            // automatic checkpoint off there, so the copying can't depend on it.
            c.exec(pragmas);
            const std::string path(4000, 'p');
            auto s = c.prepare("INSERT INTO mod_backup (workshop_id, mod_hash, backup_path, "
                               "created_at) VALUES (?1, 0, ?2, 0)");
            for (std::int64_t id = 1; id <= kRows; ++id) {
                s.bind_all(id, path);
                s.run();
                // A statement that has run must be reset before new values can be bound, so the
                // one prepared insert can serve all 1,500 rows.
                s.reset();
            }
            return Unit{};
        }));
        ASSERT_TRUE(w.ok()) << w.error().display();

        // The reply comes at the commit and the copy later, so the file's size is polled without
        // sending the service anything. The goal is 1,500 times 4,000, or 6,000,000 bytes of
        // growth, which the paths alone need.
        const auto deadline = std::chrono::steady_clock::now() + kHang;
        while (std::filesystem::file_size(file) < before + kRows * 4000 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_GE(std::filesystem::file_size(file), before + kRows * 4000)
            << "the log was never copied into the database file";

        run(stop_database_service(svc));
        auto again = open_service(file);
        ASSERT_TRUE(again);
        auto n = run(again.read(count_rows));
        ASSERT_TRUE(n.ok());
        EXPECT_EQ(*n, kRows);
        run(stop_database_service(again));
    }
}

// Zero readers would leave reads with nobody to serve them, so the count is raised to 1 and a read
// is really answered.
TEST(ServiceOpening, TakesAReaderCountOfZeroAsOne) {
    TempDir dir;
    auto r = run(open_database_service(dir / "client.db", 0));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->reader_count(), 1u);
    EXPECT_EQ(r->path(), dir / "client.db");
    EXPECT_TRUE(run(r->read(count_rows)).ok());
    run(stop_database_service(*r));
}

TEST(ServiceOpening, RefusesAFileThatCannotUseWriteAheadLogging) {
    // SQLite keeps an in-memory database in its own journal mode.
    auto r = run(open_database_service(":memory:", 3));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, DbError::Kind::Refused);
    // The message names the path as given and the journal mode SQLite reported instead of WAL.
    EXPECT_EQ(r.error().display(),
              "refused: SQLite would not use WAL for :memory: (it kept memory)");
}

TEST(ServiceOpening, GivesTheWritersErrorForAFileThatIsNoDatabase) {
    TempDir dir;
    {
        // The stream has a block of its own so that it is flushed and closed before the service
        // opens the file. The bytes lack the header a SQLite file starts with.
        std::ofstream out(dir / "client.db", std::ios::binary);
        out << std::string(4096, 'x');
    }
    auto r = run(open_database_service(dir / "client.db", 3));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().display(), "database error: file is not a database");
}

// Anything but a regular file in place of client.db is refused at once: a
// FIFO would otherwise hold the writer for ever.
TEST(ServiceOpening, RefusesWhatIsNoRegularFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.db");
    ASSERT_EQ(::mkfifo((dir / "fifo.db").c_str(), 0600), 0);
    // The check has to look through the link at what it points to, while the message names the
    // path that was asked for, the link's own.
    std::filesystem::create_symlink(dir / "fifo.db", dir / "link-to-fifo.db");
    for (const char* name : {"folder.db", "fifo.db", "link-to-fifo.db"}) {
        auto r = run(open_database_service(dir / name, 1));
        ASSERT_FALSE(r.ok()) << name;
        EXPECT_EQ(r.error().display(),
                  "opening the database (" + (dir / name).string() + "): it isn't a regular file");
    }
}

TEST(ServiceOpening, TheSchemaStepsStopBetweenStepsWhenAskedAndTheNextOpenGoesOn) {
    TempDir dir;
    const auto file = dir / "client.db";
    {
        auto opened = Connection::open(file.string(), kOpenReadWrite | kOpenCreate | kOpenNoMutex);
        ASSERT_TRUE(opened.ok());
        Connection conn = std::move(opened).value();
        int asked = 0;
        // The callback answers true to calls 1, 2 and 3 and false to the fourth, so three steps
        // are applied and user_version stands at 3. The surrounding block closes this connection
        // before the service opens the same file.
        auto r = apply_schema_steps(conn, schema_steps(), [&] { return ++asked <= 3; });
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, DbError::Kind::ServiceStopped);
        EXPECT_EQ(conn.query_one<std::int64_t>("PRAGMA user_version"), 3)
            << "the steps begun are whole, the rest not begun";
    }
    auto svc = open_service(file);
    ASSERT_TRUE(svc);
    auto version = run(svc.read([](Connection& c) -> DbResult<std::int64_t> {
        return c.query_one<std::int64_t>("PRAGMA user_version");
    }));
    ASSERT_TRUE(version.ok());
    // Compared with the last entry of the step list, so a step added at its end needs no change
    // here.
    EXPECT_EQ(*version, schema_steps().back().number);
    run(stop_database_service(svc));
}

TEST(DatabaseThreads, AreJoinedOnceTheirServiceHasGone) {
    TempDir dir;
    {
        auto svc = open_service(dir / "client.db");
        ASSERT_TRUE(svc);
        // A wait of 0 ms only asks whether the threads have ended, and answers false while the
        // handle is alive.
        EXPECT_FALSE(wait_for_database_threads(0ms)) << "a service in use keeps its threads";
        ASSERT_TRUE(run(svc.write([](Connection& c) { return insert_row(c, 1); })).ok());
    }
    // The last handle went without a stop: the threads end by themselves.
    EXPECT_TRUE(wait_for_database_threads(kHang));
}

// The system keeps 15 bytes of a thread's name: each database thread's fits,
// so that each shows as itself (top -H, a core dump), not cut short.
TEST(DatabaseThreads, GoByNamesTheSystemKeepsWhole) {
    // Reads the thread names from /proc, so this works on Linux only. A thread may end between the
    // listing and the reading; its name then stays empty and the prefix test drops it. A multiset
    // keeps duplicates, so two threads with one name don't pass as one.
    const auto names = [] {
        std::multiset<std::string> out;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::string name;
            std::getline(std::ifstream(task.path() / "comm"), name);
            if (name.starts_with("tarnik-db"))
                out.insert(name);
        }
        return out;
    };
    // The longest of these has 14 bytes, within the 15 that are kept. The three numbered names, 0
    // to 2, match the three readers asked for below.
    const std::multiset<std::string> named{"tarnik-db-ckpt", "tarnik-db-rd-0", "tarnik-db-rd-1",
                                           "tarnik-db-rd-2", "tarnik-db-wr"};
    // Only this test's service: the threads of those before it have ended.
    ASSERT_TRUE(wait_for_database_threads(kHang));
    TempDir dir;
    auto r = run(open_database_service(dir / "client.db", 3));
    ASSERT_TRUE(r.ok());
    // Each thread names itself as it starts.
    const auto until = std::chrono::steady_clock::now() + kHang;
    while (names() != named && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    // Read once more after the loop, so that the names compared and the names printed on failure
    // are the same set.
    const auto seen = names();
    EXPECT_EQ(seen, named) << fmt::format("{}", fmt::join(seen, ", "));
    run(stop_database_service(*r));
}

TEST(ValidatePort, AcceptsOneTo65535) {
    struct Case {
        std::int64_t value;
        const char* what;
        const char* refusal; // nullptr: accepted
    };
    // Both ends of the range and their neighbours outside it. The value comes in as 64 bits, so
    // 65536 is refused as itself and not cut down to 0 first, and the message can repeat it.
    const Case cases[] = {
        {1, "game port", nullptr},
        {65535, "query port", nullptr},
        {0, "game port", "refused: game port 0 isn't 1 to 65535"},
        {-1, "query port", "refused: query port -1 isn't 1 to 65535"},
        {65536, "game port", "refused: game port 65536 isn't 1 to 65535"},
    };
    for (const auto& c : cases) {
        auto r = validate_port(c.value, c.what);
        if (!c.refusal) {
            ASSERT_TRUE(r.ok()) << c.value;
            EXPECT_EQ(*r, c.value);
        } else {
            ASSERT_FALSE(r.ok()) << c.value;
            EXPECT_EQ(r.error().display(), c.refusal);
        }
    }
}

TEST(NowUnixMs, IsTheWallClockInMilliseconds) {
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const auto now = now_unix_ms();
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // The clock is read before and after the call, and the answer must lie between. Equality is
    // allowed because the three readings often fall in the same millisecond.
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

} // namespace
} // namespace tarnik::db::test
