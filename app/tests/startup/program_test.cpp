// tarnik-client as a real process: start-up, the daily log, the orderly
// shutdown, the hand-over of a link to a running instance, --seed,
// --snapshots and --bench.

#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/src/process/single_instance.hpp"
#include "app/tests/startup/client_process.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/discover_state.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/service.hpp"
#include "db/src/takeover.hpp"
#include "db/tests/keyring_support.hpp"
#include "db/tests/takeover_fixture.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/unique_fd.hpp"
#include "rt/tests/support/harness.hpp"

#include <QImage>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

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

// Safety nets only: each wait ends on the event it waits for.
constexpr auto start_limit = 120s;
constexpr auto exit_limit = 120s;

// Every table's row count.
std::map<std::string, std::int64_t> table_counts(const std::filesystem::path& db) {
    std::map<std::string, std::int64_t> counts;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        std::vector<std::string> tables;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        for (const auto& t : tables) {
            s = nullptr;
            if (sqlite3_prepare_v2(c, ("SELECT count(*) FROM \"" + t + "\"").c_str(), -1, &s,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                counts[t] = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(c);
    return counts;
}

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
    ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, start_limit)) << run.logs();
    client.signal(SIGTERM);
    // With the leak check on: a task left behind at exit fails the status.
    EXPECT_EQ(client.wait(exit_limit), 0) << read_file(run.dir / "stderr");

    const auto logs = run.logs();
    EXPECT_NE(logs.find("Tarnik Client 4.0 starting version=4.0.4 data=" + run.data.string()),
              std::string::npos)
        << logs;
    EXPECT_EQ(logs.find("didn't end"), std::string::npos) << logs;
    bool dated_file = false;
    for (const auto& e : std::filesystem::directory_iterator(run.data / "logs"))
        dated_file |= e.path().filename().string().rfind("tarnik-4.", 0) == 0 &&
                      e.path().extension() == ".log";
    EXPECT_TRUE(dated_file);
    EXPECT_TRUE(std::filesystem::exists(run.data / "client.db"));
    // Nothing was seeded without a number.
    EXPECT_EQ(count_rows(run.data / "client.db", "SELECT count(*) FROM server"), 0);
}

// A start that waits for the Tarnik that restarted it (--wait-pid) says so
// as it begins to wait, on standard error, and the log says afterwards what
// it waited for and how long.
TEST(ClientProgram, AStartThatWaitsForTheTarnikThatRestartedItSaysWhatItWaitedFor) {
    ClientRun run;
    rt::ChildOptions o;
    o.program = "/bin/sleep";
    o.args = {"1"};
    auto restarting = rt::start_child(o);
    ASSERT_TRUE(restarting);
    std::thread reaper([&] { (void)rt::wait_child(*restarting); });
    const auto pid = std::to_string(*restarting);
    ClientProcess client({"--data", run.data.string(), "--wait-pid", pid}, run.runtime,
                         run.dir / "stderr");
    ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, start_limit)) << run.logs();
    reaper.join();
    client.signal(SIGTERM);
    EXPECT_EQ(client.wait(exit_limit), 0) << read_file(run.dir / "stderr");
    EXPECT_NE(read_file(run.dir / "stderr")
                  .find("waiting for the Tarnik that restarted this one to end (pid " + pid + ")"),
              std::string::npos)
        << read_file(run.dir / "stderr");
    EXPECT_TRUE(run.logged("this start waited for the Tarnik that restarted it to end pid=" + pid +
                           " waited_ms="))
        << run.logs();
    EXPECT_TRUE(run.logged("ended=true")) << run.logs();
}

// An instance takes its socket with it when it ends in order, on each
// signal that asks it to stop (a terminal that closes, or a logout, sends
// SIGHUP): the runtime folder keeps no socket for each data folder ever
// used, and the log says how it ended.
TEST(ClientProgram, AnOrderlyEndRemovesTheInstancesSocket) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        ClientRun run;
        ClientProcess client({"--data", run.data.string()}, run.runtime, run.dir / "stderr");
        ASSERT_TRUE(client.started());
        ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, start_limit)) << run.logs();
        const auto sockets = instance_sockets(run.runtime);
        ASSERT_EQ(sockets.size(), 1u);
        EXPECT_TRUE(sockets[0].starts_with("tarnik4-") && sockets[0].ends_with(".sock"))
            << sockets[0];
        client.signal(sig);
        EXPECT_EQ(client.wait(exit_limit), 0) << read_file(run.dir / "stderr");
        EXPECT_EQ(instance_sockets(run.runtime), std::vector<std::string>{});
        EXPECT_TRUE(run.logged(std::string("the program ends in order on SIG") + sigabbrev_np(sig)))
            << run.logs();
        EXPECT_TRUE(run.logged("Tarnik Client 4.0 has shut down status=0")) << run.logs();
    }
    // A stop signal ignored at start stays ignored, and only the SIGTERM
    // after it ends the program: SIGHUP under nohup, sent to the whole
    // process group as a closing terminal sends it, and the SIGINT of a job
    // that a non-interactive shell put in the background.
    const struct {
        const char* name;
        std::vector<std::string> start;
        int sig;
    } ignored[] = {
        {"setsid nohup", {"/usr/bin/setsid", "/usr/bin/nohup"}, SIGHUP},
        {"a background job's SIGINT", {"/bin/sh", "-c", "trap '' INT; exec \"$@\"", "sh"}, SIGINT},
    };
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.name);
        ClientRun run;
        std::vector<std::string> args(c.start.begin() + 1, c.start.end());
        for (const std::string& a :
             {std::string(TARNIK_CLIENT), std::string("--data"), run.data.string()})
            args.push_back(a);
        ClientProcess client(c.start.front(), args, run.runtime, run.dir / "stderr");
        ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, start_limit)) << run.logs();
        ::kill(c.sig == SIGHUP ? -client.pid() : client.pid(), c.sig);
        // Still there a moment later, and still answering: a second start
        // hands its link to it.
        ClientProcess second({"--data", run.data.string()}, run.runtime, run.dir / "stderr2");
        EXPECT_EQ(second.wait(exit_limit), 0) << read_file(run.dir / "stderr2");
        EXPECT_TRUE(run.logged("this start's link went to it")) << run.logs();
        client.signal(SIGTERM);
        EXPECT_EQ(client.wait(exit_limit), 0) << read_file(run.dir / "stderr");
        EXPECT_TRUE(run.logged("the program ends in order on SIGTERM")) << run.logs();
        EXPECT_FALSE(run.logged(std::string("on SIG") + sigabbrev_np(c.sig))) << run.logs();
    }
}

// A start stuck before its window (its display takes the connection and
// never answers) ends on any stop: three seconds after one it hasn't acted
// on, by the signal's own default action, and at once on a second, as
// terminal programs do. Its socket and lock stay as after a crash, and the
// next start clears them.
TEST(ClientProgram, AStartStuckAtADisplayThatNeverAnswersEndsOnAnyStop) {
    struct Case {
        int sig;
        bool twice;
        const char* why;
    };
    for (const Case c : {Case{SIGTERM, false, "the start didn't act on it within 3 s"},
                         Case{SIGINT, false, "the start didn't act on it within 3 s"},
                         Case{SIGHUP, false, "the start didn't act on it within 3 s"},
                         Case{SIGINT, true, "a second stop came"}}) {
        SCOPED_TRACE(std::string(sigabbrev_np(c.sig)) + (c.twice ? " twice" : ""));
        ClientRun run;
        SilentDisplay x;
        ASSERT_TRUE(x.up()) << "no loopback port for the display";
        ClientProcess client({"--data", run.data.string()}, run.runtime, run.dir / "stderr",
                             {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", x.name()}});
        ASSERT_TRUE(x.connected(start_limit)) << run.logs();
        client.signal(c.sig);
        if (c.twice) {
            ASSERT_TRUE(signal_taken(client.pid(), c.sig, exit_limit));
            client.signal(c.sig);
        }
        const auto status = client.wait_status(exit_limit);
        ASSERT_TRUE(status) << run.logs();
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.sig)
            << *status << read_file(run.dir / "stderr");
        EXPECT_TRUE(run.logged(std::string("the program ends at once on SIG") +
                               sigabbrev_np(c.sig) + ": " + c.why))
            << run.logs();
        EXPECT_FALSE(run.logged("has shut down")) << run.logs();
        EXPECT_EQ(instance_sockets(run.runtime).size(), 1u) << "left as after a crash";

        ClientProcess next({"--data", run.data.string()}, run.runtime, run.dir / "stderr-next");
        ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, start_limit)) << run.logs();
        next.signal(SIGTERM);
        EXPECT_EQ(next.wait(exit_limit), 0) << read_file(run.dir / "stderr-next");
        EXPECT_EQ(instance_sockets(run.runtime), std::vector<std::string>{});
    }
}

