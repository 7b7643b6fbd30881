// Server passwords: the state in client.db kept in step with the item in a
// real keyring (through with_keyring.sh), and what happens without one.

#include "db/src/passwords.hpp"
#include "db/src/servers_edit.hpp"
#include "db/tests/keyring_support.hpp"
#include "db/tests/log_capture.hpp"
#include "db/tests/store_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tarnik::db {
namespace {

using test::Attributes;
using test::run;

// Remembers, loads and forgets server passwords on a store with two servers, and compares the
// password_state column, the keyring items and the log after each step. PasswordsInKeyring needs a
// real keyring session and PasswordsWithoutKeyring needs there to be none, so the two suites
// belong to different runs. A load asks the keyring only in state "stored"; if no usable text
// comes back, the state becomes "needed" and later loads answer from the column alone. The
// PasswordPieces tests check the label and owner helpers without a keyring.
const std::string kWarn = "warning";
const std::string kLogger = "tarnik_db::passwords";

// An item as earlier builds keyed it: by the server's id alone.
Attributes legacy_item_of(std::int64_t server) {
    // The owner holds no store id, so server 1 of every data folder maps to the same item. That is
    // why such an item's label has to be compared before it is used.
    return {
        {"application", "tarnik"}, {"kind", "server_password"}, {"owner", std::to_string(server)}};
}

// Holds the two servers and the helpers shared by both suites. The keyring outlives a test's
// database, so items are cleared before and after each test; otherwise one test's password could
// answer another's load.
class Passwords : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        sql("INSERT INTO server (id, address, game_port, name, created_at) "
            "VALUES (1, '203.0.113.5', 2302, 'Alpha', 0), (2, 'dayz.example.org', 2402, 'Beta', "
            "0)");
        if (test::keyring_session())
            test::clear_items({{"application", "tarnik"}});
    }
    // GoogleTest calls TearDown even after a skip in SetUp, so this also runs when the SetUp above
    // never did.
    void TearDown() override {
        if (test::keyring_session())
            test::clear_items({{"application", "tarnik"}});
        StoreTest::TearDown();
    }
    // The item of a server of this store.
    Attributes item_of(std::int64_t server) {
        // The owner is the store id, a slash and the server id, which keeps equal server ids of
        // different stores apart.
        return {{"application", "tarnik"},
                {"kind", "server_password"},
                {"owner", store_id() + "/" + std::to_string(server)}};
    }
    std::string store_id() { return value("SELECT store_id FROM store_identity"); }
    std::string state(std::int64_t server) {
        return value("SELECT password_state FROM server WHERE id = " + std::to_string(server));
    }
    // A failed call is recorded as a test failure and replaced by an empty lookup, so the test
    // goes on to its other checks.
    PasswordLookup load(std::int64_t server) {
        auto r = run(load_server_password(db, server));
        EXPECT_TRUE(r) << r.error().display();
        return r ? *r : PasswordLookup{};
    }
    // Every byte of the database files: the main file, its WAL and its index.
    std::string file_bytes() {
        // The whole folder is read rather than client.db alone, because under write-ahead logging
        // a recent change can sit in the WAL before it reaches the main file.
        std::string all;
        for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::ifstream in(entry.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }
};

class PasswordsInKeyring : public Passwords {
protected:
    void SetUp() override {
        TARNIK_REQUIRE_KEYRING();
        Passwords::SetUp();
    }
};

TEST_F(PasswordsInKeyring, RememberedPasswordIsHandedBackFromTheKeyring) {
    auto r = run(remember_server_password(db, 1, "hunter2"));
    ASSERT_TRUE(r) << r.error().display();
    // The value tells whether saving fell back to asking each time; false means the keyring took
    // the password.
    EXPECT_FALSE(*r);
    EXPECT_EQ(state(1), "stored");
    auto items = test::keyring_items(item_of(1));
    // The search uses the full attributes, so exactly one match also shows that the item was saved
    // under this store's owner key.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "Tarnik: Alpha (203.0.113.5:2302)");
    EXPECT_EQ(items[0].secret, "hunter2");
    EXPECT_EQ(load(1), PasswordLookup::text("hunter2"));
}

