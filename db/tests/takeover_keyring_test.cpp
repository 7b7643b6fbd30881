// The takeover's passwords: into a real keyring (through with_keyring.sh),
// to "ask" without one (the keyring step then stays open: Tarnik 3's copy
// is the only one), and stored at a later start, when a start ended
// between the takeover's commit and the keyring or the keyring had no
// place for them. The locked keyring's case comes last: it leaves the
// keyring locked.

#include "db/src/takeover.hpp"
#include "db/tests/keyring_support.hpp"
#include "db/tests/log_capture.hpp"
#include "db/tests/store_fixture.hpp"
#include "db/tests/takeover_fixture.hpp"
#include "rt/src/runtime.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tarnik::db {
namespace {

namespace fs = std::filesystem;
using test::run;

// As in the program: the blocking pool's threads end while OpenSSL, which
// hashed the staged copies there, is still there to free their state.
class EndTheBlockingPool : public ::testing::Environment {
public:
    void TearDown() override { rt::shutdown_blocking_pool(std::chrono::seconds(30)); }
};
[[maybe_unused]] const auto* const g_end_pool =
    ::testing::AddGlobalTestEnvironment(new EndTheBlockingPool);

constexpr const char* kPassword = " s3cret pass ";
constexpr const char* kToken = "token-of-ada";

class TakenPasswords : public test::StoreTest {
protected:
    test::TempDir home;
    testing::OldInstall install = testing::make_old_install(home.path(), "ann");
    DataPaths paths{dir / "data", dir / "state", dir / "cache", dir / "cache/takeover"};
    std::optional<test::NoSessionBus> no_bus;

    void SetUp() override {
        // Without with_keyring.sh, no session bus at all: no desktop keyring.
        if (!test::keyring_session())
            no_bus.emplace();
        StoreTest::SetUp();
        fs::create_directories(paths.data);
        auto old = Connection::open(install.database.string(), kOpenReadWrite).value();
        testing::fill_demo_data(old, install.user);
        if (test::keyring_session())
            test::clear_items({{"application", "tarnik"}});
    }
    void TearDown() override {
        if (test::keyring_session())
            test::clear_items({{"application", "tarnik"}});
        StoreTest::TearDown();
    }

    PreviousDatabase previous() const {
        return {install.database, WineContext{install.prefix, install.user}};
    }
    DbResult<TakeoverOutcome> take_over() {
        return run(take_over_previous_data(previous(), db, paths));
    }
    std::string namalsk_state() {
        return value("SELECT password_state FROM server WHERE name = 'Namalsk Hardcore'");
    }
    // "open" while the takeover's passwords are still owed to the keyring.
    std::string keyring_step() {
        return value("SELECT ifnull(keyring_done_at, 'open') FROM takeover") == "open" ? "open"
                                                                                       : "done";
    }

    // What a start killed right after the commit leaves: the data taken
    // over, its passwords still "needed", the keyring step open, and the
    // staged copy in its folder.
    void commit_without_the_keyring() {
        const auto file = dir / "client.db";
        auto commit = [&] {
            auto staged = stage_previous_database(install.database, paths.takeover).value();
            auto c = Connection::open(file.string(), kOpenReadWrite).value();
            c.exec("PRAGMA foreign_keys = ON");
            PathInput input{paths.data, previous().wine};
            run_takeover_transaction(c, staged, input, 1, true).value();
        };
        ASSERT_TRUE(testing::run_then_killed(commit));
        ASSERT_EQ(keyring_step(), "open");
        ASSERT_EQ(namalsk_state(), "needed");
        ASSERT_TRUE(fs::exists(paths.takeover / "tarnik.db"));
    }

    // Every byte of client.db and its side files.
    std::string store_bytes() const {
        std::string all;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("client.db")) {
                std::ifstream in(e.path(), std::ios::binary);
                all.append(std::istreambuf_iterator<char>(in), {});
            }
        return all;
    }
};

TEST_F(TakenPasswords, PasswordsGoToTheKeyringOrAreAskedFor) {
    test::LogCapture log;
    auto out = take_over();
    ASSERT_TRUE(out) << out.error().display();
    ASSERT_EQ(out->kind, TakeoverOutcome::Kind::TakenOver);
    // Without a keyring nothing holds the passwords but Tarnik 3's copy:
    // it must stay, and the next start tries again.
    EXPECT_EQ(out->secrets_pending, !test::keyring_session());
    EXPECT_EQ(keyring_step(), test::keyring_session() ? "done" : "open");

    const auto id = value("SELECT id FROM server WHERE name = 'Namalsk Hardcore'");
    const auto owner = value("SELECT store_id FROM store_identity") + "/" + id;
    if (test::keyring_session()) {
        EXPECT_EQ(namalsk_state(), "stored");
        EXPECT_TRUE(out->report.passwords_needed.empty());
        auto items = test::keyring_items(
            {{"application", "tarnik"}, {"kind", "server_password"}, {"owner", owner}});
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].label, "Tarnik: Namalsk Hardcore (127.0.0.2:2402)");
        EXPECT_EQ(items[0].secret, kPassword);
        auto tokens = test::keyring_items(
            {{"application", "tarnik"}, {"kind", "discover_token"}, {"owner", "ada"}});
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].secret, kToken);
    } else {
        EXPECT_EQ(namalsk_state(), "ask");
        EXPECT_EQ(out->report.passwords_needed, std::vector<std::string>{"Namalsk Hardcore"});
        EXPECT_EQ(log.messages("tarnik_db::passwords", "warning").size(), 2u)
            << "the password and the token, each once";
        EXPECT_TRUE(log.contains("2 of Tarnik 3's passwords wait for a desktop keyring"));
    }
    // The secrets reach no log line and no byte of client.db.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    }
    run(stop_database_service(db));
    db = DatabaseService();
    const auto bytes = store_bytes();
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
    EXPECT_EQ(bytes.find(kToken), std::string::npos);
}

