#include "app/tests/startup/user_path_run.hpp"

#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/tests/support/leftover_processes.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/service.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace tarnik::app::test {

// Resolved here, in the test's process: passed on unresolved, /proc/self/exe would name whichever
// process opens it. Throws if the link can't be read.
std::filesystem::path own_program() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

// A failed open, an SQL error and a query without rows all leave -1, while a NULL in the first
// column reads as 0. Opened read-only, so asking about a store that doesn't exist yet doesn't
// create it.
std::int64_t count_rows(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* c = nullptr;
    std::int64_t n = -1;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        // Finalized before the close, which refuses while a statement is open; after a failed
        // prepare `s` is null and this does nothing.
        sqlite3_finalize(s);
    }
    sqlite3_close(c);
    return n;
}

// Declare this after the ProgramRun whose home it uses: locals go in reverse order, so the folder
// is still there to take the stop file.
SignedInSteam::~SignedInSteam() {
    // Must come before the waitpid below, which has no time limit of its own.
    std::ofstream(root / "stop").flush();
    int status = 0;
    // With the -1 of a failed start, waitpid would wait for any child of the test.
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    // A client the program started again (an account switch's restart) is
    // no child of the test, and looks for the stop only now and then: it
    // is waited for, or the folder would go first and it would never see
    // the stop. Found as the launcher finds Steam, by its path.
    const auto clients = running_as(root / "ubuntu12_32/steam");
    EXPECT_TRUE(ended_within(clients, std::chrono::seconds(30)))
        << "Steam's client stand-in didn't stop when told to";
}

SignedInSteam::SignedInSteam(const std::filesystem::path& home, const std::string& other_users)
    : root(home / ".local/share/Steam") {
    namespace fs = std::filesystem;
    fs::create_directories(root / "steamapps/common/DayZ");
    fs::create_directories(root / "config");
    std::ofstream(root / "steamapps/appmanifest_221100.acf")
        << "\"AppState\"\n{\n\t\"installdir\"\t\"DayZ\"\n}\n";
    // The id is the one account_was_active() stores, and "ada" must match AutoLoginUser in
    // registry.vdf below. `other_users` lands inside the "users" block, so it has to be whole
    // entries.
    std::ofstream(root / "config/loginusers.vdf")
        << "\"users\"\n{\n\"76561197960278073\"\n{\n\"AccountName\" \"ada\"\n"
           "\"PersonaName\" \"Ada\"\n}\n"
        << other_users << "}\n";
    fs::create_directories(home / ".steam");
    std::ofstream(home / ".steam/registry.vdf")
        << "\"Registry\"\n{\n\"HKCU\"\n{\n\"Software\"\n{\n\"Valve\"\n{\n\"Steam\"\n{\n"
           "\"AutoLoginUser\" \"ada\"\n}\n}\n}\n}\n}\n";
    std::ofstream(root / "go").flush(); // it signs in at once
    auto started = start_steam_standin(root / "ubuntu12_32/steam", home);
    // A constructor can't use the ASSERT macros, which return; on failure `pid` stays -1 and the
    // destructor has no child to wait for.
    if (started)
        pid = *started;
    else
        ADD_FAILURE() << "Steam's stand-in didn't start: " << started.error().message();
}

// Defined here because the header only declares UdpStandIn, and destroying `servers` needs the
// whole type.
ProgramRun::~ProgramRun() = default;

ProgramRun::ProgramRun() : host(a2s::testing::own_loopback_host()) {
    std::filesystem::create_directories(runtime);
    // Mode 0700, which the XDG base directory rules ask of a runtime folder.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(dir / "dayz-proc");
}

void ProgramRun::game_server(std::uint16_t game_port, std::string name,
                             std::vector<std::uint8_t> rules) {
    a2s::testing::InfoFields f;
    f.game_port = game_port;
    f.name = std::move(name);
    servers.push_back(std::make_unique<a2s::testing::UdpStandIn>(
        a2s::testing::scripted_server(
            {.info = a2s::testing::info_reply(f), .rules = std::move(rules)}),
        a2s::testing::own_loopback()));
    steam_rows += fmt::format(
        R"({}{{"addr":"{}:{}","gameport":{},"steamid":"90000000000000001","appid":221100}})",
        steam_rows.empty() ? "" : ",", host, servers.back()->port(), game_port);
}