TEST_F(PasswordsInKeyring, StatesOtherThanStoredNeverAskTheKeyring) {
    // The planted item makes a wrong lookup visible: a load that asked the keyring could come back
    // with "present" instead of the bare state.
    test::plant_item(test::kLoginCollection, item_of(1), "l", "present");
    for (auto [stored, want] : {std::pair{"none", PasswordState::None},
                                {"ask", PasswordState::Ask},
                                {"needed", PasswordState::Needed}}) {
        sql(std::string("UPDATE server SET password_state = '") + stored + "' WHERE id = 1");
        EXPECT_EQ(load(1), PasswordLookup::of_state(want)) << stored;
    }
}

TEST_F(PasswordsInKeyring, StoredButMissingItemBecomesNeededOnce) {
    test::LogCapture log;
    // Only the column is set. The keyring was cleared in SetUp, so the row promises a password
    // that no item holds.
    sql("UPDATE server SET password_state = 'stored' WHERE id = 1");
    // The load that discovers the loss reports lost() and writes "needed". Later loads report
    // plain Needed, so the loss is told and logged once.
    EXPECT_EQ(load(1), PasswordLookup::lost());
    EXPECT_EQ(state(1), "needed");
    EXPECT_EQ(
        log.messages(kLogger, kWarn),
        std::vector<std::string>{"a stored password is missing from the desktop keyring server=1"});

    // Now needed: the keyring is not asked again, even though it could answer.
    test::plant_item(test::kLoginCollection, item_of(1), "l", "found later");
    EXPECT_EQ(load(1), PasswordLookup::of_state(PasswordState::Needed));
}

TEST_F(PasswordsInKeyring, BytesThatAreNotTextCountAsLost) {
    test::LogCapture log;
    // The bytes 0xff and 0xfe never occur in valid UTF-8. The item is found, but its content can't
    // be handed on as text, so it ends like a missing one.
    test::plant_item(test::kLoginCollection, item_of(2), "l", std::string("\xff\xfe", 2));
    sql("UPDATE server SET password_state = 'stored' WHERE id = 2");
    EXPECT_EQ(load(2), PasswordLookup::lost());
    EXPECT_EQ(state(2), "needed");
    EXPECT_EQ(log.messages(kLogger, kWarn),
              std::vector<std::string>{"a stored password isn't text server=2"});
}

TEST_F(PasswordsInKeyring, ForgettingSetsTheStateAndDeletesRowAndItem) {
    for (auto [new_state, text] :
         {std::pair{PasswordState::None, "none"}, {PasswordState::Ask, "ask"}}) {
        // Each round has to remember the password again, because the forget of the round before
        // deleted the item.
        ASSERT_TRUE(run(remember_server_password(db, 1, "hunter2")));
        // The row of owner 2 survives the first round, so the second round's insert meets it
        // again; OR REPLACE lets that pass.
        sql("INSERT OR REPLACE INTO secret (kind, owner, protected) "
            "VALUES ('server_password', '1', x'00'), ('server_password', '2', x'00')");
        ASSERT_TRUE(run(forget_server_password(db, 1, new_state)));
        EXPECT_EQ(state(1), text);
        EXPECT_EQ(count("SELECT count(*) FROM secret WHERE owner = '1'"), 0);
        // The other server's row must stay, which shows that the delete is limited to one owner.
        EXPECT_EQ(count("SELECT count(*) FROM secret WHERE owner = '2'"), 1);
        EXPECT_TRUE(test::keyring_items(item_of(1)).empty());
    }
}