// SIGTERM while the update's download stalls: the transfer ends on the
// shutdown token, so the program ends well inside its shutdown limit and
// abandons nothing.
TEST(ClientProgram, SigtermDuringAStalledUpdateDownloadEndsAtOnce) {
    ClientRun run;
    // The feed of the beta track, signed with a key of the test's own.
    unsigned char seed[32] = {7};
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, 32), &EVP_PKEY_free);
    unsigned char pub[32];
    std::size_t pub_n = sizeof pub;
    EVP_PKEY_get_raw_public_key(key.get(), pub, &pub_n);
    std::string key_hex;
    for (unsigned char c : pub)
        key_hex += fmt::format("{:02x}", c);
    const std::string feed =
        R"({"Assets": [{"Type": "Full", "Version": "4.1.0", "FileName": "4.1.0.AppImage",
            "Size": 5000000, "Sha256": ")" +
        std::string(64, 'a') + R"("}]})";
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    std::string sig(64, '\0');
    std::size_t sig_n = sig.size();
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &sig_n,
                   reinterpret_cast<const unsigned char*>(feed.data()), feed.size());
    net::testing::WebStandIn feeds([&](const net::testing::WebRequest& r) {
        if (r.path == "/updates/v4/releases.beta-linux.json")
            return net::testing::WebReply::ok(feed);
        if (r.path == "/updates/v4/releases.beta-linux.json.sig")
            return net::testing::WebReply::ok(sig);
        // The package's transfer never moves.
        if (r.path == "/updates/v4/4.1.0.AppImage")
            return net::testing::WebReply::nothing();
        return net::testing::WebReply::status_only(404);
    });
    // The stored track is beta: the start moves to it and checks at once.
    {
        std::filesystem::create_directories(run.data);
        auto& rt = rt::testing::test_runtime();
        auto db = rt::testing::run(rt, db::open_database_service(run.data / "client.db", 1));
        ASSERT_TRUE(db) << db.error().display();
        rt::testing::run(rt, db::stop_database_service(std::move(*db)));
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open((run.data / "client.db").c_str(), &c), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(c,
                               "INSERT OR IGNORE INTO app_setting (id) VALUES (1); "
                               "UPDATE app_setting SET update_track = 'beta'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(c);
    }
    ClientProcess client({"--data", run.data.string()}, run.runtime, run.dir / "stderr",
                         {{"TARNIK_UPDATE_FEED", feeds.base() + "/updates/v4/"},
                          {"TARNIK_UPDATE_FEED_KEY", key_hex},
                          {"TARNIK_CA_FILE", feeds.ca_file()}});
    ASSERT_TRUE(client.started());
    ASSERT_TRUE(eventually(
        [&] {
            return !feeds.requests("/updates/v4/4.1.0.AppImage").empty() &&
                   run.logged("an update is available; downloading it");
        },
        start_limit))
        << run.logs();
    const auto signalled = std::chrono::steady_clock::now();
    client.signal(SIGTERM);
    EXPECT_EQ(client.wait(exit_limit), 0) << read_file(run.dir / "stderr");
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 8s);
    const auto logs = run.logs();
    EXPECT_EQ(logs.find("abandoned"), std::string::npos) << logs;
    feeds.release();
}

// A new user's home that holds Tarnik 3, as its launcher left it, and the
// program started there without --data, as the user starts it.
struct Tarnik3Home {
    TempDir dir;
    std::filesystem::path home = dir / "home";
    std::filesystem::path runtime = dir / "run";
    std::filesystem::path data = home / ".local/share/tarnik";
    std::string host = a2s::testing::own_loopback_host();
    db::testing::OldInstall install;

    Tarnik3Home() {
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        install = db::testing::make_old_install(home);
        auto old = db::Connection::open(install.database.string(), db::kOpenReadWrite);
        if (old) {
            db::testing::fill_demo_data(*old, install.user);
            // The servers take their names from their answers, and the
            // start's refresh asks around their game ports: on an address
            // of this process's own, nothing answers for them.
            db::testing::move_demo_servers(*old, host);
        }
    }
    std::map<std::string, std::string> env() const {
        // At trace, so that a secret written at any level would show.
        std::map<std::string, std::string> e{{"TARNIK_LOG", "trace"},
                                             {"HOME", home.string()},
                                             {"XDG_DATA_HOME", (home / ".local/share").string()},
                                             {"XDG_STATE_HOME", (home / ".local/state").string()},
                                             {"XDG_CACHE_HOME", (home / ".cache").string()},
                                             {"XDG_CONFIG_HOME", (home / ".config").string()}};
        // Only a private keyring (with_keyring.sh) is ever asked.
        if (!keyring())
            e["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/tarnik-test-bus";
        return e;
    }
    static bool keyring() { return std::getenv("TARNIK_TEST_KEYRING") != nullptr; }
    std::string logs() const { return read_logs(home / ".local/state/tarnik/logs"); }
    bool logged(const std::string& piece) const { return logs().find(piece) != std::string::npos; }
    std::int64_t count(const char* sql) const { return count_rows(data / "client.db", sql); }

    std::size_t times_logged(const std::string& piece) const { return times_in(logs(), piece); }

    // One start, until its start-up task has gone past the store (it looks
    // for Steam after that) and `also` is in the log once more, then an
    // orderly end.
    void start_once(const std::string& name, const std::string& also) {
        const auto steam_before = times_logged("Steam wasn't found");
        const auto also_before = times_logged(also);
        ClientProcess client({}, runtime, dir / name, env());
        ASSERT_TRUE(client.started());
        EXPECT_TRUE(eventually(
            [&] {
                return times_logged("Steam wasn't found") > steam_before &&
                       times_logged(also) > also_before;
            },
            start_limit))
            << logs();
        client.signal(SIGTERM);
        EXPECT_EQ(client.wait(exit_limit), 0) << read_file(dir / name);
    }
};

// Without a keyring to hold its passwords, Tarnik 3's files are their only
// copy: they stay, and each start tries the keyring again.
TEST(ClientProgram, AFirstStartTakesTarnik3OverAndTheNextTakesNothing) {
    Tarnik3Home t;
    const char* waits = "of Tarnik 3's passwords wait for a desktop keyring";
    t.start_once("stderr1", t.keyring() ? "Tarnik 3's Wine prefix is removed" : waits);
    EXPECT_TRUE(t.logged("taking over the 3.x data source=" + t.install.database.string()));
    EXPECT_TRUE(t.logged("took over the 3.x data servers=2 groups=2 merged=1")) << t.logs();

    EXPECT_EQ(t.count("SELECT count(*) FROM takeover"), 1);
    EXPECT_EQ(t.count("SELECT count(*) FROM server_group"), 2);
    EXPECT_EQ(t.count("SELECT count(*) FROM server_mod"), 3);
    EXPECT_EQ(t.count("SELECT count(*) FROM player_name"), 2);
    EXPECT_EQ(t.count("SELECT count(*) FROM offline_profile"), 2);
    EXPECT_EQ(t.count("SELECT count(*) FROM server s JOIN server_group g ON g.id = s.group_id "
                      "WHERE s.name = 'Alpha Base' AND g.name = 'Friends'"),
              1);
    EXPECT_EQ(t.count("SELECT count(*) FROM server_profile_choice WHERE name_override = "
                      "'AdaOnAlpha'"),
              1);
    EXPECT_EQ(t.count("SELECT count(*) FROM group_profile_choice"), 1);
    EXPECT_EQ(t.count("SELECT count(*) FROM app_setting WHERE refresh_interval_s = 120"), 1);
    EXPECT_EQ(t.count("SELECT count(*) FROM appearance_setting WHERE theme_mode = 'light'"), 1);
    const char* state = t.keyring() ? "stored" : "ask";
    EXPECT_EQ(t.count((std::string("SELECT count(*) FROM server WHERE name = 'Namalsk Hardcore' "
                                   "AND password_state = '") +
                       state + "'")
                          .c_str()),
              1);
    if (t.keyring()) {
        // Tarnik 3's folders moved in, its prefix and launcher gone; the
        // backup taken is where the clean-up put it.
        EXPECT_FALSE(std::filesystem::exists(t.install.prefix));
        EXPECT_FALSE(std::filesystem::exists(t.install.base / "tarnik"));
        EXPECT_TRUE(std::filesystem::exists(t.data / "Profiles/Ada/DayZProfile.cfg"));
        EXPECT_TRUE(std::filesystem::exists(t.data / "backups/1559212036_999/meta.cpp"));
    } else {
        EXPECT_TRUE(std::filesystem::exists(t.install.database));
        EXPECT_TRUE(std::filesystem::exists(t.install.base / "tarnik"));
        EXPECT_FALSE(t.logged("Wine prefix is removed"));
    }
    // The backup taken is where the clean-up puts it.
    EXPECT_EQ(t.count(("SELECT count(*) FROM mod_backup WHERE backup_path = '" +
                       (t.data / "backups/1559212036_999").string() + "'")
                          .c_str()),
              1);
    // The password and the token: in the keyring, and in no log line (at
    // trace) and no byte of client.db.
    EXPECT_EQ(t.count("SELECT count(*) FROM takeover WHERE keyring_done_at IS NOT NULL"),
              t.keyring() ? 1 : 0);
    for (const char* secret : {"s3cret", "token-of-ada"}) {
        EXPECT_EQ(t.logs().find(secret), std::string::npos) << secret;
        for (const auto& e : std::filesystem::directory_iterator(t.data))
            if (e.path().filename().string().starts_with("client.db")) {
                EXPECT_EQ(read_file(e.path()).find(secret), std::string::npos) << e.path();
            }
    }
    if (t.keyring()) {
        auto passwords =
            db::test::keyring_items({{"application", "tarnik"}, {"kind", "server_password"}});
        ASSERT_EQ(passwords.size(), 1u);
        EXPECT_EQ(passwords[0].label, "Tarnik: Namalsk Hardcore (" + t.host + ":2402)");
        EXPECT_EQ(passwords[0].secret, " s3cret pass ");
        auto tokens = db::test::keyring_items(
            {{"application", "tarnik"}, {"kind", "discover_token"}, {"owner", "ada"}});
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].secret, "token-of-ada");
    } else {
        EXPECT_TRUE(t.logged("no desktop keyring could hold a secret kind=server_password"));
    }

    // The next start finds the takeover recorded and adds nothing.
    const auto before = table_counts(t.data / "client.db");
    t.start_once("stderr2", t.keyring() ? "Tarnik Client 4.0 starting" : waits);
    EXPECT_EQ(table_counts(t.data / "client.db"), before);
    EXPECT_EQ(t.count("SELECT count(*) FROM takeover"), 1);
    EXPECT_EQ(t.count("SELECT count(*) FROM server"), 2);
    EXPECT_EQ(std::filesystem::exists(t.install.database), !t.keyring());
}

