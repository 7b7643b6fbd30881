// Player names, each account's name and folder choices per server and
// group, and the Identity screen's data.

#include "db/src/identity.hpp"
#include "db/src/identity_screen.hpp"
#include "db/src/identity_text.hpp"
#include "db/tests/store_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarnik::db {
namespace {

using test::run;

// Sets up two accounts and four servers: 1 to 3 are in group 10, group 11 has none, and 4 belongs
// to no group. The choices are mostly inserted with SQL, so a test can put in blank texts and odd
// spellings directly and see how the reads and changes under test treat them.
class Identity : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        a = account(1, "Alice");
        b = account(2, "Bob");
        sql("INSERT INTO server_group (id, name, created_at) VALUES (10, 'Group G', 0), "
            "(11, 'Empty group', 0);"
            "INSERT INTO server (id, address, game_port, name, group_id, created_at) VALUES "
            "(1, 'a.example', 2302, 'S1', 10, 0), (2, 'b.example', 2302, 'S2', 10, 0), "
            "(3, 'c.example', 2302, 'S3', 10, 0), (4, 'd.example', 2302, 'S4', NULL, 0)");
    }
    // A failed read is reported with its error and then gives an empty list, so the test can go on
    // without touching a missing value.
    std::vector<std::string> names() {
        auto r = run(load_player_names(db));
        EXPECT_TRUE(r) << r.error().display();
        return r ? *r : std::vector<std::string>{};
    }
    void add(std::string name) { ASSERT_TRUE(run(add_player_name(db, std::move(name)))); }
    // A null name or folder is written as SQL NULL, meaning no choice for that value. Texts are
    // only put between quotes, so they must not contain a quote themselves.
    void server_choice(std::int64_t account, std::int64_t server, const char* name,
                       const char* folder) {
        auto q = [](const char* v) { return v ? "'" + std::string(v) + "'" : std::string("NULL"); };
        sql("INSERT INTO server_profile_choice (account_id, server_id, name_override, "
            "profile_path) "
            "VALUES (" +
            std::to_string(account) + ", " + std::to_string(server) + ", " + q(name) + ", " +
            q(folder) + ")");
    }
    void group_choice(std::int64_t account, std::int64_t group, const char* name,
                      const char* folder) {
        auto q = [](const char* v) { return v ? "'" + std::string(v) + "'" : std::string("NULL"); };
        sql("INSERT INTO group_profile_choice (account_id, group_id, name_override, profile_path) "
            "VALUES (" +
            std::to_string(account) + ", " + std::to_string(group) + ", " + q(name) + ", " +
            q(folder) + ")");
    }
    // SQL's quote() keeps a missing choice apart from a text: it gives NULL for the one and
    // 'Bobby', with its quotes, for the other.
    std::string server_name_choice(std::int64_t account, std::int64_t server) {
        return value("SELECT quote(name_override) FROM server_profile_choice WHERE account_id = " +
                     std::to_string(account) + " AND server_id = " + std::to_string(server));
    }
    // Asks for account a in every case. The server's group is handed in by the caller and not
    // looked up, so a test can leave it out.
    IdentityChoice launch_choice(std::int64_t server, std::optional<std::int64_t> group) {
        auto r = run(load_server_identity_choice(db, a, server, group));
        EXPECT_TRUE(r) << r.error().display();
        return r ? *r : IdentityChoice{};
    }
    std::int64_t a = 0, b = 0;
};

TEST_F(Identity, NamesDifferingInCaseAreTwoNamesListedTogether) {
    add("Bob");
    add("Zed");
    add("Bob"); // exactly equal: nothing added
    add("BOB");
    add("ann");
    auto list = names();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], "ann");
    // The two differ only in case and are equal for sorting, so either may come first; what counts
    // is that they stand together between ann and Zed.
    EXPECT_TRUE((list[1] == "Bob" && list[2] == "BOB") || (list[1] == "BOB" && list[2] == "Bob"));
    EXPECT_EQ(list[3], "Zed");
}