TEST_F(PasswordsInKeyring, MissingServerTouchesNeitherTableNorKeyring) {
    // Neither 98 nor 99 has a server row. Server 99 gets leftovers in both places, so a call that
    // deleted before checking the server would be noticed.
    test::plant_item(test::kLoginCollection, item_of(99), "l", "left alone");
    sql("INSERT INTO secret (kind, owner, protected) VALUES ('server_password', '99', x'00')");

    auto l = run(load_server_password(db, 99));
    ASSERT_FALSE(l);
    EXPECT_EQ(l.error().display(), "no saved server with ID 99");
    auto f = run(forget_server_password(db, 99, PasswordState::None));
    ASSERT_FALSE(f);
    EXPECT_EQ(f.error().display(), "no saved server with ID 99");
    auto r = run(remember_server_password(db, 98, "hunter2"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "no saved server with ID 98");

    EXPECT_EQ(count("SELECT count(*) FROM secret"), 1);
    EXPECT_EQ(test::keyring_items(item_of(99)).size(), 1u);
    // Remembering has to find the server before it writes to the keyring; otherwise an item would
    // be left that belongs to no server.
    EXPECT_TRUE(test::keyring_items(item_of(98)).empty());
}

// The password goes through remembering, reading, changing and forgetting
// with every log level on; it shows up in no log line, no byte of the
// database files and no error text.
TEST_F(PasswordsInKeyring, PasswordNeverLeavesTheKeyring) {
    // Two long, distinctive passwords, so that a match in a log line or in the file bytes can't be
    // chance, and a trace of the replaced one is found as well.
    const std::string first = "Tr0ub4dor&3-first-secret";
    const std::string second = "correct-horse-battery-second";
    test::LogCapture log;
    std::vector<std::string> errors;
    // Collects error texts instead of asserting, since they are searched for the passwords below.
    auto note = [&](const auto& r) {
        if (!r)
            errors.push_back(r.error().display());
    };

    note(run(remember_server_password(db, 1, first)));
    EXPECT_EQ(load(1), PasswordLookup::text(first));
    note(run(remember_server_password(db, 1, second)));
    EXPECT_EQ(load(1), PasswordLookup::text(second));
    note(run(remember_server_password(db, 404, first))); // fails: no such server
    note(run(forget_server_password(db, 1, PasswordState::Ask)));
    EXPECT_EQ(load(1), PasswordLookup::of_state(PasswordState::Ask));

    auto check = [&](const std::string& where) {
        for (const auto& secret : {first, second}) {
            EXPECT_EQ(where.find(secret), std::string::npos) << where;
        }
    };
    for (auto& line : log.lines())
        check(line);
    for (auto& e : errors)
        check(e);
    // Searched first while the service is running, with whatever the WAL holds at that moment.
    check(file_bytes());
    // Stopping the service and dropping the handle lets SQLite close the database, which can move
    // WAL content into the main file. The second search covers the files in that final form.
    run(stop_database_service(db));
    db = DatabaseService();
    check(file_bytes());
    // Only the call for server 404 may fail, so the other noted calls must have succeeded.
    EXPECT_EQ(errors.size(), 1u);
}

// Without any keyring (the plain run): the operations degrade and go on.
class PasswordsWithoutKeyring : public Passwords {
protected:
    // The skip returns from SetUp at once, so in a keyring run no store is prepared and no test
    // body runs.
    void SetUp() override {
        if (test::keyring_session())
            GTEST_SKIP() << "runs where no session bus is in use (the run without "
                            "with_keyring.sh)";
        Passwords::SetUp();
    }
    // A member rather than a local, so it spans SetUp, the test body and TearDown.
    test::NoSessionBus no_bus;
};

TEST_F(PasswordsWithoutKeyring, RememberingFallsBackToAskingAndKeepsThePasswordNowhere) {
    test::LogCapture log;
    auto r = run(remember_server_password(db, 2, "hunter2-no-keyring"));
    ASSERT_TRUE(r) << r.error().display();
    // True: the password wasn't kept, and the state is now "ask". Having no keyring is a normal
    // outcome here, not an error.
    EXPECT_TRUE(*r);
    EXPECT_EQ(state(2), "ask");
    auto warnings = log.messages(kLogger, kWarn);
    ASSERT_EQ(warnings.size(), 1u);
    // The warning names the kind, the owner and the cause. The full comparison also shows that the
    // password itself isn't in it.
    EXPECT_EQ(
        warnings[0],
        "no desktop keyring could hold a secret kind=server_password owner=" + store_id() +
            "/2 error=no desktop keyring answered: no secret service provider or dbus session "
            "found");
    EXPECT_EQ(file_bytes().find("hunter2-no-keyring"), std::string::npos);
}

TEST_F(PasswordsWithoutKeyring, LoadingAStoredPasswordEndsNeeded) {
    test::LogCapture log;
    sql("UPDATE server SET password_state = 'stored' WHERE id = 1");
    // A keyring that can't be reached is treated like one without the item: the load succeeds with
    // lost(), and the column goes from "stored" to "needed".
    EXPECT_EQ(load(1), PasswordLookup::lost());
    EXPECT_EQ(state(1), "needed");
    EXPECT_EQ(log.messages(kLogger, kWarn),
              std::vector<std::string>{
                  "the desktop keyring couldn't give a stored password server=1 error=no desktop "
                  "keyring answered: no secret service provider or dbus session found"});
}

TEST_F(PasswordsWithoutKeyring, ForgettingStillChangesTheStateAndTheTable) {
    test::LogCapture log;
    // The state is set directly because remembering would end in "ask" without a keyring.
    sql("UPDATE server SET password_state = 'stored' WHERE id = 1;"
        "INSERT INTO secret (kind, owner, protected) VALUES ('server_password', '1', x'00')");
    auto r = run(forget_server_password(db, 1, PasswordState::None));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(state(1), "none");
    EXPECT_EQ(count("SELECT count(*) FROM secret"), 0);
    auto warnings = log.messages(kLogger, kWarn);
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 makes this a test for how the message starts; the text
    // after "error=" is left open.
    EXPECT_EQ(warnings[0].rfind("couldn't delete a forgotten password from the desktop keyring "
                                "server=1 error=",
                                0),
              0u)
        << warnings[0];
}

// Two data folders side by side, each with its own server 1: a password
// saved in one never replaces, reveals or removes the other's.
TEST_F(PasswordsInKeyring, TwoDataFoldersKeepTheirOwnPasswords) {
    test::TempDir other_dir;
    auto other = test::open_service(other_dir / "client.db");
    // The second store uses the same server id on purpose, so only the store id separates the two
    // keyring items.
    ASSERT_TRUE(run(other.write([](Connection& c) -> DbResult<void> {
        c.exec("INSERT INTO server (id, address, game_port, name, created_at) "
               "VALUES (1, '198.51.100.7', 2402, 'Elsewhere', 0)");
        return {};
    })));
    ASSERT_TRUE(run(remember_server_password(db, 1, "folder A's")));
    ASSERT_TRUE(run(remember_server_password(other, 1, "folder B's")));
    EXPECT_EQ(load(1), PasswordLookup::text("folder A's"));
    auto b = run(load_server_password(other, 1));
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, PasswordLookup::text("folder B's"));

    // Removing a server also deletes its keyring item, and it must pick the item of its own store.
    ASSERT_TRUE(run(remove_server(other, 1)));
    EXPECT_EQ(load(1), PasswordLookup::text("folder A's"));
    // Matching on the application alone counts the items of both folders. The one left is the
    // first folder's.
    EXPECT_EQ(test::keyring_items({{"application", "tarnik"}}).size(), 1u);
    // The fixture knows only its own service, so this one is stopped here, before its folder goes.
    run(stop_database_service(other));
}

