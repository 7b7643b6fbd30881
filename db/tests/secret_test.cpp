// The keyring operations against a real gnome-keyring on a private D-Bus
// session (run through with_keyring.sh; without it only the no-bus cases run).

#include "db/src/secret.hpp"
#include "db/tests/keyring_support.hpp"
#include "db/tests/secret_stand_in.hpp"
#include "db/tests/support.hpp"
#include "rt/tests/support/private_bus.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace tarnik::db {
namespace {

using test::Attributes;
using test::run;

const Attributes kOurs = {{"application", "tarnik"}};

class Keyring : public ::testing::Test {
protected:
    void SetUp() override {
        TARNIK_REQUIRE_KEYRING();
        test::clear_items(kOurs);
        test::clear_items({{"kind", "server_password"}});
    }
    void TearDown() override {
        if (test::keyring_session())
            test::clear_items(kOurs);
    }
    static std::string store(SecretKind kind, const std::string& owner, const std::string& label,
                             const std::string& secret) {
        auto r = run(store_keyring_item(kind, owner, label, secret));
        return r ? std::string() : r.error().text;
    }
    static std::optional<std::string> fetch(SecretKind kind, const std::string& owner) {
        auto r = run(fetch_keyring_secret(kind, owner));
        EXPECT_TRUE(r) << r.error().text;
        return r ? *r : std::nullopt;
    }
};

TEST_F(Keyring, StoredItemHasTheLayoutAndReadsBackByteForByte) {
    // Not UTF-8, with a zero byte inside: the keyring keeps bytes.
    const std::string secret("p\xc3\xa4ss\0w\xff", 8);
    ASSERT_EQ(store(SecretKind::ServerPassword, "42", "Tarnik: Alpha (203.0.113.5:2302)", secret),
              "");

    auto items = test::keyring_items(kOurs);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "Tarnik: Alpha (203.0.113.5:2302)");
    // gnome-keyring shows its own schema name among the attributes once it
    // has written the item to disk; everything else is what was sent.
    auto attributes = items[0].attributes;
    attributes.erase("xdg:schema");
    EXPECT_EQ(
        attributes,
        (Attributes{{"application", "tarnik"}, {"kind", "server_password"}, {"owner", "42"}}));
    EXPECT_EQ(items[0].path.rfind(test::kLoginCollection, 0), 0u) << items[0].path;
    EXPECT_EQ(items[0].content_type, "text/plain");
    EXPECT_EQ(items[0].secret, secret);

    EXPECT_EQ(fetch(SecretKind::ServerPassword, "42"), secret);
}

TEST_F(Keyring, StoringTwiceLeavesOneItemWithTheSecondLabelAndSecret) {
    ASSERT_EQ(store(SecretKind::ServerPassword, "7", "first", "one"), "");
    ASSERT_EQ(store(SecretKind::ServerPassword, "7", "second", "two"), "");
    auto items = test::keyring_items(kOurs);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "second");
    EXPECT_EQ(items[0].secret, "two");
    EXPECT_EQ(fetch(SecretKind::ServerPassword, "7"), "two");
}

TEST_F(Keyring, EmptySecretIsNotTheSameAsNoItem) {
    ASSERT_EQ(store(SecretKind::DiscoverToken, "76561198000000001", "Tarnik: Discover sign-in", ""),
              "");
    EXPECT_EQ(fetch(SecretKind::DiscoverToken, "76561198000000001"), std::string());
    EXPECT_EQ(fetch(SecretKind::DiscoverToken, "76561198000000002"), std::nullopt);
}