TEST_F(Identity, DeletingANameClearsEveryAccountsChoicesOfIt) {
    add("Bob");
    add("BOB");
    add("Bobby");
    server_choice(a, 1, "bob", nullptr);
    server_choice(b, 2, "BOB", "/keep");
    server_choice(a, 3, "Bobby", nullptr);
    group_choice(b, 10, "Bob", nullptr);
    // Given in lower case, the name removes both "Bob" and "BOB" and clears the choices of both
    // accounts, on servers and groups. "Bobby" stays because the whole name has to match.
    ASSERT_TRUE(run(delete_player_name(db, "bob")));
    EXPECT_EQ(names(), std::vector<std::string>{"Bobby"});
    EXPECT_EQ(server_name_choice(a, 1), "NULL");
    EXPECT_EQ(server_name_choice(b, 2), "NULL");
    // Only the name in the row is cleared; the folder chosen in the same row is kept.
    EXPECT_EQ(value("SELECT profile_path FROM server_profile_choice WHERE server_id = 2"), "/keep");
    EXPECT_EQ(server_name_choice(a, 3), "'Bobby'");
    EXPECT_EQ(value("SELECT quote(name_override) FROM group_profile_choice"), "NULL");
    ASSERT_TRUE(run(delete_player_name(db, "nobody"))); // not stored: no error
}

TEST_F(Identity, CaseFoldingIsAsciiOnly) {
    add("\xc3\x89lise");                                      // Élise
    // Only A to Z are folded. The two spellings differ in their second byte (89 and a9), so they
    // are different names and this deletes nothing.
    ASSERT_TRUE(run(delete_player_name(db, "\xc3\xa9lise"))); // élise
    EXPECT_EQ(names(), std::vector<std::string>{"\xc3\x89lise"});
    EXPECT_FALSE(names_equal("\xc3\x89lise", "\xc3\xa9lise"));
    EXPECT_TRUE(names_equal("ANN", "ann"));
    EXPECT_FALSE(names_equal("Ann", "Anne"));
}

TEST_F(Identity, MakingANameTheDefaultSwapsItWithTheOldOne) {
    sql("UPDATE steam_account SET default_name = 'Zed' WHERE id = " + std::to_string(a));
    add("Ann");
    // The choices are spelled "ann" and "ANN" on purpose: they must be recognised as the new
    // default "Ann" without regard to case.
    server_choice(a, 1, "ann", "/a-folder");
    server_choice(b, 1, "Ann", nullptr);
    group_choice(a, 10, "ANN", nullptr);
    ASSERT_TRUE(run(make_default_player_name(db, a, "Ann")));
    EXPECT_EQ(value("SELECT default_name FROM steam_account WHERE id = " + std::to_string(a)),
              "Ann");
    // The old default "Zed" joins the list and "Ann" leaves it, so neither name is lost or kept
    // twice.
    EXPECT_EQ(names(), std::vector<std::string>{"Zed"});
    // Account a's choices of "Ann" are cleared, since the name is now its default and needs no
    // override. The folder in the same row stays.
    EXPECT_EQ(server_name_choice(a, 1), "NULL");
    EXPECT_EQ(value("SELECT profile_path FROM server_profile_choice WHERE account_id = " +
                    std::to_string(a)),
              "/a-folder");
    EXPECT_EQ(server_name_choice(b, 1), "'Ann'"); // another account keeps its choice
    EXPECT_EQ(value("SELECT quote(name_override) FROM group_profile_choice"), "NULL");
}

TEST_F(Identity, NoOrBlankOldDefaultGoesNowhere) {
    // "First" was never in the list, so a name needn't be stored there to become the default.
    // There is no old default, and nothing is added to the list for it.
    ASSERT_TRUE(run(make_default_player_name(db, a, "First")));
    EXPECT_TRUE(names().empty());
    sql("UPDATE steam_account SET default_name = '  ' WHERE id = " + std::to_string(a));
    // The old default is two spaces here, which must not end up in the list as a name.
    ASSERT_TRUE(run(make_default_player_name(db, a, "Second")));
    EXPECT_TRUE(names().empty());
}

TEST_F(Identity, ServerChoicesForTheEditForm) {
    // The name and the folder are set by separate calls but share one row per account and server,
    // which is why the count below is 1.
    ASSERT_TRUE(run(set_server_name_override(db, a, 1, std::string("Sniper"))));
    ASSERT_TRUE(run(set_server_profile_folder(db, a, 1, std::string("/profiles/s1"))));
    EXPECT_EQ(*run(load_server_name_override(db, a, 1)), "Sniper");
    EXPECT_EQ(*run(load_server_profile_folder(db, a, 1)), "/profiles/s1");
    // Clearing one keeps the other.
    ASSERT_TRUE(run(set_server_name_override(db, a, 1, std::nullopt)));
    EXPECT_EQ(*run(load_server_name_override(db, a, 1)), std::nullopt);
    EXPECT_EQ(*run(load_server_profile_folder(db, a, 1)), "/profiles/s1");
    EXPECT_EQ(count("SELECT count(*) FROM server_profile_choice"), 1);
    // No row, or a blank text, reads as no choice.
    EXPECT_EQ(*run(load_server_profile_folder(db, b, 1)), std::nullopt);
    // A blank folder can be saved without an error; it is the read that takes it as no choice.
    ASSERT_TRUE(run(set_server_profile_folder(db, b, 2, std::string(" \t "))));
    EXPECT_EQ(*run(load_server_profile_folder(db, b, 2)), std::nullopt);
}

