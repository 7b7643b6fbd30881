// tarnik-client as a real process: start-up, the daily log, the orderly
// shutdown, the hand-over of a link to a running instance, --seed,
// --snapshots and --bench.

#include "app/tests/startup/client_process.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/service.hpp"
#include "rt/tests/support/harness.hpp"

#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <csignal>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;

struct ClientRun {
    TempDir dir;
    std::filesystem::path data = dir / "data";
    std::filesystem::path runtime = dir / "run";
    ClientRun() { std::filesystem::create_directories(runtime); }
    std::string logs() const { return read_logs(data / "logs"); }
    bool logged(const std::string& piece) const { return logs().find(piece) != std::string::npos; }
};

// The start-up task has read the store once this line is in the log.
constexpr const char* ready_line = "no 3.x data to take over";

std::int64_t count_rows(const std::filesystem::path& db, const char* sql) {
    sqlite3* c = nullptr;
    std::int64_t n = -1;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(c);
    return n;
}

TEST(ClientProgram, StartsLogsAndShutsDownInOrder) {
    ClientRun run;
    // Bad option values and bytes that aren't UTF-8 don't stop the start.
    ClientProcess client({"--data", run.data.string(), "--size", "70000x100", "--seed", "many",
                          "--wait-pid", "x", "\xff\xfe"},
                         run.runtime, run.dir / "stderr");
    ASSERT_TRUE(client.started());
    ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, 30s)) << run.logs();
    client.signal(SIGTERM);
    EXPECT_EQ(client.wait(10s), 0);

    const auto logs = run.logs();
    EXPECT_NE(logs.find("Tarnik Client 4.0 starting version=4.0.4 data=" + run.data.string()),
              std::string::npos)
        << logs;
    bool dated_file = false;
    for (const auto& e : std::filesystem::directory_iterator(run.data / "logs"))
        dated_file |= e.path().filename().string().rfind("tarnik-4.", 0) == 0 &&
                      e.path().extension() == ".log";
    EXPECT_TRUE(dated_file);
    EXPECT_TRUE(std::filesystem::exists(run.data / "client.db"));
    // Nothing was seeded without a number.
    EXPECT_EQ(count_rows(run.data / "client.db", "SELECT count(*) FROM server"), 0);
}

TEST(ClientProgram, ASecondStartHandsItsLinkToTheFirst) {
    ClientRun run;
    ClientProcess first({"--data", run.data.string()}, run.runtime, run.dir / "stderr1");
    ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, 30s)) << run.logs();

    ClientProcess second(
        {"--data", run.data.string(), "tnk://server?ip=127.0.0.1&gamePort=2302&queryPort=27016"},
        run.runtime, run.dir / "stderr2");
    EXPECT_EQ(second.wait(20s), 0);
    EXPECT_TRUE(eventually(
        [&] { return run.logged("another client is running; this start's link went to it"); }, 5s));
    EXPECT_TRUE(
        eventually([&] { return run.logged("a later start handed over its link kind=Url"); }, 5s))
        << run.logs();
    // The link's text (which may hold a password) is not in the log.
    EXPECT_EQ(run.logs().find("queryPort=27016"), std::string::npos);

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(10s), 0);
}

TEST(ClientProgram, SeedFillsAnEmptyStoreOnce) {
    ClientRun run;
    const auto db = run.data / "client.db";
    {
        ClientProcess client({"--data", run.data.string(), "--seed", "50"}, run.runtime,
                             run.dir / "stderr");
        ASSERT_TRUE(eventually(
            [&] {
                return count_rows(db, "SELECT count(*) FROM app_setting WHERE tour_done = 1") == 1;
            },
            30s))
            << run.logs();
        client.signal(SIGTERM);
        EXPECT_EQ(client.wait(10s), 0);
    }
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM server"), 50);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM server WHERE address LIKE '192.0.2.%' OR "
                             "address LIKE '198.51.100.%' OR address LIKE '203.0.113.%'"),
              50);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM app_setting WHERE first_setup_done = 1"), 1);
}

