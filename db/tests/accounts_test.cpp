// Steam accounts: recording the signed-in account, default player names
// and the player-name rule.

#include "db/src/accounts.hpp"
#include "db/tests/store_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tarnik::db {
namespace {

using test::run;

// Runs the account functions against the fixture's database and compares what they return with
// what is stored. Two helpers unwrap the results of activating and loading; calls that may be
// refused go through `run` directly, so that a test can inspect the error. Where the returned
// account doesn't show enough, the tests read or prepare rows with plain SQL. The player-name rule
// comes last as a plain TEST, since it takes only a text and needs no database.
class Accounts : public test::StoreTest {
protected:
    // A failure is recorded but doesn't stop the test: the caller gets a default account. The
    // error is read only when the expectation fails, so a successful result is never asked for
    // one.
    SteamAccount activate(std::uint64_t steam_id, std::string name) {
        auto r = run(activate_steam_account(db, steam_id, std::move(name)));
        EXPECT_TRUE(r) << r.error().display();
        return r ? *r : SteamAccount{};
    }
    // A failed load also reads as an empty list, but the recorded failure still fails a test that
    // expects no accounts.
    std::vector<SteamAccount> accounts() {
        auto r = run(load_steam_accounts(db));
        EXPECT_TRUE(r) << r.error().display();
        return r ? *r : std::vector<SteamAccount>{};
    }
};

TEST_F(Accounts, ActivatingRecordsTheAccountAndMakesItTheOnlyActiveOne) {
    EXPECT_TRUE(accounts().empty());
    auto a = activate(76561198000000001, "Alice");
    EXPECT_EQ(a.steam_id, 76561198000000001u);
    EXPECT_EQ(a.display_name, "Alice");
    EXPECT_TRUE(a.is_active);
    auto b = activate(76561198000000002, "Bob");
    auto c = activate(76561198000000003, "Carol");
    // Reactivating the middle account makes the expected order Bob, Alice, Carol, which neither
    // plain id order nor latest activation first would give.
    activate(76561198000000002, "");

    auto all = accounts();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, b.id); // the active one first, then by id
    EXPECT_TRUE(all[0].is_active);
    EXPECT_EQ(all[1].id, a.id);
    EXPECT_FALSE(all[1].is_active);
    EXPECT_EQ(all[2].id, c.id);
    EXPECT_FALSE(all[2].is_active);
}

TEST_F(Accounts, DisplayNameIsKeptWhenSteamGivesNone) {
    auto first = activate(5, "");
    EXPECT_EQ(first.display_name, "");
    EXPECT_EQ(activate(5, "  Spaced  ").display_name, "  Spaced  "); // stored unchanged
    EXPECT_EQ(activate(5, "").display_name, "  Spaced  ");
    // Sets columns that activation isn't given, so that the next call shows it leaves them alone;
    // 111 would not survive a rewrite with the current time.
    sql("UPDATE steam_account SET default_name = 'Ann', profile_path = '/p', created_at = 111");
    auto again = activate(5, "New");
    EXPECT_EQ(again.display_name, "New");
    EXPECT_EQ(again.default_name, "Ann");
    EXPECT_EQ(again.profile_path, "/p");
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(count("SELECT created_at FROM steam_account"), 111);
    EXPECT_EQ(count("SELECT count(*) FROM steam_account"), 1);
}

TEST_F(Accounts, SteamIdMustFitASigned64BitInteger) {
    // Held unsigned, so that max + 1 is 9223372036854775808 instead of a signed overflow.
    const std::uint64_t max = std::numeric_limits<std::int64_t>::max();
    auto r = run(activate_steam_account(db, max + 1, "Too big"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "refused: Steam ID 9223372036854775808 out of range");
    EXPECT_EQ(count("SELECT count(*) FROM steam_account"), 0);
    EXPECT_EQ(activate(max, "Largest").steam_id, max);
}

TEST_F(Accounts, NegativeStoredSteamIdReadsAsZero) {
    // Inserted by SQL because activation takes an unsigned id. A bare conversion of -5 would give
    // 18446744073709551611, not 0.
    sql("INSERT INTO steam_account (steam_id, display_name, created_at) VALUES (-5, 'Odd', 0)");
    auto all = accounts();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].steam_id, 0u);
}

