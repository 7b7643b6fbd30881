// The keyring operations when the login collection is locked. A program of
// its own, since it leaves its private keyring locked: run it through
// with_keyring.sh. Nothing can answer the keyring's unlock prompt there (no
// display), so every prompt ends dismissed.

#include "db/src/discover_state.hpp"
#include "db/src/secret.hpp"
#include "db/tests/keyring_support.hpp"
#include "db/tests/log_capture.hpp"
#include "db/tests/store_db_fixture.hpp"
#include "db/tests/support.hpp"

#include <gtest/gtest.h>

namespace tarnik::db {
namespace {

using test::Attributes;
using test::run;

// The store id of the data folder whose Discover sign-in is locked away.
constexpr const char* locked_store = "0123456789abcdef0123456789abcdef";

Attributes ours(const std::string& owner) {
    return {{"application", "tarnik"}, {"kind", "server_password"}, {"owner", owner}};
}

class LockedKeyring : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!test::keyring_session())
            return;
        // Owner 1: only a locked item. Owner 2: a locked item and an
        // unlocked one in the session collection (which never locks).
        test::plant_item(test::kLoginCollection, ours("1"), "locked one", "in login 1");
        test::plant_item(test::kLoginCollection, ours("2"), "locked two", "in login 2");
        test::plant_item(test::kSessionCollection, ours("2"), "open two", "in session 2");
        test::plant_item(test::kLoginCollection,
                         {{"application", "tarnik"},
                          {"kind", "discover_token"},
                          {"owner", std::string(locked_store) + "/765"}},
                         "Tarnik: Discover sign-in", "locked token");
        test::lock_collection(test::kLoginCollection);
    }
    void SetUp() override { TARNIK_REQUIRE_KEYRING(); }
};

TEST_F(LockedKeyring, ReadingOnlyALockedItemAsksToUnlockAndReportsTheDismissal) {
    auto r = run(fetch_keyring_secret(SecretKind::ServerPassword, "1"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "the keyring stayed locked: SS error: prompt dismissed");
}

TEST_F(LockedKeyring, ReadingPrefersTheUnlockedMatch) {
    auto r = run(fetch_keyring_secret(SecretKind::ServerPassword, "2"));
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(*r, "in session 2");
}

TEST_F(LockedKeyring, StoringIntoALockedDefaultCollectionCreatesNothing) {
    auto r = run(store_keyring_item(SecretKind::ServerPassword, "3", "label", "secret"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "the keyring stayed locked: SS error: prompt dismissed");
    EXPECT_TRUE(test::keyring_items(ours("3")).empty());
}

TEST_F(LockedKeyring, DeletingNeverUnlocks) {
    auto r = run(delete_keyring_items(SecretKind::ServerPassword, "1"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "SS Error: object locked");
    EXPECT_EQ(test::keyring_items(ours("1")).size(), 1u);
}

TEST_F(LockedKeyring, DeletingStopsAtTheLockedMatchAndKeepsWhatItDeleted) {
    auto r = run(delete_keyring_items(SecretKind::ServerPassword, "2"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "SS Error: object locked");
    auto left = test::keyring_items(ours("2"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].locked);
    EXPECT_EQ(left[0].label, "locked two");
}

// The Discover sign-in never fails its caller: a locked keyring is only
// logged, and a token locked away counts as none.
class LockedDiscoverSignIn : public test::StoreDbTest {
protected:
    void SetUp() override { TARNIK_REQUIRE_KEYRING(); }
};

TEST_F(LockedDiscoverSignIn, KeepingWarnsAndReadingFindsNone) {
    exec(std::string("UPDATE store_identity SET store_id = '") + locked_store + "'");
    test::LogCapture log;
    run(set_discover_sign_in(db, "kept while locked", 766));
    EXPECT_EQ(run(load_discover_sign_in(db, 765)), std::nullopt);
    EXPECT_EQ(log.messages("tarnik_db::passwords", "warning"),
              std::vector<std::string>{"no desktop keyring could hold a secret "
                                       "kind=discover_token owner=" +
                                       std::string(locked_store) +
                                       "/766 error=the keyring stayed locked: SS error: prompt "
                                       "dismissed"});
    EXPECT_EQ(log.messages("tarnik_db::discover", "warning"),
              std::vector<std::string>{"the desktop keyring couldn't give the Discover sign-in "
                                       "error=the keyring stayed locked: SS error: prompt "
                                       "dismissed"});
    EXPECT_FALSE(log.contains("locked token"));
}

} // namespace
} // namespace tarnik::db