TEST_F(Identity, LaunchTakesTheServersChoiceThenTheGroupsForEachValue) {
    group_choice(a, 10, "Beta", "F");
    server_choice(a, 1, "Alpha", nullptr);
    // Each value is looked up by itself: the server gives the name "Alpha", and since it has no
    // folder, "F" comes from the group.
    EXPECT_EQ(launch_choice(1, 10), (IdentityChoice{"Alpha", "F"}));
    // A name of spaces counts as none, so the group's "Beta" takes its place.
    sql("UPDATE server_profile_choice SET name_override = '  ' WHERE server_id = 1");
    EXPECT_EQ(launch_choice(1, 10), (IdentityChoice{"Beta", "F"}));
    // A folder of white space only counts as none; the group's applies.
    server_choice(a, 2, nullptr, " \t");
    EXPECT_EQ(launch_choice(2, 10), (IdentityChoice{"Beta", "F"}));
    // Without a group only the server's own choice counts.
    EXPECT_EQ(launch_choice(2, std::nullopt), (IdentityChoice{}));
    // White space matters only when there is nothing else: " Spaced " is a real name and keeps its
    // spaces.
    server_choice(a, 4, " Spaced ", "/own");
    EXPECT_EQ(launch_choice(4, std::nullopt), (IdentityChoice{" Spaced ", "/own"})); // unchanged
}

TEST_F(Identity, ScreenNamesLeaveOutTheDefaultAndListTheirUsers) {
    sql("UPDATE steam_account SET default_name = 'Ann' WHERE id = " + std::to_string(a));
    // Equal to the default "Ann" but for its case, so the screen leaves it out and two names
    // remain.
    add("ANN");
    add("Nobody");
    add("Used");
    // The three choices are spelled "used", "USED" and "Used", and all of them count as uses of
    // the stored name "Used".
    server_choice(a, 1, "used", nullptr);
    group_choice(a, 10, "USED", nullptr);
    server_choice(a, 2, "Used", nullptr);
    server_choice(b, 3, "Used", nullptr); // another account's choice is not listed

    auto r = run(load_identity_names(db, a));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->default_name, "Ann");
    ASSERT_EQ(r->names.size(), 2u);
    EXPECT_EQ(r->names[0], (NameUse{"Nobody", {}}));
    EXPECT_EQ(r->names[1].name, "Used");
    auto users = r->names[1].used_by;
    ASSERT_EQ(users.size(), 3u);
    std::sort(users.begin(), users.begin() + 2); // servers in either order, then the group
    EXPECT_EQ(users, (std::vector<std::string>{"S1", "S2", "Group G"}));

    // The users of a name become one text, joined with a comma and a space; a name nobody uses
    // gets an empty text.
    auto screen = build_identity_screen(*r, {}, "Alice", "/home/a/DayZ");
    EXPECT_EQ(screen.names[0].users, "");
    EXPECT_TRUE(screen.names[1].users == "S1, S2, Group G" ||
                screen.names[1].users == "S2, S1, Group G")
        << screen.names[1].users;

    // A blank default is no default: every name is listed.
    sql("UPDATE steam_account SET default_name = '   ' WHERE id = " + std::to_string(a));
    r = run(load_identity_names(db, a));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->default_name, std::nullopt);
    // With no default to leave out, "ANN" is back beside Nobody and Used.
    EXPECT_EQ(r->names.size(), 3u);
}

TEST_F(Identity, ScreenFoldersAreGroupsThenServersWithAFolderSet) {
    group_choice(a, 10, nullptr, "/groups/g");
    // This list takes only spaces as blank, so a tab counts as a folder here, whereas
    // load_server_profile_folder reads a text of spaces and a tab as none.
    group_choice(a, 11, nullptr, "  "); // two spaces: not listed
    server_choice(a, 4, nullptr, "\t"); // a tab: listed
    server_choice(a, 1, nullptr, "/servers/s1");
    server_choice(b, 2, nullptr, "/other/account");
    auto r = run(load_profile_folder_uses(db, a));
    ASSERT_TRUE(r) << r.error().display();
    // Groups come first, then servers. The last number is how many servers the group has: 3 for
    // group 10, and 0 for a server's own row.
    EXPECT_EQ(*r, (std::vector<ProfileFolderUse>{
                      {true, 10, "Group G", "/groups/g", 3},
                      {false, 1, "S1", "/servers/s1", 0},
                      {false, 4, "S4", "\t", 0},
                  }));
}

