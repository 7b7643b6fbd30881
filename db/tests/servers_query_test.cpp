// Storing refresh passes and query ports.

#include "db/src/servers.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/servers_query.hpp"
#include "db/tests/servers_fixture.hpp"

namespace tarnik::db::test {
namespace {

// Checks how a refresh pass reaches the database. Each result names a server and a time and may
// carry an answer, a list of mods with keys, both or neither, and the two parts are stored
// independently. The store helper sends a whole pass, and load picks one server out of the full
// saved list, so effects are seen as a reader of that list sees them. A pass skips servers that
// are gone, but an error undoes all of it. The last test covers setting the query port by hand.
class QueryResultsTest : public ServersStoreTest {
protected:
    SavedServer load(std::int64_t id) {
        auto r = run(load_saved_servers(db));
        EXPECT_TRUE(r.ok()) << r.error().display();
        for (auto& s : *r)
            if (s.id == id)
                return s;
        // A missing id fails the test and gives a default server, so the caller's comparisons
        // still run.
        ADD_FAILURE() << "no server " << id;
        return {};
    }

    void store(std::vector<QueryResult> results) {
        auto r = run(store_query_result(db, std::move(results)));
        ASSERT_TRUE(r.ok()) << r.error().display();
    }

    // Only the name and the DLC flags vary. The other values are fixed and checked one by one
    // below, with the night-time acceleration left empty on purpose as a value the server didn't
    // give.
    static QueryAnswer answer(std::string name, std::optional<std::int64_t> dlc) {
        return QueryAnswer{std::move(name), "enoch", 10,           60, "1.26", "kw",
                           "08:15",         2.0,     std::nullopt, dlc};
    }
};

TEST_F(QueryResultsTest, EmptyPassStoresNothing) {
    insert_server("10.0.0.1", 2302);
    store({});
    EXPECT_EQ(count("FROM server_last_known WHERE ?1 = ?1", 0), 0);
}

TEST_F(QueryResultsTest, UnansweredFirstQueryRecordsOnlyTheTime) {
    auto id = insert_server("10.0.0.1", 2302);
    // The row is created even without an answer, but it holds nothing except queried_at;
    // last_reachable_at stays empty because the server was never reached.
    store({QueryResult{id, 500, std::nullopt, std::nullopt}});
    LastKnown expected;
    expected.queried_at = 500;
    EXPECT_EQ(load(id).last_known, expected);
}

TEST_F(QueryResultsTest, AnswerUpdatesStateAndKeepsUnknownDlcFlags) {
    auto id = insert_server("10.0.0.1", 2302);
    // Each pass leaves out more: the first brings flags 5, the second an answer without flags, the
    // third no answer. So the flags stay 5, last_reachable_at stops at 200 and queried_at moves on
    // to 300.
    store({QueryResult{id, 100, answer("A", 5), std::nullopt}});
    store({QueryResult{id, 200, answer("A", std::nullopt), std::nullopt}});
    store({QueryResult{id, 300, std::nullopt, std::nullopt}}); // no answer this time

    auto k = load(id).last_known;
    EXPECT_EQ(k.map, "enoch");
    EXPECT_EQ(k.players, 10);
    EXPECT_EQ(k.max_players, 60);
    EXPECT_EQ(k.version, "1.26");
    EXPECT_EQ(k.keywords, "kw");
    EXPECT_EQ(k.server_time, "08:15");
    EXPECT_EQ(k.time_acceleration, 2.0);
    EXPECT_EQ(k.night_time_acceleration, std::nullopt);
    EXPECT_EQ(k.required_dlc_flags, 5);
    EXPECT_EQ(k.last_reachable_at, 200);
    EXPECT_EQ(k.queried_at, 300);
    // None of the passes brought mods, so the fetch time was never set.
    EXPECT_EQ(k.mods_fetched_at, std::nullopt);
}

TEST_F(QueryResultsTest, TextsFromTheServerAreBoundedAtACharacterBoundary) {
    // What a hostile server once got into the store: a name of 15 MB.
    const std::string huge(200000, 'n');
    // The bound is 1024 bytes. After 1023 letters the two-byte character would take bytes 1024 and
    // 1025, so cutting at the bound would leave half of it; the whole character is dropped and
    // 1023 bytes remain.
    const std::string cut_char = std::string(1023, 'm') + "\xC3\xA9"; // é past the bound
    auto id = insert_server("10.0.0.1", 2302);
    QueryAnswer a{huge, cut_char, 1, 2, huge, huge, huge, std::nullopt, std::nullopt, 0};
    store({QueryResult{id, 1, a,
                       QueryMods{{ServerMod{1, huge, 0}, ServerMod{2, cut_char, 0}}, {huge}}}});

    auto s = load(id);
    EXPECT_EQ(s.name, std::string(1024, 'n'));
    EXPECT_EQ(s.last_known.map, std::string(1023, 'm'));
    EXPECT_EQ(s.last_known.version, std::string(1024, 'n'));
    EXPECT_EQ(s.last_known.keywords, std::string(1024, 'n'));
    EXPECT_EQ(s.last_known.server_time, std::string(1024, 'n'));
    // SQLite's length counts characters for text and bytes for a blob, hence the cast. The key
    // below is plain ASCII, where both counts agree.
    EXPECT_EQ(
        count("FROM server_mod WHERE server_id = ?1 AND length(CAST(name AS BLOB)) <= 1024", id),
        2);
    EXPECT_EQ(count("FROM server_key WHERE server_id = ?1 AND length(key_name) = 1024", id), 1);
}

TEST_F(QueryResultsTest, OnlyServerNamedServersTakeTheAnsweredName) {
    auto follows = insert_server("10.0.0.1", 2302);
    auto user = insert_server("10.0.0.2", 2302);
    auto discover = insert_server("10.0.0.3", 2302);
    {
        auto c = direct();
        c.execute("UPDATE server SET name_source = 'user' WHERE id = ?1", user);
        c.execute("UPDATE server SET name_source = 'discover' WHERE id = ?1", discover);
    }
    // All three go in one pass, which shows that the name rule is applied to each server and not
    // to the pass. The first row keeps the default source, the server itself.
    store({QueryResult{follows, 1, answer("New", 0), std::nullopt},
           QueryResult{user, 1, answer("New", 0), std::nullopt},
           QueryResult{discover, 1, answer("New", 0), std::nullopt}});
    EXPECT_EQ(load(follows).name, "New");
    EXPECT_EQ(load(user).name, "10.0.0.2 name");
    EXPECT_EQ(load(discover).name, "10.0.0.3 name");
}

// A server that answers without a name keeps the one it had, as the list
// keeps it in memory; only an empty name is no name, so a name of spaces
// is taken as the list takes it.
TEST_F(QueryResultsTest, AnEmptyAnsweredNameKeepsTheStoredName) {
    const struct {
        std::string answered;
        std::string stored;
    } cases[] = {
        {"", "10.0.0.1 name"},
        {"  ", "  "},
        {"Renamed", "Renamed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "answered \"" << c.answered << "\"");
        // Each round works on a new row with the original name, so a rename from an earlier round
        // can't hide a wrong result.
        auto id = insert_server("10.0.0.1", 2302);
        store({QueryResult{id, 1, answer(c.answered, 0), std::nullopt}});
        EXPECT_EQ(load(id).name, c.stored);
        direct().execute("DELETE FROM server WHERE id = ?1", id);
    }
}

TEST_F(QueryResultsTest, ModsWithoutAnswerReplaceModsAndKeys) {
    auto id = insert_server("10.0.0.1", 2302);
    store({QueryResult{id, 100, answer("A", 1),
                       QueryMods{{ServerMod{1, "one", 11}, ServerMod{2, "two", std::nullopt}},
                                 {"b.bikey", "a.bikey"}}}});
    // This result has mods but no answer, so only mods_fetched_at moves to 400 while
    // last_reachable_at stays 100. The lists are replaced, not merged: mods 1 and 2 and both old
    // keys are gone.
    store(
        {QueryResult{id, 400, std::nullopt, QueryMods{{ServerMod{3, "three", 33}}, {"c.bikey"}}}});

    auto k = load(id).last_known;
    EXPECT_EQ(k.last_reachable_at, 100);
    EXPECT_EQ(k.mods_fetched_at, 400);
    auto mods = run(load_server_mods(db, id));
    ASSERT_TRUE(mods.ok());
    EXPECT_EQ(*mods, (std::vector<ServerMod>{{3, "three", 33}}));
    auto keys = run(load_server_keys(db, id));
    ASSERT_TRUE(keys.ok());
    EXPECT_EQ(*keys, (std::vector<std::string>{"c.bikey"}));
}

TEST_F(QueryResultsTest, RemovedServerIsSkippedAndFailureKeepsNothing) {
    auto id = insert_server("10.0.0.1", 2302);
    auto gone = insert_server("10.0.0.2", 2302);
    direct().execute("DELETE FROM server WHERE id = ?1", gone);
    // The removed server comes first, so the pass has to carry on after it for the second result
    // to be stored.
    store({QueryResult{gone, 1, answer("X", 1), std::nullopt},
           QueryResult{id, 2, answer("Y", 1), std::nullopt}});
    EXPECT_EQ(load(id).last_known.queried_at, 2);
    EXPECT_EQ(count("FROM server_last_known WHERE server_id = ?1", gone), 0);

    // A pass whose second result cannot be stored keeps none of its results.
    auto other = insert_server("10.0.0.3", 2302);
    // The trigger makes any insert of a mod fail. Only the second result below has mods, so the
    // error comes after a first result that could be stored by itself.
    direct().exec("CREATE TRIGGER no_mods BEFORE INSERT ON server_mod "
                  "BEGIN SELECT RAISE(ABORT, 'mods refused'); END");
    auto r = run(store_query_result(
        db, {QueryResult{other, 9, answer("Z", 1), std::nullopt},
             QueryResult{id, 9, std::nullopt, QueryMods{{ServerMod{1, "m", 1}}, {}}}}));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    // The first result left no trace, and the other server still has time 2 from the earlier pass
    // instead of 9.
    EXPECT_EQ(load(other).last_known, LastKnown{});
    EXPECT_EQ(load(id).last_known.queried_at, 2);
}

TEST_F(QueryResultsTest, QueryPortIsCheckedAndKept) {
    auto id = insert_server("10.0.0.1", 2302);
    // 0 and 65536 lie just outside the range; the accepted 1 and 65535 further down are its ends.
    for (std::int64_t bad : {0, -1, 65536, 70000}) {
        auto r = run(set_server_query_port(db, id, bad));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().display(),
                  "refused: query port " + std::to_string(bad) + " isn't 1 to 65535");
    }
    // The refused values left the port at 2303, which insert_server had set as the game port plus
    // one.
    EXPECT_EQ(load(id).query_port, 2303);
    for (std::int64_t good : {1, 65535, 27016}) {
        ASSERT_TRUE(run(set_server_query_port(db, id, good)).ok());
        EXPECT_EQ(load(id).query_port, good);
    }
    direct().execute("DELETE FROM server WHERE id = ?1", id);
    // The port is valid here, so the error comes from the missing row. Renaming an unknown group,
    // by contrast, succeeds silently.
    auto r = run(set_server_query_port(db, id, 27016));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), DbError::not_found("saved server", id));
}

} // namespace
} // namespace tarnik::db::test