// A start that ended between the takeover's commit and the keyring: the
// starts after it keep Tarnik 3's files until the passwords still owed are
// stored from them.
TEST(ClientProgram, Tarnik3StaysUntilThePasswordsOwedAreStored) {
    Tarnik3Home t;
    {
        // client.db made by the store, then the takeover's transaction alone.
        auto& rt = rt::testing::test_runtime();
        auto service = rt::testing::run(rt, db::open_database_service(t.data / "client.db", 1));
        ASSERT_TRUE(service) << service.error().display();
        rt::testing::run(rt, db::stop_database_service(std::move(*service)));
        auto staged = db::stage_previous_database(t.install.database, t.home / ".cache/t/takeover");
        ASSERT_TRUE(staged) << staged.error().display();
        auto c = db::Connection::open((t.data / "client.db").string(), db::kOpenReadWrite);
        ASSERT_TRUE(c) << c.error().display();
        c->exec("PRAGMA foreign_keys = ON");
        db::PathInput input{t.data, db::WineContext{t.install.prefix, t.install.user}};
        auto committed = db::run_takeover_transaction(*c, *staged, input, 1, true);
        ASSERT_TRUE(committed) << committed.error().display();
    }
    const char* owed = "SELECT count(*) FROM takeover WHERE keyring_done_at IS NULL";
    ASSERT_EQ(t.count(owed), 1);

    // Tarnik 3's database can't be read at this start: its files stay.
    const auto bytes = read_file(t.install.database);
    write_file(t.install.database, std::string(8192, 'x'));
    t.start_once("stderr1", "an interrupted takeover's passwords couldn't be stored");
    EXPECT_EQ(t.count(owed), 1);
    EXPECT_TRUE(std::filesystem::exists(t.install.prefix));
    EXPECT_TRUE(std::filesystem::exists(t.install.base / "tarnik"));

    // Readable again: the passwords are stored, then the files go; without
    // a keyring to hold them they are asked for, and the files stay.
    write_file(t.install.database, bytes);
    t.start_once("stderr2", t.keyring() ? "Tarnik 3's Wine prefix is removed"
                                        : "of Tarnik 3's passwords wait for a desktop keyring");
    EXPECT_EQ(t.count(owed), t.keyring() ? 0 : 1);
    EXPECT_EQ(t.count(t.keyring() ? "SELECT count(*) FROM server WHERE password_state = 'stored'"
                                  : "SELECT count(*) FROM server WHERE password_state = 'ask'"),
              1);
    EXPECT_EQ(std::filesystem::exists(t.install.prefix), !t.keyring());
    EXPECT_EQ(t.count("SELECT count(*) FROM takeover"), 1);
}

TEST(ClientProgram, ADamagedTarnik3DatabaseDoesntStopTheStart) {
    Tarnik3Home t;
    write_file(t.install.database, std::string(8192, 'x'));
    for (const char* start : {"stderr1", "stderr2"}) {
        t.start_once(start,
                     "the takeover of the 3.x data failed: Tarnik 3's database is damaged: ");
        EXPECT_EQ(t.count("SELECT count(*) FROM takeover"), 0) << "tried again at each start";
    }
    EXPECT_TRUE(std::filesystem::exists(t.install.database));
}

TEST(ClientProgram, ASecondStartHandsItsLinkToTheFirst) {
    ClientRun run;
    ClientProcess first({"--data", run.data.string()}, run.runtime, run.dir / "stderr1");
    ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, start_limit)) << run.logs();

    // The link's server is saved and refreshed: at an address of this
    // process's own, nothing answers for it.
    ClientProcess second(
        {"--data", run.data.string(),
         "tnk://server?ip=" + a2s::testing::own_loopback_host() + "&gamePort=2302&queryPort=27016"},
        run.runtime, run.dir / "stderr2");
    EXPECT_EQ(second.wait(exit_limit), 0);
    EXPECT_TRUE(eventually(
        [&] { return run.logged("another client is running; this start's link went to it"); },
        start_limit));
    EXPECT_TRUE(eventually(
        [&] { return run.logged("a later start handed over its link kind=Url"); }, start_limit))
        << run.logs();
    // The link's text (which may hold a password) is not in the log.
    EXPECT_EQ(run.logs().find("queryPort=27016"), std::string::npos);

    // A link longer than the running client takes is not said to have
    // gone to it: the start that was given it says why and fails.
    ClientProcess too_long({"--data", run.data.string(), "tnk://" + std::string(120'000, 'a')},
                           run.runtime, run.dir / "stderr3");
    EXPECT_EQ(too_long.wait(exit_limit), 1);
    const std::string refused = "another client is using the data folder " + run.data.string() +
                                ", but this start's link is longer than it takes (120007 bytes "
                                "to hand over, at most 65536), so it wasn't handed over; this "
                                "start ends";
    EXPECT_NE(read_file(run.dir / "stderr3").find(refused), std::string::npos)
        << read_file(run.dir / "stderr3");
    EXPECT_TRUE(eventually([&] { return run.logged(refused); }, start_limit)) << run.logs();
    const auto logs = run.logs();
    std::size_t handed = 0;
    for (auto at = logs.find("this start's link went to it"); at != std::string::npos;
         at = logs.find("this start's link went to it", at + 1))
        ++handed;
    EXPECT_EQ(handed, 1u) << logs;
    EXPECT_EQ(logs.find("a later start's link was unreadable"), std::string::npos) << logs;

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(exit_limit), 0);
}