TEST_F(Keyring, KindsAndOwnersNameDifferentItems) {
    ASSERT_EQ(store(SecretKind::ServerPassword, "5", "a", "server five"), "");
    ASSERT_EQ(store(SecretKind::DiscoverToken, "5", "b", "token five"), "");
    ASSERT_EQ(store(SecretKind::ServerPassword, "6", "c", "server six"), "");
    EXPECT_EQ(fetch(SecretKind::ServerPassword, "5"), "server five");
    EXPECT_EQ(fetch(SecretKind::DiscoverToken, "5"), "token five");

    ASSERT_TRUE(run(delete_keyring_items(SecretKind::ServerPassword, "5")));
    EXPECT_EQ(fetch(SecretKind::ServerPassword, "5"), std::nullopt);
    EXPECT_EQ(fetch(SecretKind::DiscoverToken, "5"), "token five");
    EXPECT_EQ(fetch(SecretKind::ServerPassword, "6"), "server six");
}

TEST_F(Keyring, MissingOwnerReadsNothingAndDeletesWithoutFailure) {
    EXPECT_EQ(fetch(SecretKind::ServerPassword, "999"), std::nullopt);
    EXPECT_TRUE(run(delete_keyring_items(SecretKind::ServerPassword, "999")));
}

TEST_F(Keyring, ItemsOfOtherProgramsAreNeitherReadNorDeleted) {
    const Attributes foreign = {{"kind", "server_password"}, {"owner", "3"}};
    test::plant_item(test::kLoginCollection, foreign, "someone else's", "not ours");
    EXPECT_EQ(fetch(SecretKind::ServerPassword, "3"), std::nullopt);
    EXPECT_TRUE(run(delete_keyring_items(SecretKind::ServerPassword, "3")));
    auto left = test::keyring_items(foreign);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].secret, "not ours");
}

TEST_F(Keyring, DeleteRemovesMatchesInEveryCollection) {
    const Attributes ours = {
        {"application", "tarnik"}, {"kind", "server_password"}, {"owner", "8"}};
    test::plant_item(test::kSessionCollection, ours, "in the session collection", "s");
    ASSERT_EQ(store(SecretKind::ServerPassword, "8", "in the default collection", "d"), "");
    ASSERT_EQ(test::keyring_items(ours).size(), 2u);

    ASSERT_TRUE(run(delete_keyring_items(SecretKind::ServerPassword, "8")));
    EXPECT_TRUE(test::keyring_items(ours).empty());
}

boost::asio::awaitable<void> store_then_fetch(std::string owner, std::vector<std::string>& failures,
                                              std::optional<std::string>& read) {
    auto s =
        co_await store_keyring_item(SecretKind::ServerPassword, owner, "label", "secret " + owner);
    if (!s)
        failures.push_back(s.error().text);
    auto f = co_await fetch_keyring_secret(SecretKind::ServerPassword, owner);
    if (!f)
        failures.push_back(f.error().text);
    else
        read = *f;
}

TEST_F(Keyring, OperationsRunAtTheSameTimeEachWithItsOwnSession) {
    boost::asio::io_context io;
    std::vector<std::string> failures;
    std::vector<std::optional<std::string>> read(8);
    for (int i = 0; i < 8; ++i)
        boost::asio::co_spawn(io, store_then_fetch(std::to_string(100 + i), failures, read[i]),
                              boost::asio::detached);
    io.run();
    EXPECT_TRUE(failures.empty()) << failures.front();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(read[i], "secret " + std::to_string(100 + i));
}

TEST_F(Keyring, StoringWithoutADefaultCollectionCreatesNothing) {
    test::set_default_alias("/");
    auto r = run(store_keyring_item(SecretKind::ServerPassword, "9", "label", "secret"));
    test::set_default_alias(test::kLoginCollection);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text,
              "the keyring has no default collection: SS error: result not returned from SS API");
    EXPECT_TRUE(test::keyring_items(kOurs).empty());
}