void ProgramRun::saved(const std::string& name, std::uint16_t game_port) {
    auto& rt = rt::testing::test_runtime();
    auto db = rt::testing::run(rt, db::open_database_service(data / "client.db", 1));
    ASSERT_TRUE(db) << db.error().display();
    auto added = rt::testing::run(
        rt, db::add_server(*db, {host, game_port,
                                 a2s::testing::closed_udp_port(a2s::testing::own_loopback()), name,
                                 db::NameSource::User, std::nullopt}));
    ASSERT_TRUE(added) << added.error().display();
    rt::testing::run(rt, db::stop_database_service(std::move(*db)));
}

void ProgramRun::store(const std::string& sql) {
    auto& rt = rt::testing::test_runtime();
    auto db = rt::testing::run(rt, db::open_database_service(data / "client.db", 1));
    ASSERT_TRUE(db) << db.error().display();
    rt::testing::run(rt, db::stop_database_service(std::move(*db)));
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open((data / "client.db").c_str(), &c), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(c);
}

// Names go into the SQL as they are, so they must hold no apostrophe. Every mod gets load_order 0.
void ProgramRun::needs_mod(const std::string& server, std::uint64_t id, const std::string& name) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open((data / "client.db").c_str(), &c), SQLITE_OK);
    const auto sql =
        fmt::format("INSERT INTO server_mod (server_id, load_order, workshop_id, name) "
                    "SELECT id, 0, {}, '{}' FROM server WHERE name = '{}'",
                    id, name, server);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    // An INSERT from a SELECT that matches nothing still succeeds: a mistyped server name gives 0
    // changes, two servers of one name give 2, and both fail here.
    EXPECT_EQ(sqlite3_changes(c), 1);
    sqlite3_close(c);
}

void ProgramRun::with_helper(const nlohmann::json& scenario) {
    namespace fs = std::filesystem;
    const fs::path bin = dir / "bin";
    fs::create_directories(bin / "helper");
    std::error_code ec;
    // A hard link spares copying the test program but can't cross file systems, hence the copy as
    // fallback. Through a symbolic link, the child's /proc/self/exe would lead back to the
    // original's folder, not to `bin`.
    fs::create_hard_link(own_program(), bin / "tarnik-client", ec);
    if (ec)
        fs::copy_file(own_program(), bin / "tarnik-client");
    // copy_file throws when the target exists, so a run calls this method once.
    fs::copy_file(TARNIK_HELPER_BINARY, bin / "helper/tarnik-steam-op");
    fs::copy_file(TARNIK_STANDIN_LIBRARY, bin / "helper/libsteam_api.so");
    program = bin / "tarnik-client";
    std::ofstream(dir / "scenario.json") << scenario.dump();
    extra_env["TARNIK_STANDIN_SCENARIO"] = (dir / "scenario.json").string();
    extra_env["TARNIK_STANDIN_CALLS"] = (dir / "calls.txt").string();
}

std::map<std::string, std::string> ProgramRun::env(const std::string& scenario,
                                                   const std::string& arg) const {
    auto all = base_env(scenario, arg);
    // Assigned, not inserted, so a test's value replaces the base one: a HOME in `extra_env` would
    // win over the run's own.
    for (const auto& [k, v] : extra_env)
        all[k] = v;
    return all;
}

void ProgramRun::drive(const std::string& scenario, const std::string& arg,
                       const std::function<void()>& meanwhile) {
    std::vector<std::string> args;
    if (!folders_from_home)
        args = {"--data", data.string()};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    ClientProcess client(program.string(), args, runtime, dir / "stderr", env(scenario, arg));
    ASSERT_TRUE(client.started());
    // Runs in the test while the program works. An ASSERT that fails inside leaves only
    // `meanwhile`, so the program is still waited for.
    if (meanwhile)
        meanwhile();
    // Both checks are needed: a driver that gets stuck writes why to the report and then quits the
    // program in the normal way, so the exit status alone can be 0.
    EXPECT_EQ(client.wait(std::chrono::seconds(300)), 0) << read_file(dir / "stderr");
    EXPECT_EQ(read_file(report), "ok") << logs();
}