// One instance per store: the data folder reached through a link is the
// same instance; a folder whose name differs only in case is another store
// with an instance of its own.
TEST(ClientProgram, TheInstanceIsTheDataFoldersRealPathWithItsCase) {
    ClientRun run;
    std::filesystem::create_directories(run.data);
    std::filesystem::create_directory_symlink(run.data, run.dir / "alias");
    ClientProcess first({"--data", run.data.string()}, run.runtime, run.dir / "stderr1");
    ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, 30s)) << run.logs();

    ClientProcess through_link({"--data", (run.dir / "alias").string(), "tnk://x.y"}, run.runtime,
                               run.dir / "stderr2");
    EXPECT_EQ(through_link.wait(20s), 0);
    EXPECT_TRUE(
        eventually([&] { return run.logged("a later start handed over its link kind=Url"); }, 5s))
        << run.logs();

    const auto other = run.dir / "DATA";
    ClientProcess other_case({"--data", other.string()}, run.runtime, run.dir / "stderr3");
    EXPECT_TRUE(eventually(
        [&] { return read_logs(other / "logs").find(ready_line) != std::string::npos; }, 30s))
        << "a folder that differs in case has its own instance";
    other_case.signal(SIGTERM);
    EXPECT_EQ(other_case.wait(10s), 0);
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(10s), 0);
}

// A Tarnik that holds its data folder's lock but doesn't listen yet (one
// that has just taken it and is slow to its socket on a loaded machine,
// here the test itself) is given time to begin: a start meanwhile hands its
// link to it once it listens, rather than end a moment later saying that it
// couldn't.
TEST(ClientProgram, AStartGivesTheTarnikThatHoldsItsDataFolderTimeToListen) {
    ClientRun run;
    std::filesystem::create_directories(run.data);
    auto held = lock_data_folder(run.data);
    ASSERT_TRUE(held);
    const ScopedEnv runtime_dir("XDG_RUNTIME_DIR", run.runtime.string());
    ClientProcess later({"--data", run.data.string(), "tnk://x.y"}, run.runtime,
                        run.dir / "stderr");
    std::this_thread::sleep_for(4s);
    auto bound = bind_single_instance(single_instance_socket_name(instance_folder(run.data)));
    ASSERT_TRUE(bound) << bound.error();
    EXPECT_EQ(later.wait(exit_limit), 0) << read_file(run.dir / "stderr");
    EXPECT_TRUE(run.logged("another client is running; this start's link went to it"))
        << run.logs();
    // The link it handed over waits in the listener's backlog.
    rt::UniqueFd taken(::accept4(bound->fd.get(), nullptr, nullptr, SOCK_CLOEXEC));
    ASSERT_TRUE(taken);
    std::string message(4096, '\0');
    const auto n = ::read(taken.get(), message.data(), message.size());
    ASSERT_GT(n, 0);
    message.resize(static_cast<std::size_t>(n));
    EXPECT_NE(message.find("x.y"), std::string::npos) << message;
}

// A link planted in place of the socket's folder keeps later starts from
// reaching the first, but never gives a second writer: the later start says
// so and ends.
TEST(ClientProgram, AStartThatCanNeitherHandOverNorLockSaysSoAndEnds) {
    ClientRun run;
    std::filesystem::create_directories(run.dir / "elsewhere");
    std::filesystem::create_directory_symlink(
        run.dir / "elsewhere", run.runtime / ("tarnik-" + std::to_string(::geteuid())));
    ClientProcess first({"--data", run.data.string()}, run.runtime, run.dir / "stderr1");
    ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, 30s)) << run.logs();
    EXPECT_TRUE(run.logged("links from later starts can't reach this client"));

    ClientProcess second({"--data", run.data.string(), "tnk://x.y"}, run.runtime,
                         run.dir / "stderr2");
    EXPECT_EQ(second.wait(30s), 1);
    const std::string expected = "another client is using the data folder " + run.data.string() +
                                 " and couldn't be handed this start's link; this start ends";
    EXPECT_NE(read_file(run.dir / "stderr2").find(expected), std::string::npos)
        << read_file(run.dir / "stderr2");
    EXPECT_TRUE(run.logged(expected));
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(10s), 0);
}

// A Tarnik that is stopped (a hung one looks the same) takes no links: of
// many starts of its data folder at once, those its listener's backlog
// holds hand their links over, and the rest say once, within the
// hand-over's limit, that it doesn't take links, naming its process, and
// end with 1. None waits for it; once it goes on, it takes what was handed.
TEST(ClientProgram, StartsOfAStoppedTarniksFolderEndWithinTheHandOversLimit) {
    ClientRun run;
    ClientProcess first({"--data", run.data.string()}, run.runtime, run.dir / "stderr-first");
    ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, start_limit)) << run.logs();
    first.signal(SIGSTOP);
    // Continued however the test ends, before it is ended.
    struct GoOn {
        ClientProcess& p;
        ~GoOn() { p.signal(SIGCONT); }
    } go_on{first};

    constexpr int starts = 20; // more than the listener's backlog holds
    // Each start ends within the hand-over's limit of its own start, and what
    // a slow machine adds to its way there: a limit that slipped, or a start
    // that offered its link again, fails.
    constexpr auto each_within = handover_limit + 3s;
    std::vector<std::unique_ptr<ClientProcess>> later;
    std::vector<std::chrono::steady_clock::time_point> began;
    for (int i = 0; i < starts; ++i) {
        began.push_back(std::chrono::steady_clock::now());
        later.push_back(
            std::make_unique<ClientProcess>(std::vector<std::string>{"--data", run.data.string()},
                                            run.runtime, run.dir / fmt::format("stderr{}", i)));
    }
    const std::string refused = fmt::format(
        "the Tarnik running for the data folder {} (process {}) doesn't take links: it took "
        "none of this start's within 2 s, so this start ends",
        run.data.string(), first.pid());
    int handed = 0, ended = 0;
    for (int i = 0; i < starts; ++i) {
        SCOPED_TRACE(i);
        // In the order they began: a start that ended before its turn has
        // its status at once.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            began[i] + each_within - std::chrono::steady_clock::now());
        const auto status = later[i]->wait(std::max(left, 0ms));
        const auto said = read_file(run.dir / fmt::format("stderr{}", i));
        ASSERT_TRUE(status) << "still waiting for the stopped Tarnik "
                            << std::chrono::duration<double>(each_within).count()
                            << " s after its start\n"
                            << said << "\nthe stopped Tarnik's standard error:\n"
                            << read_file(run.dir / "stderr-first") << "\nthe log:\n"
                            << run.logs();
        EXPECT_TRUE(*status == 0 || *status == 1) << *status << said;
        EXPECT_EQ(times_in(said, refused), *status == 1 ? 1u : 0u) << said;
        (*status == 0 ? handed : ended) += 1;
    }
    EXPECT_GE(ended, 1) << "the backlog held every start";
    EXPECT_EQ(times_in(run.logs(), refused), static_cast<std::size_t>(ended)) << run.logs();

    first.signal(SIGCONT);
    EXPECT_TRUE(eventually(
        [&] {
            return times_in(run.logs(), "a later start handed over its link kind=Show") ==
                   static_cast<std::size_t>(handed);
        },
        start_limit))
        << run.logs();
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(exit_limit), 0) << read_file(run.dir / "stderr-first");
}