// Against a keyring whose main loop is held in the middle of every pass
// (db/tests/held_check.c, loaded into it by the _held_keyring test): a call
// that arrives then is taken in before gnome-keyring has learnt of its
// caller, as happens now and then on a busy machine.
class HeldKeyring : public ::testing::Test {
protected:
    void SetUp() override {
        TARNIK_REQUIRE_KEYRING();
        if (!std::getenv("TARNIK_TEST_KEYRING_HOLD_MARK"))
            GTEST_SKIP() << "needs a keyring held mid-pass: run as the _held_keyring test";
    }
};

// gnome-keyring aborts on a session that a caller it hasn't learnt of asks
// for: no operation, alone or beside others, asks for one first.
TEST_F(HeldKeyring, EveryOperationGetsItsSessionFromAKeyringThatLearnsOfItLate) {
    auto stored = run(store_keyring_item(SecretKind::ServerPassword, "60", "label", "held"));
    ASSERT_TRUE(stored) << stored.error().text;
    auto read = run(fetch_keyring_secret(SecretKind::ServerPassword, "60"));
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ(*read, "held");
    auto deleted = run(delete_keyring_items(SecretKind::ServerPassword, "60"));
    EXPECT_TRUE(deleted) << deleted.error().text;

    boost::asio::io_context io;
    std::vector<std::string> failures;
    std::vector<std::optional<std::string>> reads(4);
    for (int i = 0; i < 4; ++i)
        boost::asio::co_spawn(io, store_then_fetch(std::to_string(160 + i), failures, reads[i]),
                              boost::asio::detached);
    io.run();
    EXPECT_TRUE(failures.empty()) << failures.front();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reads[i], "secret " + std::to_string(160 + i));
    EXPECT_TRUE(std::filesystem::exists(std::getenv("TARNIK_TEST_KEYRING_HOLD_MARK")))
        << "the keyring was never held: the test proved nothing";
}

// Needs no keyring: the address points at a socket that does not exist.
TEST(KeyringWithoutBus, EveryOperationSaysNoKeyringAnswered) {
    TARNIK_REQUIRE_NO_BUS_YET();
    test::NoSessionBus no_bus;
    const std::string expected =
        "no desktop keyring answered: no secret service provider or dbus session found";
    auto f = run(fetch_keyring_secret(SecretKind::ServerPassword, "1"));
    ASSERT_FALSE(f);
    EXPECT_EQ(f.error().text, expected);
    auto s = run(store_keyring_item(SecretKind::ServerPassword, "1", "label", "hunter2"));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().text, expected);
    auto d = run(delete_keyring_items(SecretKind::DiscoverToken, "1"));
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().text, expected);
}

// Against a Secret Service of the test's own on a private bus (run under
// dbus-run-session with TARNIK_TEST_SECRET_STANDIN set).
class KeyringStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("TARNIK_TEST_SECRET_STANDIN"))
            GTEST_SKIP() << "needs a private bus of its own: run as the _standin test";
    }
    // Each operation's failure text ("" when it succeeded).
    static std::string fetch_text() {
        auto r = run(fetch_keyring_secret(SecretKind::ServerPassword, "1"));
        return r ? "" : r.error().text;
    }
    static std::string store_text() {
        auto r = run(store_keyring_item(SecretKind::ServerPassword, "1", "label", "hunter2"));
        return r ? "" : r.error().text;
    }
    static std::string delete_text() {
        auto r = run(delete_keyring_items(SecretKind::ServerPassword, "1"));
        return r ? "" : r.error().text;
    }
    static std::vector<std::string> every_operation() {
        return {fetch_text(), store_text(), delete_text()};
    }
};

// The two ways a received secret fails to decrypt are told apart.
TEST_F(KeyringStandIn, ASecretThatCantBeDecryptedSaysWhy) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string(8, 'i'), std::string(16, 'v')},
        {std::string(16, 'i'), "short"},
    };
    const std::string expected[] = {
        "Crypto error: secret has an invalid initialization vector",
        "Crypto error: message decryption failed",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        test::StandInAnswers answers;
        answers.parameters = cases[i].first;
        answers.value = cases[i].second;
        test::SecretStandIn service(std::move(answers));
        ASSERT_TRUE(service.up());
        auto r = run(fetch_keyring_secret(SecretKind::ServerPassword, "1"));
        ASSERT_FALSE(r) << i;
        EXPECT_EQ(r.error().text, expected[i]);
    }
}