db::testing::OldInstall ProgramRun::install_tarnik3() {
    folders_from_home = true;
    // Where the XDG_DATA_HOME of base_env() leads, so count() and store() use the same store as a
    // program started without --data.
    data = home / ".local/share/tarnik";
    extra_env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/tarnik-test-bus";
    auto install = db::testing::make_old_install(home);
    auto old = db::Connection::open(install.database.string(), db::kOpenReadWrite);
    if (old) {
        db::testing::fill_demo_data(*old, install.user);
        db::testing::move_demo_servers(*old, host);
    }
    return install;
}

// The INSERT makes row 1 where it is missing; without it the UPDATE would change no row and still
// report success.
void ProgramRun::crashed() {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open((data / "client.db").c_str(), &c), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(c,
                           "INSERT OR IGNORE INTO launch_setting (id) VALUES (1); "
                           "UPDATE launch_setting SET trouble = 'crashed' WHERE id = 1",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(c);
}

void ProgramRun::steam_on_path() {
    namespace fs = std::filesystem;
    const fs::path bin = dir / "path";
    fs::create_directories(bin);
    fs::copy_file(TARNIK_STEAM_STANDIN, bin / "steam");
    fs::create_directories(dir / "record");
    const char* path = std::getenv("PATH");
    // Put first so that this "steam" is found before an installed one; the rest of the path stays
    // for other commands.
    extra_env["PATH"] = bin.string() + ":" + (path ? path : "/usr/bin:/bin");
    extra_env["TARNIK_STANDIN_RECORD"] = (dir / "record").string();
    // DayZ is looked for in a process table of the run's own, which no
    // other test's game reaches.
    fs::create_directories(dir / "dayz-proc");
    extra_env["TARNIK_PROCESS_TABLE"] = (dir / "dayz-proc").string();
}

// Shares the "path" folder with steam_on_path(), and making a link over an existing "steam"
// throws, so a run uses one of the two.
void ProgramRun::dayz_on_path() {
    namespace fs = std::filesystem;
    const fs::path bin = dir / "path";
    fs::create_directories(bin);
    for (const char* name : {"steam", "DayZ_x64.exe"})
        fs::create_symlink(TARNIK_FAKE_STEAM, bin / name);
    fs::create_directories(dir / "record");
    fs::create_directories(dir / "dayz-proc");
    ASSERT_EQ(::mkfifo((dir / "dayz-hold").c_str(), 0600), 0);
    const char* path = std::getenv("PATH");
    extra_env["PATH"] = bin.string() + ":" + (path ? path : "/usr/bin:/bin");
    extra_env["TARNIK_FAKE_BIN"] = bin.string();
    extra_env["TARNIK_FAKE_RECORD"] = (dir / "record").string();
    extra_env["TARNIK_FAKE_PROC"] = (dir / "dayz-proc").string();
    extra_env["TARNIK_FAKE_DAYZ_HOLD"] = (dir / "dayz-hold").string();
    // The stand-in DayZ enters itself there: the launch and the overlay
    // find it, and no other test's game.
    extra_env["TARNIK_PROCESS_TABLE"] = (dir / "dayz-proc").string();
}

std::size_t ProgramRun::dayz_running() const {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(dir / "dayz-proc", ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
        ++n;
    return n;
}

void ProgramRun::release_dayz() const {
    // Opening and closing the writing end is the whole signal; nothing is written. With O_NONBLOCK
    // the open fails at once when no one holds the reading end, instead of hanging the test. Such
    // a release isn't remembered for a DayZ that starts later.
    const int fd = ::open((dir / "dayz-hold").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

} // namespace tarnik::app::test