// Without --data the data folder is the usual one, which a first start
// makes before it takes the folder's lock.
TEST(ClientProgram, AFirstStartMakesTheUsualDataFolderAndLocksIt) {
    ClientRun run;
    const auto home = run.dir / "home";
    std::filesystem::create_directories(home);
    ClientProcess client({}, run.runtime, run.dir / "stderr",
                         {{"HOME", home.string()},
                          {"XDG_DATA_HOME", (home / "data").string()},
                          {"XDG_STATE_HOME", (home / "state").string()},
                          {"XDG_CACHE_HOME", (home / "cache").string()},
                          {"XDG_CONFIG_HOME", (home / "config").string()}});
    auto files = [&](const std::filesystem::path& under, const char* name) {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(under, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) && (name == nullptr || it->path().filename() == name))
                found.push_back(it->path());
        return found;
    };
    // The start-up has read the store once the ready line is in its log.
    EXPECT_TRUE(eventually(
        [&] {
            for (const auto& f : files(home / "state", nullptr))
                if (read_file(f).find(ready_line) != std::string::npos)
                    return true;
            return false;
        },
        start_limit))
        << read_file(run.dir / "stderr");
    EXPECT_EQ(files(home / "data", "client.db").size(), 1u);
    EXPECT_EQ(files(home / "data", "client.lock").size(), 1u);
    client.signal(SIGTERM);
    EXPECT_EQ(client.wait(10s), 0) << read_file(run.dir / "stderr");
}

TEST(ClientProgram, ADataFolderThatCantBeWrittenSaysSoAndEnds) {
    ClientRun run;
    write_file(run.data, "a file where the folder should be");
    ClientProcess client({"--data", run.data.string()}, run.runtime, run.dir / "stderr");
    EXPECT_EQ(client.wait(30s), 1);
    const auto said = read_file(run.dir / "stderr");
    EXPECT_NE(said.find("the log folder " + (run.data / "logs").string() + " can't be written: "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("the data folder " + run.data.string() +
                        " can't be written: Not a "
                        "directory"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("couldn't be read"), std::string::npos) << said;
}

// A store that can't be opened is named in the window, in the log at error
// and on standard error; a FIFO in its place doesn't hold the start.
TEST(ClientProgram, AStoreThatCantBeOpenedIsSaidOnStandardErrorAndInTheLog) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        std::string said;
    };
    const Case cases[] = {
        {"fifo", [](const std::filesystem::path& db) { ::mkfifo(db.c_str(), 0600); },
         "it isn't a regular file"},
        {"newer",
         [](const std::filesystem::path& db) {
             sqlite3* c = nullptr;
             sqlite3_open(db.c_str(), &c);
             sqlite3_exec(c, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
             sqlite3_close(c);
         },
         "the database is schema version 99, newer than this version of Tarnik supports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientRun run;
        std::filesystem::create_directories(run.data);
        c.plant(run.data / "client.db");
        ClientProcess client({"--data", run.data.string()}, run.runtime, run.dir / "stderr");
        const std::string line = "Tarnik's database couldn't be opened: ";
        ASSERT_TRUE(eventually(
            [&] { return read_file(run.dir / "stderr").find(line) != std::string::npos; }, 30s))
            << read_file(run.dir / "stderr");
        EXPECT_NE(read_file(run.dir / "stderr").find(c.said), std::string::npos);
        EXPECT_TRUE(eventually([&] { return run.logged("ERROR tarnik: " + line); }, 5s))
            << run.logs();
        client.signal(SIGTERM);
        EXPECT_EQ(client.wait(10s), 0);
    }
}

// A link the start can't use is named in that start, on standard error;
// the running instance is still brought up.
TEST(ClientProgram, ALinkThatCantBeUsedIsNamedByTheStartThatWasGivenIt) {
    ClientRun run;
    ASSERT_EQ(::mkfifo((run.dir / "pipe.tnk").c_str(), 0600), 0);
    ClientProcess first({"--data", run.data.string(), (run.dir / "pipe.tnk").string()}, run.runtime,
                        run.dir / "stderr1");
    ASSERT_TRUE(eventually([&] { return run.logged(ready_line); }, 30s)) << run.logs();
    EXPECT_NE(read_file(run.dir / "stderr1")
                  .find("this start's link can't be used, so it is left out: " +
                        (run.dir / "pipe.tnk").string() + " isn't a regular file"),
              std::string::npos)
        << read_file(run.dir / "stderr1");

    ClientProcess second({"--data", run.data.string(), "tnk://server?ip=\xff\xfe"}, run.runtime,
                         run.dir / "stderr2");
    EXPECT_EQ(second.wait(20s), 0);
    EXPECT_NE(read_file(run.dir / "stderr2")
                  .find("this start's link can't be used, so it is left out: the tnk:// link "
                        "isn't UTF-8 text"),
              std::string::npos)
        << read_file(run.dir / "stderr2");
    EXPECT_TRUE(
        eventually([&] { return run.logged("a later start handed over its link kind=Show"); }, 5s))
        << run.logs();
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
            start_limit))
            << run.logs();
        client.signal(SIGTERM);
        EXPECT_EQ(client.wait(exit_limit), 0);
    }
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM server"), 50);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM server WHERE address LIKE '192.0.2.%' OR "
                             "address LIKE '198.51.100.%' OR address LIKE '203.0.113.%'"),
              50);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM app_setting WHERE first_setup_done = 1"), 1);
}

// The takeover-failed state draws the list's notice in the danger colour,
// and the next picture is reset without it.
TEST(ClientProgram, TheTakeoverFailedSnapshotShowsTheListsNotice) {
    ClientRun run;
    const auto list = run.dir / "list.txt";
    const auto out = run.dir / "out";
    write_file(list, (out / "before.png").string() + "\t1000x700\tlight\n" +
                         (out / "failed.png").string() + "\t1000x700\tlight\ttakeover-failed\n" +
                         (out / "after.png").string() + "\t1000x700\tlight\n");
    ClientProcess client({"--data", run.data.string(), "--snapshots", list.string()}, run.runtime,
                         run.dir / "stderr");
    EXPECT_EQ(client.wait(exit_limit), 0) << run.logs();
    // Pixels of the light theme's danger colour (#BC2F3E), the text's own.
    auto danger_pixels = [&](const char* name) {
        QImage image(QString::fromStdString((out / name).string()));
        EXPECT_FALSE(image.isNull()) << name;
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - 0xBC) + std::abs(c.green() - 0x2F) +
                         std::abs(c.blue() - 0x3E) <
                     12;
            }
        return n;
    };
    EXPECT_EQ(danger_pixels("before.png"), 0);
    EXPECT_GT(danger_pixels("failed.png"), 50);
    EXPECT_EQ(danger_pixels("after.png"), 0);
}

TEST(ClientProgram, AnEmptySnapshotListStillWaitsForTheStartUp) {
    ClientRun run;
    const auto list = run.dir / "list.txt";
    write_file(list, "");
    ClientProcess client({"--data", run.data.string(), "--snapshots", list.string()}, run.runtime,
                         run.dir / "stderr");
    EXPECT_EQ(client.wait(exit_limit), 0) << read_file(run.dir / "stderr");
    // Quitting before the start-up ended would have cut the store's set-up
    // short: the start-up read the store before the program ended.
    EXPECT_TRUE(run.logged(ready_line)) << run.logs();
    EXPECT_EQ(run.logs().find("didn't end"), std::string::npos) << run.logs();
}

TEST(ClientProgram, FindsTheSteamInUseInItsHome) {
    namespace fs = std::filesystem;
    ClientRun run;
    const fs::path home = run.dir / "home";
    const fs::path native = home / ".local/share/Steam";
    const fs::path flatpak = home / ".var/app/com.valvesoftware.Steam/data/Steam";
    // Both have DayZ; the Flatpak's manifest changed last.
    const auto now = fs::file_time_type::clock::now();
    for (const auto& [root, age] : {std::pair{native, 3h}, std::pair{flatpak, 1h}}) {
        fs::create_directories(root / "steamapps");
        std::ofstream(root / "steamapps/appmanifest_221100.acf")
            << "\"AppState\"\n{\n\t\"installdir\"\t\"DayZ\"\n}\n";
        fs::last_write_time(root / "steamapps/appmanifest_221100.acf", now - age);
        fs::last_write_time(root / "steamapps", now - age);
    }
    ClientProcess client(
        {"--data", run.data.string()}, run.runtime, run.dir / "stderr",
        {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / ".local/share").string()}});
    ASSERT_TRUE(eventually([&] { return run.logged("found Steam"); }, start_limit)) << run.logs();
    client.signal(SIGTERM);
    EXPECT_EQ(client.wait(exit_limit), 0) << read_file(run.dir / "stderr") << run.logs();

    const auto root = fs::canonical(flatpak).string();
    const auto logs = run.logs();
    EXPECT_NE(logs.find("chose the Steam in use kind=Flatpak root=\"" + root +
                        "\" why=HasDayz found=[\"Native " + fs::canonical(native).string() +
                        "\", \"Flatpak " + root + "\"]"),
              std::string::npos)
        << logs;
    EXPECT_NE(logs.find("found Steam kind=Flatpak root=\"" + root + "\" dayz=Some(\"" + root +
                        "/steamapps/common/DayZ\")"),
              std::string::npos)
        << logs;
}