// An earlier version's item (keyed by the server's id alone) is read once
// and moved under this folder's key, when its label names this server; an
// item that names another folder's server is neither used nor touched.
TEST_F(PasswordsInKeyring, AnEarlierVersionsItemMovesOnceToThisFoldersKey) {
    sql("UPDATE server SET password_state = 'stored'");
    // This label carries server 1's name and address, so the item may be taken over. The next one
    // names neither Beta nor its address, although its key says server 2.
    test::plant_item(test::kLoginCollection, legacy_item_of(1), "Tarnik: Alpha (203.0.113.5:2302)",
                     "kept since 4.0");
    test::plant_item(test::kLoginCollection, legacy_item_of(2), "Tarnik: Gamma (192.0.2.9:2302)",
                     "another folder's");
    test::LogCapture log;

    EXPECT_EQ(load(1), PasswordLookup::text("kept since 4.0"));
    // The load moves the item rather than copying it: nothing is left under the old key, and the
    // secret and label reappear under the new one.
    EXPECT_TRUE(test::keyring_items(legacy_item_of(1)).empty());
    auto moved = test::keyring_items(item_of(1));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].secret, "kept since 4.0");
    EXPECT_EQ(moved[0].label, "Tarnik: Alpha (203.0.113.5:2302)");
    // The second load has only the moved item to read, and gives the same password.
    EXPECT_EQ(load(1), PasswordLookup::text("kept since 4.0"));

    // The item of another folder's server isn't used, so for this store the password counts as
    // lost.
    EXPECT_EQ(load(2), PasswordLookup::lost());
    EXPECT_EQ(state(2), "needed");
    auto left = test::keyring_items(legacy_item_of(2));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].secret, "another folder's");
    ASSERT_TRUE(run(forget_server_password(db, 2, PasswordState::None)));
    EXPECT_EQ(test::keyring_items(legacy_item_of(2)).size(), 1u)
        << "forgetting this folder's server 2 leaves the other folder's item";
    EXPECT_EQ(log.messages(kLogger, "info").size(), 3u);
}