TEST_F(Accounts, DefaultPlayerName) {
    auto a = activate(1, "A");
    auto set = [&](std::string name) { return run(set_default_player_name(db, a.id, name)); };
    // quote() keeps the cases apart: a missing name reads as NULL without quotes, an empty text as
    // ''.
    auto stored = [&] { return value("SELECT quote(default_name) FROM steam_account"); };

    ASSERT_TRUE(set("  Survivor \t"));
    EXPECT_EQ(stored(), "'Survivor'");
    ASSERT_TRUE(set("   ")); // blank clears
    EXPECT_EQ(stored(), "NULL");
    const std::string two_byte_24 = [] {
        std::string s;
        for (int i = 0; i < 24; ++i)
            s += "\xc3\xa9"; // é
        return s;
    }();
    ASSERT_TRUE(set(two_byte_24)); // 48 bytes, 24 characters
    EXPECT_EQ(stored(), "'" + two_byte_24 + "'");
    auto r = set(std::string(25, 'x'));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "refused: a player name is at most 24 characters");
    // The refused name must leave the earlier one in place.
    EXPECT_EQ(stored(), "'" + two_byte_24 + "'");
    EXPECT_TRUE(run(set_default_player_name(db, 999, "Nobody"))); // no such account: no change
}

TEST_F(Accounts, UpdatingNameAndFolder) {
    auto a = activate(1, "Old");
    ASSERT_TRUE(run(update_steam_account(db, a.id, std::string(" \t "), std::nullopt)));
    EXPECT_EQ(accounts()[0], a); // blank name and no folder: nothing changes
    ASSERT_TRUE(run(update_steam_account(db, a.id, std::string("  New  "), std::string())));
    auto now = accounts()[0];
    EXPECT_EQ(now.display_name, "New");
    EXPECT_EQ(now.profile_path, std::string()); // the empty text, not NULL
    // An absent name keeps the stored one, and the folder keeps its outer blanks, while a name is
    // trimmed.
    ASSERT_TRUE(run(update_steam_account(db, a.id, std::nullopt, std::string(" /games/dayz "))));
    EXPECT_EQ(accounts()[0].profile_path, " /games/dayz ");
    EXPECT_EQ(accounts()[0].display_name, "New");
    EXPECT_TRUE(run(update_steam_account(db, 999, std::string("X"), std::string("/x"))));
}

TEST(PlayerNameRule, Cases) {
    struct Case {
        std::string in;
        std::optional<std::string> accepted; // nothing: refused with `refusal`
        std::string refusal;
    };
    const std::string empty = "refused: a player name can't be empty";
    const std::string too_long = "refused: a player name is at most 24 characters";
    // Trimming comes before counting: 24 letters between two blanks make 26 characters, yet pass.
    const std::vector<Case> cases = {
        {"", std::nullopt, empty},
        {" \t\n ", std::nullopt, empty},
        {"\xc2\xa0\xe3\x80\x80", std::nullopt, empty}, // no-break and ideographic spaces
        {"  Ann  ", "Ann", ""},
        {std::string(24, 'a'), std::string(24, 'a'), ""},
        {std::string(25, 'a'), std::nullopt, too_long},
        {" " + std::string(24, 'b') + " ", std::string(24, 'b'), ""},
        {"Zo\xc3\xab <script>", "Zo\xc3\xab <script>", ""}, // any characters
    };
    for (const auto& c : cases) {
        auto r = validate_player_name(c.in);
        if (c.accepted) {
            // ASSERT ends the whole test at the first wrong outcome, before the result is read the
            // wrong way; the streamed input tells which case it was.
            ASSERT_TRUE(r) << c.in;
            EXPECT_EQ(*r, *c.accepted);
        } else {
            ASSERT_FALSE(r) << c.in;
            EXPECT_EQ(r.error().display(), c.refusal) << c.in;
        }
    }
}

} // namespace
} // namespace tarnik::db