TEST(ClientProgram, TheAccountSteamIsSignedInAsBecomesTheActiveOne) {
    namespace fs = std::filesystem;
    ClientRun run;
    const fs::path home = run.dir / "home";
    const fs::path root = home / ".local/share/Steam";
    fs::create_directories(root / "steamapps");
    fs::create_directories(root / "config");
    std::ofstream(root / "config/loginusers.vdf")
        << "\"users\"\n{\n\"76561197960278073\"\n{\n\"AccountName\" \"ada\"\n"
           "\"PersonaName\" \"Ada\"\n}\n}\n";
    // Steam's client, signed in before Tarnik starts: it signs in at once
    // ("go") and runs until "stop".
    std::ofstream(root / "go");
    auto started = start_steam_standin(root / "ubuntu12_32/steam", home);
    ASSERT_TRUE(started) << started.error().message();
    const pid_t steam = *started;
    struct StopSteam {
        fs::path stop;
        pid_t pid;
        ~StopSteam() {
            std::ofstream(stop).flush();
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    } stop_steam{root / "stop", steam};

    ClientProcess client_run(
        {"--data", run.data.string()}, run.runtime, run.dir / "stderr",
        {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / ".local/share").string()}});
    ASSERT_TRUE(eventually(
        [&] { return run.logged("Steam signed in as another account; it is now the active one"); },
        start_limit))
        << run.logs();
    client_run.signal(SIGTERM);
    EXPECT_EQ(client_run.wait(exit_limit), 0);
    // With Steam found, the list also watches the mods' state: that watch
    // ends with the program like every other task.
    EXPECT_FALSE(run.logged("didn't end within")) << run.logs();
    EXPECT_EQ(count_rows(run.data / "client.db",
                         "SELECT count(*) FROM steam_account WHERE steam_id = 76561197960278073 "
                         "AND is_active = 1 AND display_name = 'Ada'"),
              1);
}

TEST(ClientProgram, SnapshotsAreWrittenAndTheProgramEnds) {
    ClientRun run;
    const auto list = run.dir / "list.txt";
    write_file(list,
               (run.dir / "out/servers.png").string() + "\t1000x700\tlight\n" + "not a job\n");
    ClientProcess client({"--data", run.data.string(), "--snapshots", list.string()}, run.runtime,
                         run.dir / "stderr");
    EXPECT_EQ(client.wait(exit_limit), 0) << run.logs();
    QImage image(QString::fromStdString((run.dir / "out/servers.png").string()));
    ASSERT_FALSE(image.isNull()) << run.logs();
    EXPECT_EQ(image.width(), 1000);
    EXPECT_EQ(image.height(), 700);
    // The list's light theme, as the line asked: the rail's background.
    EXPECT_EQ(image.pixelColor(20, 350).rgb(), QColor(0xF7, 0xF8, 0xFA).rgb());

    // A list that can't be read ends the start.
    ClientProcess bad({"--data", run.data.string(), "--snapshots", (run.dir / "none").string()},
                      run.runtime, run.dir / "stderr2");
    EXPECT_EQ(bad.wait(exit_limit), 1);
    EXPECT_TRUE(run.logged("the snapshots can't run: the list couldn't be read"));
}

// Whether `image` shows a popup menu's panel `width` px wide in `panel`'s
// colour: rows on which a run of that colour spans the panel between its
// borders (the rows between its entries' texts), all starting at one x.
bool shows_menu_panel(const QImage& image, QRgb panel, int width) {
    auto near = [&](QRgb a) {
        return std::abs(qRed(a) - qRed(panel)) <= 2 && std::abs(qGreen(a) - qGreen(panel)) <= 2 &&
               std::abs(qBlue(a) - qBlue(panel)) <= 2;
    };
    std::map<int, int> rows_at; // the run's first x -> rows
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            if (!near(image.pixel(x, y))) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && near(image.pixel(x, y)))
                ++x;
            const int run = x - start;
            if (run >= width - 4 && run <= width - 1)
                ++rows_at[start];
        }
    }
    for (const auto& [x, rows] : rows_at)
        if (rows + rows_at[x - 1] + rows_at[x + 1] >= 8)
            return true;
    return false;
}

// Every popup menu of the snapshot list, drawn by the real program: the
// panel stands where its menu opened, in the theme's panel colour.
TEST(ClientProgram, SnapshotsDrawThePopupMenus) {
    ClientRun run;
    struct Job {
        const char* state;
        bool light;
        int width;
    };
    // The last, without a menu, shows that the probe finds no panel in the
    // page itself.
    const Job jobs[] = {{"mods:sort", true, 230},       {"mods:more", true, 300},
                        {"mods:collection", true, 270}, {"mods:menu", true, 270},
                        {"filters", true, 300},         {"menu", true, 250},
                        {"mods:more", false, 300},      {"", true, 0}};
    std::string list;
    for (std::size_t i = 0; i < std::size(jobs); ++i)
        list += (run.dir / ("out/" + std::to_string(i) + ".png")).string() + "\t1280x800\t" +
                (jobs[i].light ? "light" : "dark") + "\t" + jobs[i].state + "\n";
    write_file(run.dir / "list.txt", list);
    ClientProcess client(
        {"--data", run.data.string(), "--snapshots", (run.dir / "list.txt").string()}, run.runtime,
        run.dir / "stderr");
    ASSERT_EQ(client.wait(exit_limit), 0) << run.logs();
    for (std::size_t i = 0; i < std::size(jobs); ++i) {
        SCOPED_TRACE(std::string(jobs[i].state) + (jobs[i].light ? " light" : " dark"));
        QImage image(
            QString::fromStdString((run.dir / ("out/" + std::to_string(i) + ".png")).string()));
        ASSERT_FALSE(image.isNull());
        const QRgb panel = jobs[i].light ? qRgb(0xF7, 0xF8, 0xFA) : qRgb(0x2B, 0x2D, 0x30);
        if (jobs[i].width > 0) {
            EXPECT_TRUE(shows_menu_panel(image, panel, jobs[i].width)) << run.logs();
        } else {
            for (int width : {230, 250, 270, 300})
                EXPECT_FALSE(shows_menu_panel(image, panel, width)) << width;
        }
    }
}

// Whether `c` is within `tolerance` of `want` in each channel.
bool near_colour(QRgb c, QColor want, int tolerance = 2) {
    return std::abs(qRed(c) - want.red()) <= tolerance &&
           std::abs(qGreen(c) - want.green()) <= tolerance &&
           std::abs(qBlue(c) - want.blue()) <= tolerance;
}

// The pixels of `area` close to `want`.
int count_near(const QImage& image, QRect area, QColor want, int tolerance = 2) {
    int n = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near_colour(image.pixel(x, y), want, tolerance);
    return n;
}

