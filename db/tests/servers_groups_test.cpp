// Server groups and the Settings screen's group actions.

#include "db/src/servers_groups.hpp"
#include "db/tests/servers_fixture.hpp"
#include "rt/src/log.hpp"

#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

namespace tarnik::db::test {
namespace {

// Exercises server groups through the service's asynchronous calls and checks the outcome by
// loading the groups again or by reading rows over the fixture's direct connection. The create and
// groups helpers turn a failed result into a test failure plus a neutral value (0 or an empty
// list), so a test goes on after it. The action helper drives run_group_action with two counting
// hooks, and the pair it returns tells how often each ran. Each test has its own service and
// temporary file, so no group carries over.
class GroupsTest : public ServersStoreTest {
protected:
    std::int64_t create(std::string name) {
        auto r = run(create_server_group(db, std::move(name)));
        EXPECT_TRUE(r.ok()) << r.error().display();
        return r.ok() ? *r : 0;
    }

    std::vector<ServerGroup> groups() {
        auto r = run(load_server_groups(db));
        EXPECT_TRUE(r.ok()) << r.error().display();
        return r.ok() ? *r : std::vector<ServerGroup>{};
    }

    // Runs one action, counting what the settings service was asked to do.
    std::pair<int, int> action(std::int64_t id, std::string text) {
        int told = 0;
        int refreshed = 0;
        // Both hooks hold references to the local counters, so they may not run after this
        // function returns. The second is a coroutine: its count rises only once the returned
        // awaitable is awaited, not when the hook is merely called.
        GroupActionHooks hooks{[&] { ++told; },
                               [&]() -> boost::asio::awaitable<void> {
                                   ++refreshed;
                                   co_return;
                               }};
        run(run_group_action(db, id, std::move(text), std::move(hooks)));
        return {told, refreshed};
    }
};

TEST_F(GroupsTest, EmptyTableLoadsEmpty) {
    EXPECT_TRUE(groups().empty());
}

TEST_F(GroupsTest, CreateTrimsAndRefusesAnExactDuplicate) {
    // The stored name is the trimmed "Friends", which is why the plain spelling below collides
    // with it.
    auto friends = create("  Friends  ");
    auto r = run(create_server_group(db, "Friends"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().display(), "refused: a group called Friends already exists");
    // Names are compared with their case, so "friends" is a new group beside "Friends".
    auto lower = create("friends");
    auto upper = create("Zulu");

    auto all = groups();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (ServerGroup{friends, "Friends", std::nullopt, false, std::nullopt}));
    EXPECT_EQ(all[1].id, upper); // byte order: capitals first
    EXPECT_EQ(all[2].id, lower);
    EXPECT_EQ(count("FROM server_group WHERE id = ?1 AND created_at > 0", friends), 1);
}

TEST_F(GroupsTest, BlankNameIsRefusedWithoutTheDatabase) {
    run(stop_database_service(db)); // a request would answer ServiceStopped
    // The last name ends in U+00A0, so trimming ASCII blanks alone would let it through.
    for (std::string name : {"", "   ", "\t \u00a0"}) {
        auto r = run(create_server_group(db, name));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().display(), "refused: a group needs a name");
    }
    // With an empty handle TearDown skips its own stop, as the service was already stopped above.
    db = DatabaseService();
}

TEST_F(GroupsTest, OverridesKeepTheOlderLaunchFlagInStep) {
    auto id = create("g");
    // Each call writes both overrides, and nullopt clears one. The plain bool follows the
    // optional: true gives true, while false and nullopt both give false. An override of 0 stays
    // distinct from no override.
    ASSERT_TRUE(run(set_group_overrides(db, id, 2, true)).ok());
    EXPECT_EQ(groups()[0], (ServerGroup{id, "g", 2, true, true}));
    ASSERT_TRUE(run(set_group_overrides(db, id, std::nullopt, false)).ok());
    EXPECT_EQ(groups()[0], (ServerGroup{id, "g", std::nullopt, false, false}));
    ASSERT_TRUE(run(set_group_overrides(db, id, 0, std::nullopt)).ok());
    EXPECT_EQ(groups()[0], (ServerGroup{id, "g", 0, false, std::nullopt}));
    EXPECT_TRUE(run(set_group_overrides(db, id + 1, 1, true)).ok()); // no row: no error
}

TEST_F(GroupsTest, RenameAndDeleteOfAnUnknownGroupAreNoErrors) {
    EXPECT_TRUE(run(rename_server_group(db, 77, "x")).ok());
    EXPECT_TRUE(run(delete_server_group(db, 77)).ok());
}

TEST_F(GroupsTest, DeleteLeavesServersWithoutAGroup) {
    auto id = create("g");
    auto server = insert_server("10.0.0.1", 2302);
    auto account = insert_account(76561198000000001);
    {
        // Three tables now refer to the group. Deleting it clears group_id in server and
        // offline_profile but removes the group_profile_choice row.
        auto c = direct();
        c.execute("UPDATE server SET group_id = ?1 WHERE id = ?2", id, server);
        c.execute("INSERT INTO group_profile_choice (account_id, group_id) VALUES (?1, ?2)",
                  account, id);
        c.execute("INSERT INTO offline_profile (name, group_id, created_at) VALUES ('p', ?1, 1)",
                  id);
    }
    auto told = action(id, "delete");
    EXPECT_EQ(told, std::pair(1, 1));
    EXPECT_TRUE(groups().empty());
    EXPECT_EQ(count("FROM server WHERE id = ?1 AND group_id IS NULL", server), 1);
    EXPECT_EQ(count("FROM group_profile_choice WHERE group_id = ?1", id), 0);
    // The helper binds an id every time, so ?1 = ?1 only uses up the parameter and is true for 0.
    EXPECT_EQ(count("FROM offline_profile WHERE group_id IS NULL AND ?1 = ?1", 0), 1);
}

TEST_F(GroupsTest, ActionsWriteOnlyWhatTheyName) {
    auto id = create("Old");
    struct Case {
        const char* text;
        const char* name_after;
    };
    // All cases act on the same group in turn, so the one that really renames it has to come last.
    const Case cases[] = {
        {"Delete", "Old"},         // exact text only
        {"rename=   ", "Old"},     // nothing left to name it
        {"something else", "Old"}, //
        {"rename=  New name ", "New name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both hooks run once even when the text changes nothing.
        EXPECT_EQ(action(id, c.text), std::pair(1, 1));
        auto all = groups();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].name, c.name_after);
    }
}

TEST_F(GroupsTest, FailedRenameIsLoggedAndTheOthersStillTold) {
    auto a = create("A");
    create("B");
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    auto logger = log::get("tarnik::settings");
    // The logger is shared and outlives this test, while the sink writes to a local stream. It
    // must come off again before the stream is destroyed, and pop_back removes the right one only
    // while it is the last sink.
    logger->sinks().push_back(sink);
    EXPECT_EQ(action(a, "rename=B"), std::pair(1, 1));
    logger->sinks().pop_back();
    EXPECT_NE(out.str().find("a Settings change couldn't be saved: database error: UNIQUE"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(groups()[0].name, "A");

    // Called directly, a rename hands its error back. A taken name arrives as an Sqlite error
    // here, not as the refusal that create gives.
    auto r = run(rename_server_group(db, a, "B"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    auto empty = run(rename_server_group(db, a, ""));
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().kind, DbError::Kind::Sqlite);
}

} // namespace
} // namespace tarnik::db::test