TEST(PasswordPieces, AnEarlierItemIsThisServersWhenItsLabelNamesIt) {
    ServerKeyring server{5,       "s/5",          "Tarnik: Alpha (203.0.113.5:2302)",
                         "Alpha", "Play.Example", 2302};
    const std::pair<const char*, bool> cases[] = {
        {"Tarnik: Alpha (Play.Example:2302)", true},
        {"Tarnik: Renamed since (play.example:2302)", true}, // the server changed its name
        {"Tarnik: Alpha (10.0.0.1:2302)", true},             // the user changed the address
        {"Tarnik: Beta (10.0.0.1:2302)", false},
        {"Tarnik: Alpha (Play.Example:2402)", true},
        {"Tarnik: Beta (Play.Example:2402)", false},
        {"Tarnik: Alphabet (10.0.0.1:2302)", false},
        {"", false},
    };
    for (const auto& [label, ours] : cases)
        EXPECT_EQ(legacy_label_names_server(label, server), ours) << label;
    // An empty name must not count as a match; otherwise a server without a name would claim any
    // item whose label has none.
    server.name.clear();
    EXPECT_FALSE(legacy_label_names_server("Tarnik:  (10.0.0.1:2302)", server));
}

TEST(PasswordPieces, LabelAndOwner) {
    EXPECT_EQ(server_password_owner("0123abcd", 42), "0123abcd/42");
    test::TempDir dir;
    auto db = test::open_service(dir / "client.db");
    auto label = run(db.write([](Connection& c) -> DbResult<std::string> {
        c.exec("INSERT INTO server (id, address, game_port, name, created_at) "
               "VALUES (5, '203.0.113.5', 2302, 'Alpha', 0)");
        // The label is built from the statement's current row, so the columns are selected as
        // name, address and port, and step has to come before the call.
        auto s = c.prepare("SELECT name, address, game_port FROM server WHERE id = 5");
        s.step();
        return keyring_label_from_row(s);
    }));
    ASSERT_TRUE(label);
    EXPECT_EQ(*label, "Tarnik: Alpha (203.0.113.5:2302)");
    run(stop_database_service(db));
}

} // namespace
} // namespace tarnik::db