// The edit and remove panels of a seeded store's selected server, drawn by
// the program in both themes: each card is centred at its width, in the
// card colour of its theme, over the dimmed screen; and each state of the
// edit form shows what makes it that state.
TEST(ClientProgram, EditAndRemoveSnapshotsShowTheirCards) {
    ClientRun run;
    const auto list = run.dir / "list.txt";
    const char* states[] = {"select:2",
                            "select:2,edit",
                            "select:2,remove",
                            "select:2,edit-linked",
                            "select:2,edit-advanced",
                            "select:2,edit-bad-wipe",
                            "select:2,edit-save-error"};
    std::string jobs;
    for (const char* theme : {"light", "dark"})
        for (const char* state : states)
            jobs += (run.dir / "out" / (std::string(theme) + "-" + state + ".png")).string() +
                    "\t1280x800\t" + theme + "\t" + state + "\n";
    write_file(list, jobs);
    ClientProcess client(
        {"--data", run.data.string(), "--seed", "12", "--snapshots", list.string()}, run.runtime,
        run.dir / "stderr");
    EXPECT_EQ(client.wait(exit_limit), 0) << run.logs();

    const auto picture = [&](const std::string& theme, const std::string& state) {
        return QImage(
            QString::fromStdString((run.dir / "out" / (theme + "-" + state + ".png")).string()));
    };
    for (const std::string theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        const bool light = theme == "light";
        const QColor card = light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
        const QImage plain = picture(theme, "select:2");
        ASSERT_FALSE(plain.isNull()) << run.logs();
        std::map<std::string, QImage> edit; // by state
        for (const auto& [state, width] : {std::pair<std::string, int>{"select:2,edit", 640},
                                           {"select:2,remove", 460},
                                           {"select:2,edit-linked", 640},
                                           {"select:2,edit-advanced", 640},
                                           {"select:2,edit-bad-wipe", 640},
                                           {"select:2,edit-save-error", 640}}) {
            SCOPED_TRACE(state);
            const QImage image = picture(theme, state);
            ASSERT_FALSE(image.isNull()) << run.logs();
            ASSERT_EQ(image.size(), QSize(1280, 800));
            // Along the middle row: the card's first and last pixels of its
            // own colour, inside its one-pixel border.
            const int y = 400;
            int left = -1;
            int right = -1;
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).rgb() == card.rgb()) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            const int outer_left = (1280 - width) / 2;
            EXPECT_EQ(left, outer_left + 1);
            EXPECT_EQ(right, outer_left + width - 2);
            // Beside the card the screen is dimmed: the rail, on average.
            const auto rail_lightness = [](const QImage& i) {
                long sum = 0;
                long n = 0;
                for (int ry = 300; ry < 700; ry += 4)
                    for (int rx = 4; rx < 40; rx += 4, ++n)
                        sum += i.pixelColor(rx, ry).lightness();
                return static_cast<double>(sum) / static_cast<double>(n);
            };
            EXPECT_LT(rail_lightness(image), rail_lightness(plain) - 4);
            if (width == 640)
                edit[state.substr(9)] = image;
        }
        if (HasFailure())
            return;

        // The edit card's rows: its top and bottom along its left padding.
        const int card_left = (1280 - 640) / 2;
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < 800; ++y)
            if (edit["edit"].pixelColor(card_left + 8, y).rgb() == card.rgb()) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        ASSERT_GT(bottom - top, 400);
        const QRect header(card_left, top, 640, 60);
        const QRect body(card_left, top + 70, 640, bottom - 52 - (top + 70));
        const QRect note(card_left + 16, bottom - 40, 200, 28);

        // A linked server's subtitle ends in the accent colour ("Linked to
        // Discover"); an unlinked one's has none.
        const QColor accent = light ? QColor(0x1A, 0x5C, 0xAD) : QColor(0x9C, 0xC8, 0xFF);
        EXPECT_GT(count_near(edit["edit-linked"], header, accent, 24), 20);
        EXPECT_EQ(count_near(edit["edit"], header, accent, 24), 0);

        // A refused wipe date: the error line's colour in the form, which
        // the same end of the form without the error doesn't have.
        const QColor danger = light ? QColor(0xBC, 0x2F, 0x3E) : QColor(0xFF, 0x7B, 0x72);
        EXPECT_GT(count_near(edit["edit-bad-wipe"], body, danger, 8), 20);
        EXPECT_EQ(count_near(edit["edit-advanced"], body, danger, 8), 0);
        EXPECT_EQ(count_near(edit["edit"], body, danger, 8), 0);

        // Advanced open: the toggle's band, with the two rows' labels below
        // it; at the same end of the form with Advanced closed, nothing.
        const QColor band = light ? QColor(0xEB, 0xEC, 0xF0) : QColor(0x39, 0x3B, 0x40);
        const auto ink_below_band = [&](const QImage& image) {
            int band_bottom = -1;
            for (int y = body.top(); y <= body.bottom(); ++y)
                if (count_near(image, QRect(card_left + 40, y, 500, 1), band, 1) == 500)
                    band_bottom = y;
            if (band_bottom < 0)
                return -1;
            const QRect labels(card_left + 16, band_bottom + 1, 172, body.bottom() - band_bottom);
            return labels.height() * labels.width() - count_near(image, labels, card, 4);
        };
        EXPECT_GT(ink_below_band(edit["edit-advanced"]), 200);
        EXPECT_EQ(ink_below_band(edit["edit-bad-wipe"]), 0);

        // A refused save keeps the panel open with another footer text.
        int changed = 0;
        for (int y = note.top(); y <= note.bottom(); ++y)
            for (int x = note.left(); x <= note.right(); ++x)
                changed += edit["edit-save-error"].pixel(x, y) != edit["edit"].pixel(x, y);
        EXPECT_GT(changed, 50);
    }
}

// A snapshot run of a store that isn't seeded shows the saved servers as
// stored: it refreshes, pings and asks Steam's Web API nothing.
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
    // Steam's Web API on loopback, counting what it is asked.
    net::testing::WebStandIn web([](const net::testing::WebRequest&) {
        return net::testing::WebReply::ok(R"({"response":{"success":true,"servers":[]}})");
    });
    const auto list = run.dir / "list.txt";
    write_file(list, (run.dir / "out/servers.png").string() + "\t1000x700\tlight\n");
    ClientProcess client(
        {"--data", run.data.string(), "--snapshots", list.string()}, run.runtime,
        run.dir / "stderr",
        {{"TARNIK_STEAM_WEB_API", web.base() + "/"}, {"TARNIK_CA_FILE", web.ca_file()}});
    EXPECT_EQ(client.wait(60s), 0) << run.logs();
    EXPECT_TRUE(std::filesystem::exists(run.dir / "out/servers.png"));
    char buf[64];
    EXPECT_LT(::recv(udp, buf, sizeof buf, MSG_DONTWAIT), 0) << "the saved server was queried";
    ::close(udp);
    EXPECT_TRUE(web.requests().empty()) << web.requests().front().path;
    // The ping task logs why it can or can't ping as it starts: it didn't.
    EXPECT_EQ(run.logs().find("tarnik::ping"), std::string::npos) << run.logs();
}

// A seeded run holds a demo directory without any outside service: the
// directory's stand-in is never asked.
TEST(ClientProgram, ASeededRunHoldsADemoDirectoryAndAsksNothing) {
    ClientRun run;
    net::testing::WebStandIn directory(
        [](const net::testing::WebRequest&) { return net::testing::WebReply::ok("{}"); });
    const auto list = run.dir / "list.txt";
    write_file(list, "");
    ClientProcess client(
        {"--data", run.data.string(), "--seed", "40", "--snapshots", list.string()}, run.runtime,
        run.dir / "stderr",
        {{"TARNIK_DISCOVER_API", directory.base()}, {"TARNIK_CA_FILE", directory.ca_file()}});
    EXPECT_EQ(client.wait(exit_limit), 0) << run.logs();
    const auto db = run.data / "client.db";
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM discover_listing"), 6);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM discover_list"), 2);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM discover_listing AS l JOIN server AS s "
                             "ON s.address = l.address AND s.game_port = l.game_port"),
              1);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM discover_listing WHERE address NOT LIKE "
                             "'192.0.2.%' AND address NOT LIKE '198.51.100.%' AND address NOT "
                             "LIKE '203.0.113.%'"),
              0);
    EXPECT_TRUE(directory.requests().empty()) << directory.requests().front().path;
}