TEST_F(TakenPasswords, AStartEndedAfterTheCommitHasItsPasswordsStoredByTheNext) {
    commit_without_the_keyring();
    test::LogCapture log;
    auto out = take_over();
    ASSERT_TRUE(out) << out.error().display();
    EXPECT_EQ(out->kind, TakeoverOutcome::Kind::AlreadyTakenOver);
    EXPECT_FALSE(fs::exists(paths.takeover)) << "its passwords in the clear are gone too";
    EXPECT_EQ(namalsk_state(), test::keyring_session() ? "stored" : "ask");
    EXPECT_EQ(count("SELECT count(*) FROM takeover"), 1);
    if (!test::keyring_session()) {
        // Still nowhere to keep them: the step stays open for the next start.
        EXPECT_TRUE(out->secrets_pending);
        EXPECT_EQ(keyring_step(), "open");
        EXPECT_TRUE(log.contains("2 of Tarnik 3's passwords wait for a desktop keyring"));
        return;
    }
    EXPECT_FALSE(out->secrets_pending);
    EXPECT_EQ(keyring_step(), "done");
    EXPECT_TRUE(log.contains("an interrupted takeover's passwords were stored secrets=2"));
    EXPECT_EQ(test::keyring_items({{"application", "tarnik"}}).size(), 2u);

    // Done: the next start has nothing more to do.
    test::LogCapture quiet;
    ASSERT_TRUE(take_over());
    EXPECT_TRUE(quiet.messages("tarnik_db::takeover", "info").empty());
}

// A Secret Service without a default collection refuses every item: the
// passwords are asked for, and Tarnik 3's copy, the only one, stays until a
// later start finds a keyring that keeps them.
TEST_F(TakenPasswords, ARefusedKeyringWriteIsKeptForALaterStart) {
    TARNIK_REQUIRE_KEYRING();
    test::set_default_alias("/");
    auto out = take_over();
    test::set_default_alias(test::kLoginCollection);
    ASSERT_TRUE(out) << out.error().display();
    ASSERT_EQ(out->kind, TakeoverOutcome::Kind::TakenOver);
    EXPECT_EQ(namalsk_state(), "ask");
    EXPECT_EQ(out->report.passwords_needed, std::vector<std::string>{"Namalsk Hardcore"});
    EXPECT_TRUE(out->secrets_pending) << "a refused write is not a kept secret";
    EXPECT_EQ(keyring_step(), "open");
    EXPECT_TRUE(test::keyring_items({{"application", "tarnik"}}).empty());

    // The keyring has its default again: the next start keeps them both.
    auto next = take_over();
    ASSERT_TRUE(next) << next.error().display();
    EXPECT_EQ(next->kind, TakeoverOutcome::Kind::AlreadyTakenOver);
    EXPECT_FALSE(next->secrets_pending);
    EXPECT_EQ(keyring_step(), "done");
    EXPECT_EQ(namalsk_state(), "stored");
    auto items = test::keyring_items({{"application", "tarnik"}, {"kind", "server_password"}});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].secret, kPassword);
    EXPECT_EQ(test::keyring_items({{"application", "tarnik"}, {"kind", "discover_token"}}).size(),
              1u);
}

TEST_F(TakenPasswords, APasswordStillOwedIsNotStoredOverAUsersChoice) {
    commit_without_the_keyring();
    // Before the next start, the user typed the password in: it's no longer owed.
    sql("UPDATE server SET password_state = 'none' WHERE name = 'Namalsk Hardcore'");
    auto out = take_over();
    ASSERT_TRUE(out) << out.error().display();
    EXPECT_EQ(namalsk_state(), "none");
    // Without a keyring the Discover token is still owed.
    EXPECT_EQ(keyring_step(), test::keyring_session() ? "done" : "open");
    if (test::keyring_session()) {
        EXPECT_TRUE(
            test::keyring_items({{"application", "tarnik"}, {"kind", "server_password"}}).empty());
    }
}

TEST_F(TakenPasswords, WithTarnik3GoneTheKeyringStepEnds) {
    commit_without_the_keyring();
    auto out = run(take_over_previous_data(std::nullopt, db, paths));
    ASSERT_TRUE(out) << out.error().display();
    EXPECT_FALSE(out->secrets_pending);
    EXPECT_EQ(keyring_step(), "done");
    EXPECT_EQ(namalsk_state(), "needed") << "asked for at the join, as any needed password";
    EXPECT_FALSE(fs::exists(paths.takeover));
}

TEST_F(TakenPasswords, ALockedKeyringLeavesEveryPasswordToBeAskedFor) {
    TARNIK_REQUIRE_KEYRING();
    test::lock_collection(test::kLoginCollection); // stays locked: the last case
    auto out = take_over();
    ASSERT_TRUE(out) << out.error().display();
    EXPECT_EQ(namalsk_state(), "ask");
    EXPECT_EQ(out->report.passwords_needed, std::vector<std::string>{"Namalsk Hardcore"});
    EXPECT_TRUE(out->secrets_pending);
    EXPECT_EQ(keyring_step(), "open");
}

} // namespace
} // namespace tarnik::db
