// The Discover sign-in token in a real keyring (through with_keyring.sh),
// and what happens without one. Part of the passwords' program, which runs
// both ways.

#include "db/src/discover_state.hpp"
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

// Clears the keyring items before and after each test when there is a keyring session, so a token
// left by one test can't be counted by the next. Without a session both clearings are skipped,
// which lets the same fixture serve the tests that run with no keyring.
class DiscoverSignIn : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (test::keyring_session())
            test::clear_items({{"application", "tarnik"}});
    }
    void TearDown() override {
        if (test::keyring_session())
            test::clear_items({{"application", "tarnik"}});
        StoreTest::TearDown();
    }
    std::string store_id() { return value("SELECT store_id FROM store_identity"); }
    // The owner joins this store's id and the Steam id with a slash, as in "<store id>/765", so
    // the same account in two databases means two different items. These attributes have to match
    // the ones the tested code writes, or the lookups below find nothing.
    Attributes item_of(std::uint64_t steam_id) {
        return {{"application", "tarnik"},
                {"kind", "discover_token"},
                {"owner", store_id() + "/" + std::to_string(steam_id)}};
    }
    std::optional<std::string> load(std::uint64_t steam_id) {
        return run(load_discover_sign_in(db, steam_id));
    }
    // Every byte of the database files.
    std::string file_bytes() {
        // Goes through the whole folder rather than client.db alone, so text that SQLite put in a
        // side file is found too.
        std::string all;
        for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::ifstream in(entry.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }
};

class DiscoverSignInKeyring : public DiscoverSignIn {
protected:
    void SetUp() override {
        // The requirement comes before the shared set-up, which may already clear items from the
        // keyring.
        TARNIK_REQUIRE_KEYRING();
        DiscoverSignIn::SetUp();
    }
};

TEST_F(DiscoverSignInKeyring, TheTokenIsKeptReadBackAndForgotten) {
    run(set_discover_sign_in(db, "token-of-765", 765));
    const auto items = test::keyring_items(item_of(765));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "Tarnik: Discover sign-in");
    EXPECT_EQ(items[0].secret, "token-of-765");
    EXPECT_EQ(load(765), "token-of-765");
    // Another Steam id in the same store has an owner of its own, so 765's token isn't given for
    // 766.
    EXPECT_EQ(load(766), std::nullopt);
    // The token may be in the keyring only: neither as a row of the secret table nor as plain
    // bytes in the files.
    EXPECT_EQ(count("SELECT count(*) FROM secret"), 0);
    EXPECT_EQ(file_bytes().find("token-of-765"), std::string::npos);

    run(set_discover_sign_in(db, "newer", 765));
    EXPECT_EQ(test::keyring_items(item_of(765)).size(), 1u) << "replaced, not added";
    EXPECT_EQ(load(765), "newer");

    // No value means forget: the item itself goes, rather than staying with an empty secret.
    run(set_discover_sign_in(db, std::nullopt, 765));
    EXPECT_TRUE(test::keyring_items(item_of(765)).empty());
    EXPECT_EQ(load(765), std::nullopt);
}

TEST_F(DiscoverSignInKeyring, EachDataFolderKeepsItsOwnSignIn) {
    test::TempDir other_dir;
    auto other = test::open_service(other_dir / "client.db");
    // Both stores use Steam id 765, so only the store id in the owner keeps the two items apart.
    run(set_discover_sign_in(db, "here", 765));
    run(set_discover_sign_in(other, "there", 765));
    EXPECT_EQ(load(765), "here");
    EXPECT_EQ(run(load_discover_sign_in(other, 765)), "there");
    run(set_discover_sign_in(other, std::nullopt, 765));
    EXPECT_EQ(load(765), "here");
    // The fixture doesn't know this second service, so the test stops it while its folder still
    // exists.
    run(stop_database_service(other));
}

TEST_F(DiscoverSignInKeyring, ATokenNoHeaderCouldCarryIsNone) {
    // The values are planted straight into the keyring, past set_discover_sign_in, so it is the
    // load that has to turn down control characters, bytes that aren't UTF-8 and an empty secret.
    for (const char* bad : {"line\nbreak", "tab\there", "\xff\xfe", ""}) {
        test::plant_item(test::kLoginCollection, item_of(765), "Tarnik: Discover sign-in", bad);
        EXPECT_EQ(load(765), std::nullopt) << bad;
        test::clear_items(item_of(765));
    }
}

class DiscoverSignInWithoutKeyring : public DiscoverSignIn {
protected:
    void SetUp() override {
        TARNIK_REQUIRE_NO_BUS_YET();
        DiscoverSignIn::SetUp();
    }
    // As a member it is in place before SetUp runs and until after TearDown, so the shared set-up
    // and tear-down run under it too.
    test::NoSessionBus no_bus;
};

TEST_F(DiscoverSignInWithoutKeyring, KeepingAndForgettingWarnAndGoOn) {
    test::LogCapture log;
    run(set_discover_sign_in(db, "token-without-keyring", 765));
    run(set_discover_sign_in(db, std::nullopt, 765));
    EXPECT_EQ(load(765), std::nullopt);
    const std::string no_keyring =
        "no desktop keyring answered: no secret service provider or dbus session found";
    // Whole lists are compared, so a repeated warning would fail as well. Keeping the token warns
    // once from the passwords code; forgetting and loading warn once each from the Discover code,
    // in that order.
    EXPECT_EQ(log.messages("tarnik_db::passwords", "warning"),
              std::vector<std::string>{"no desktop keyring could hold a secret kind=discover_token "
                                       "owner=" +
                                       store_id() + "/765 error=" + no_keyring});
    EXPECT_EQ(
        log.messages("tarnik_db::discover", "warning"),
        (std::vector<std::string>{
            "the Discover sign-in couldn't be removed from the desktop keyring error=" + no_keyring,
            "the desktop keyring couldn't give the Discover sign-in error=" + no_keyring}));
    // The token that couldn't be kept must not turn up elsewhere, neither in a log message nor in
    // the database files.
    EXPECT_FALSE(log.contains("token-without-keyring"));
    EXPECT_EQ(file_bytes().find("token-without-keyring"), std::string::npos);
}

} // namespace
} // namespace tarnik::db