// The Discover screen's demo states of a snapshot run come from the
// Discover service on a fixed clock: the directory is never asked.
TEST(ClientProgram, ASnapshotRunOfDiscoverStatesAsksTheDirectoryNothing) {
    ClientRun run;
    net::testing::WebStandIn directory(
        [](const net::testing::WebRequest&) { return net::testing::WebReply::ok("{}"); });
    const auto list = run.dir / "list.txt";
    const auto out = run.dir / "out";
    std::string jobs;
    for (const char* scene : {"first-fetch", "unreachable", "lists", "listing-edit", "moved"})
        jobs += (out / (std::string(scene) + ".png")).string() +
                "\t1000x700\tlight\tdiscover:" + scene + "\n";
    write_file(list, jobs);
    ClientProcess client(
        {"--data", run.data.string(), "--seed", "5", "--snapshots", list.string()}, run.runtime,
        run.dir / "stderr",
        {{"TARNIK_DISCOVER_API", directory.base()}, {"TARNIK_CA_FILE", directory.ca_file()}});
    EXPECT_EQ(client.wait(exit_limit), 0) << run.logs();
    for (const char* scene : {"first-fetch", "unreachable", "lists", "listing-edit", "moved"})
        EXPECT_TRUE(std::filesystem::exists(out / (std::string(scene) + ".png"))) << scene;
    EXPECT_TRUE(directory.requests().empty()) << directory.requests().front().path;
    EXPECT_FALSE(run.logged("QML")) << run.logs();
}

// A sync with a sign-in kept in the keyring (run through with_keyring.sh),
// at trace level: the directory gets the token, and no file of the data
// and log folders holds its bytes.
TEST(ClientProgram, ASyncWithAKeptSignInLeavesTheTokenInNoFile) {
    if (!std::getenv("TARNIK_TEST_KEYRING"))
        GTEST_SKIP() << "needs a private Secret Service: run it through db/tests/with_keyring.sh";
    ClientRun run;
    const std::string token = "KEPT-TOKEN-5e1d9b2a";
    constexpr std::uint64_t steam_id = 76561197960287930u;
    {
        auto& rt = rt::testing::test_runtime();
        std::filesystem::create_directories(run.data);
        auto db = rt::testing::run(rt, db::open_database_service(run.data / "client.db", 1));
        ASSERT_TRUE(db) << db.error().display();
        ASSERT_TRUE(rt::testing::run(rt, db::save_discover_account(*db, steam_id, "Player")));
        rt::testing::run(rt, db::set_discover_sign_in(*db, token, steam_id));
        ASSERT_EQ(rt::testing::run(rt, db::load_discover_sign_in(*db, steam_id)), token);
        rt::testing::run(rt, db::stop_database_service(std::move(*db)));
    }
    std::atomic<bool> asked_with_token{false};
    net::testing::WebStandIn directory([&](const net::testing::WebRequest& r) {
        if (r.path.ends_with("/servers/client/all") && r.header("X-Tarnik-Client-Auth") == token)
            asked_with_token = true;
        if (r.path.ends_with("/export/check"))
            return net::testing::WebReply::ok(R"({"hash": "h", "timestamp": 1})");
        if (r.path.ends_with("/export/full") || r.path.ends_with("/servers/client/all"))
            return net::testing::WebReply::ok(R"({"servers": []})");
        return net::testing::WebReply::status_only(404);
    });
    ClientProcess client({"--data", run.data.string()}, run.runtime, run.dir / "stderr",
                         {{"TARNIK_DISCOVER_API", directory.base()},
                          {"TARNIK_CA_FILE", directory.ca_file()},
                          {"TARNIK_LOG", "trace"}});
    ASSERT_TRUE(eventually([&] { return asked_with_token.load(); }, start_limit)) << run.logs();
    ASSERT_TRUE(eventually([&] { return run.logged("Discover's list is kept"); }, start_limit));
    client.signal(SIGTERM);
    EXPECT_EQ(client.wait(exit_limit), 0) << read_file(run.dir / "stderr");
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(run.data))
        if (e.is_regular_file())
            all += read_file(e.path());
    all += read_file(run.dir / "stderr");
    EXPECT_FALSE(run.logs().empty());
    EXPECT_EQ(all.find(token), std::string::npos);
}

// --bench runs the scroll benchmark over the seeded servers and writes a
// report whose figures are real: every phase scrolled and drew frames, every
// sort and search was answered by the list service and shown, every theme
// switch drew.
TEST(ClientProgram, BenchWritesItsReport) {
    ClientRun run;
    const auto report = run.dir / "bench.json";
    // More servers than the window shows, so that the list can scroll.
    ClientProcess client({"--data", run.data.string(), "--seed", "200", "--bench", report.string()},
                         run.runtime, run.dir / "stderr");
    EXPECT_EQ(client.wait(300s), 0) << run.logs();
    const auto json = nlohmann::ordered_json::parse(read_file(report), nullptr, false);
    ASSERT_TRUE(json.is_object()) << read_file(report);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    const std::vector<std::string> named{
        "rows",           "window",          "scale_factor",      "scroll",
        "ui_thread_gaps", "sort_latency_ms", "search_latency_ms", "theme_switch_ms",
        "startup",        "resident_kb"};
    ASSERT_GE(keys.size(), named.size()) << json.dump();
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 10), named);
    EXPECT_EQ(json["rows"], 200);
    EXPECT_GT(json["window"][0].get<int>(), 0);
    EXPECT_GT(json["window"][1].get<int>(), 0);
    EXPECT_GT(json["scale_factor"].get<double>(), 0);
    EXPECT_GT(json["resident_kb"].get<std::uint64_t>(), 10'000u);

    const std::vector<std::string> phases{"wheel_1500px_s", "fling_15000px_s", "jump_every_50ms"};
    ASSERT_EQ(json["scroll"].size(), phases.size()) << json["scroll"].dump();
    ASSERT_EQ(json["ui_thread_gaps"].size(), phases.size());
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const auto& phase = json["scroll"][i];
        EXPECT_EQ(phase["phase"], phases[i]);
        // A phase that didn't scroll drew nothing.
        EXPECT_GT(phase["frames"].get<int>(), 10) << phase.dump();
        EXPECT_GT(phase["fps"].get<double>(), 1) << phase.dump();
        EXPECT_GT(phase["interval_p50_ms"].get<double>(), 0) << phase.dump();
        EXPECT_GT(phase["render_max_ms"].get<double>(), 0) << phase.dump();
        const auto& gaps = json["ui_thread_gaps"][i];
        EXPECT_EQ(gaps[0], phases[i]);
        EXPECT_GT(gaps[1]["ticks"].get<int>(), 10) << gaps.dump();
        EXPECT_GE(gaps[1]["gap_max_ms"].get<double>(), gaps[1]["gap_p50_ms"].get<double>());
    }
    for (const auto* table : {"sort_latency_ms", "search_latency_ms"})
        for (const auto& step : json[table])
            EXPECT_TRUE(step[1].is_number() && step[1].get<double>() > 0)
                << table << ": " << step.dump();
    ASSERT_EQ(json["sort_latency_ms"].size(), 9u);
    EXPECT_EQ(json["sort_latency_ms"][0][0], "custom");
    ASSERT_EQ(json["search_latency_ms"].size(), 8u);
    ASSERT_EQ(json["theme_switch_ms"].size(), 6u);
    for (const auto& theme : json["theme_switch_ms"])
        EXPECT_TRUE(theme[2].is_number()) << theme.dump();

    const auto& startup = json["startup"];
    EXPECT_TRUE(startup["first_frame_epoch_ms"].is_number_integer());
    EXPECT_TRUE(startup["start_epoch_ms"].is_number_integer());
    std::vector<std::string> marks;
    for (const auto& m : startup["marks"])
        marks.push_back(m[0].get<std::string>());
    const auto at = [&](const std::string& name) {
        return std::find(marks.begin(), marks.end(), name) - marks.begin();
    };
    ASSERT_LT(at("event_loop_running"), static_cast<long>(marks.size()));
    EXPECT_LT(at("window_created"), at("event_loop_running"));
    EXPECT_LT(at("first_frame"), at("sort:0"));
    EXPECT_LT(at("sort:8"), at("search:0"));
    EXPECT_LT(at("theme:5"), at("idle_started"));
    EXPECT_LT(at("idle_started"), static_cast<long>(marks.size()));
    EXPECT_GT(json["first_rows"].value("rows_to_first_frame_ms", -1.0), 0.0) << json.dump();
    EXPECT_TRUE(json["idle"]["percent_of_one_core"].is_number()) << json.dump();
}

} // namespace
} // namespace tarnik::app::test