TEST(ClientProgram, SnapshotsAreWrittenAndTheProgramEnds) {
    ClientRun run;
    const auto list = run.dir / "list.txt";
    write_file(list,
               (run.dir / "out/servers.png").string() + "\t1000x700\tlight\n" + "not a job\n");
    ClientProcess client({"--data", run.data.string(), "--snapshots", list.string()}, run.runtime,
                         run.dir / "stderr");
    EXPECT_EQ(client.wait(60s), 0) << run.logs();
    QImage image(QString::fromStdString((run.dir / "out/servers.png").string()));
    ASSERT_FALSE(image.isNull()) << run.logs();
    EXPECT_EQ(image.width(), 1000);
    EXPECT_EQ(image.height(), 700);

    // A list that can't be read ends the start.
    ClientProcess bad({"--data", run.data.string(), "--snapshots", (run.dir / "none").string()},
                      run.runtime, run.dir / "stderr2");
    EXPECT_EQ(bad.wait(20s), 1);
    EXPECT_TRUE(run.logged("the snapshots can't run: the list couldn't be read"));
}

TEST(ClientProgram, ASnapshotRunQueriesNothing) {
    ClientRun run;
    // A saved server whose query port is a socket of this test: a refresh
    // would send it a query.
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(udp, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    {
        auto& rt = rt::testing::test_runtime();
        std::filesystem::create_directories(run.data);
        auto db = rt::testing::run(rt, db::open_database_service(run.data / "client.db", 1));
        ASSERT_TRUE(db) << db.error().display();
        auto added = rt::testing::run(
            rt, db::add_server(*db, {"127.0.0.1", 2302, ntohs(addr.sin_port), "saved",
                                     db::NameSource::Server, std::nullopt}));
        ASSERT_TRUE(added) << added.error().display();
        rt::testing::run(rt, db::stop_database_service(std::move(*db)));
    }
    const auto list = run.dir / "list.txt";
    write_file(list, (run.dir / "out/servers.png").string() + "\t1000x700\tlight\n");
    // Were a web request made, it would fail on loopback rather than leave it.
    ClientProcess client({"--data", run.data.string(), "--snapshots", list.string()}, run.runtime,
                         run.dir / "stderr", {{"TARNIK_STEAM_WEB_API", "https://127.0.0.1:9"}});
    EXPECT_EQ(client.wait(60s), 0) << run.logs();
    EXPECT_TRUE(std::filesystem::exists(run.dir / "out/servers.png"));
    char buf[64];
    EXPECT_LT(::recv(udp, buf, sizeof buf, MSG_DONTWAIT), 0) << "the saved server was queried";
    ::close(udp);
}

TEST(ClientProgram, BenchWritesItsReport) {
    ClientRun run;
    const auto report = run.dir / "bench.json";
    ClientProcess client({"--data", run.data.string(), "--bench", report.string()}, run.runtime,
                         run.dir / "stderr");
    EXPECT_EQ(client.wait(60s), 0) << run.logs();
    const auto json = nlohmann::json::parse(read_file(report), nullptr, false);
    ASSERT_TRUE(json.is_object()) << read_file(report);
    const auto& startup = json["startup"];
    EXPECT_TRUE(startup["first_frame_epoch_ms"].is_number_integer());
    EXPECT_TRUE(startup["start_epoch_ms"].is_number_integer());
    std::vector<std::string> marks;
    for (const auto& m : startup["marks"])
        marks.push_back(m[0].get<std::string>());
    const auto at = [&](const std::string& name) {
        return std::find(marks.begin(), marks.end(), name) - marks.begin();
    };
    ASSERT_LT(at("window_created"), static_cast<long>(marks.size()));
    ASSERT_LT(at("event_loop_running"), static_cast<long>(marks.size()));
    EXPECT_LT(at("window_created"), at("event_loop_running"));
    EXPECT_LT(at("first_frame"), static_cast<long>(marks.size()));
    EXPECT_TRUE(json["tick_intervals_ms"].is_array());
    EXPECT_FALSE(json["tick_intervals_ms"].empty());
}

} // namespace
} // namespace tarnik::app::test