TEST(IdentityScreen, RowsNarrowAndTheInitialIsUpperCased) {
    IdentityNames names{std::string("Ann"), {NameUse{"Bo", {"S1", "G"}}}};
    // The rows hold smaller numbers than the database. The server id 1 << 40 doesn't fit and comes
    // out as 0, while the count 1 << 33 is limited to 2147483647.
    std::vector<ProfileFolderUse> folders = {
        {true, 7, "G", "/g", 3},
        {false, std::int64_t{1} << 40, "Far", "/f", 0},
        {true, 8, "Huge", "/h", std::int64_t{1} << 33},
    };
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the "a" of "ara" would be read as part of \x9f.
    auto s = build_identity_screen(names, folders,
                                   "\xc3\x9f"
                                   "ara",
                                   "/home/a/DayZ"); // ßara
    // The upper case of ß is two letters, so the initial can be longer than one character.
    EXPECT_EQ(s.initial, "SS");
    EXPECT_EQ(s.display_name, "\xc3\x9f"
                              "ara");
    EXPECT_EQ(s.profile_folder, "/home/a/DayZ");
    EXPECT_EQ(s.default_name, "Ann");
    EXPECT_EQ(s.names, (std::vector<IdentityNameRow>{{"Bo", "S1, G"}}));
    EXPECT_EQ(s.folders, (std::vector<IdentityFolderRow>{
                             {"G", "/g", 7, 3, true},
                             {"Far", "/f", 0, 0, false},
                             {"Huge", "/h", 8, 2147483647, true},
                         }));
    EXPECT_EQ(upper_initial("\xc3\xa9mile"), "\xc3\x89"); // é to É
    EXPECT_EQ(upper_initial(""), "");
    // A byte that isn't valid UTF-8 gives no initial, just as an empty name does.
    EXPECT_EQ(upper_initial("\xff"), "");
}

TEST_F(Identity, RefreshPostsWhatTheReadsGave) {
    add("Zed");
    server_choice(a, 1, nullptr, "/s1");
    // Left empty until the callback runs, so the check below also shows that the screen's data was
    // posted at all.
    std::optional<IdentityScreenData> posted;
    run(refresh_identity_screen(a, "alice", "/home/a/DayZ", db,
                                [&](IdentityScreenData d) { posted = std::move(d); }));
    ASSERT_TRUE(posted);
    // The initial comes from the display name "alice" and is upper-cased on the way.
    EXPECT_EQ(posted->initial, "A");
    EXPECT_EQ(posted->names, (std::vector<IdentityNameRow>{{"Zed", ""}}));
    EXPECT_EQ(posted->folders, (std::vector<IdentityFolderRow>{{"S1", "/s1", 1, 0, false}}));
}

TEST_F(Identity, RefreshShowsEmptyDataForAFailedRead) {
    // The names read fails (its table is gone); the folders read still counts.
    sql("UPDATE steam_account SET default_name = 'Ann' WHERE id = " + std::to_string(a));
    server_choice(a, 1, "Ann", "/s1");
    sql("DROP TABLE player_name");
    std::optional<IdentityScreenData> posted;
    run(refresh_identity_screen(a, "Alice", "/p", db,
                                [&](IdentityScreenData d) { posted = std::move(d); }));
    ASSERT_TRUE(posted);
    // The default name is missing although 'Ann' is set, because it comes from the same read as
    // the names and fails with it. The folder row shows that the other read was still used.
    EXPECT_EQ(*posted, (IdentityScreenData{
                           {}, {{"S1", "/s1", 1, 0, false}}, "/p", "Alice", "A", std::nullopt}));

    // Both fail once the service has stopped.
    run(stop_database_service(db));
    posted.reset();
    // Even with both reads failing, the callback is called: the screen gets the values passed in
    // and empty lists instead of nothing.
    run(refresh_identity_screen(a, "", "/p", db,
                                [&](IdentityScreenData d) { posted = std::move(d); }));
    // From here on, tear-down included, db is an empty service and no longer the stopped one.
    db = DatabaseService();
    ASSERT_TRUE(posted);
    EXPECT_EQ(*posted, (IdentityScreenData{{}, {}, "/p", "", "", std::nullopt}));
}

} // namespace
} // namespace tarnik::db