// A service that only speaks "plain" is asked once for the encrypted
// session, never for "plain", and every operation fails.
TEST_F(KeyringStandIn, ARefusedSessionAlgorithmIsNeverTriedAgainAsPlain) {
    test::StandInAnswers plain_only;
    plain_only.diffie_hellman = false;
    test::SecretStandIn service(std::move(plain_only));
    ASSERT_TRUE(service.up());
    for (const auto& text : every_operation())
        EXPECT_EQ(text.rfind("no desktop keyring answered: ", 0), 0u) << text;
    auto sessions = service.sessions();
    ASSERT_EQ(sessions.size(), 3u);
    for (const auto& s : sessions)
        EXPECT_EQ(s.algorithm, "dh-ietf1024-sha256-aes128-cbc-pkcs7");
}

void note_gone(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
               GVariant* parameters, gpointer gone) {
    const gchar* name = nullptr;
    const gchar* new_owner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, nullptr, &new_owner);
    if (*new_owner == '\0')
        static_cast<std::set<std::string>*>(gone)->insert(name);
}

// Each operation opens its session on a connection of its own, which
// leaves the bus when the operation ends (and its session with it).
TEST_F(KeyringStandIn, EachOperationHasABusConnectionOfItsOwn) {
    test::SecretStandIn service({});
    ASSERT_TRUE(service.up());
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    ASSERT_TRUE(bus) << error->message;
    std::set<std::string> gone;
    const guint watch = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, note_gone, &gone, nullptr);
    // Answered after the bus has taken the subscription's match rule.
    g_autoptr(GVariant) id = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
        nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    ASSERT_TRUE(id);
    every_operation();
    auto sessions = service.sessions();
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_NE(sessions[0].sender, sessions[1].sender);
    EXPECT_NE(sessions[1].sender, sessions[2].sender);
    EXPECT_NE(sessions[0].sender, sessions[2].sender);
    // The bus tells of each departure; the limit only ends a failing wait.
    bool late = false;
    const guint limit = g_timeout_add_seconds(
        10,
        [](gpointer late) {
            *static_cast<bool*>(late) = true;
            return G_SOURCE_REMOVE;
        },
        &late);
    auto all_gone = [&] {
        for (const auto& s : sessions)
            if (!gone.contains(s.sender))
                return false;
        return true;
    };
    while (!all_gone() && !late)
        g_main_context_iteration(nullptr, TRUE);
    if (!late)
        g_source_remove(limit);
    g_dbus_connection_signal_unsubscribe(bus, watch);
    EXPECT_TRUE(all_gone()) << "an operation's connection is still on the bus";
}

// The bus goes away while a prompt is open (the Unlock's for reading, the
// CreateItem's for storing, the Delete's for deleting): each operation ends
// with its phrase and the prompt's cause, and none waits on.
TEST_F(KeyringStandIn, APromptWhoseConnectionClosesSaysSo) {
    const std::string closed = "SS error: connection closed before prompt completed";
    struct Case {
        std::string (*operation)();
        bool locked;
        std::string expected;
    };
    const Case cases[] = {
        {fetch_text, true, "the keyring stayed locked: " + closed},
        {store_text, false, "the keyring refused the item: " + closed},
        {delete_text, false, closed},
    };
    for (const auto& c : cases) {
        tarnik::test::PrivateBus bus;
        test::SecretStandIn service({.locked = c.locked, .on_prompt = [&bus] { bus.stop(); }});
        ASSERT_TRUE(service.up());
        EXPECT_EQ(c.operation(), c.expected);
    }
}

} // namespace
} // namespace tarnik::db
