// The last session, play time and the note for the next launch.

#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/session.hpp"
#include "db/src/settings.hpp"
#include "db/tests/servers_fixture.hpp"

namespace tarnik::db::test {
namespace {

using SessionTest = ServersStoreTest;

TEST_F(SessionTest, LastSessionIsReplacedWhole) {
    // Having no session yet is a good answer with an empty value, not an error.
    auto none = run(load_last_session(db));
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(*none, std::nullopt);

    LastSession crashed{"Alpha", 10, 20, SessionOutcome::Crashed, "/p", "/dumps/a.mdmp"};
    ASSERT_TRUE(run(record_last_session(db, crashed)).ok());
    auto r = run(load_last_session(db));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, crashed);

    // The second session leaves out both optional values that the first one had. If the save
    // merged the rows, "/p" or the dump path would still be there.
    LastSession clean{"Beta", 30, 40, SessionOutcome::DidNotStart, std::nullopt, std::nullopt};
    ASSERT_TRUE(run(record_last_session(db, clean)).ok());
    r = run(load_last_session(db));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, clean);
    // The helper binds one value, so ?1 = ?1 merely gives it a place; the count covers the whole
    // table.
    EXPECT_EQ(count("FROM last_session WHERE ?1 = ?1", 0), 1);
}

TEST_F(SessionTest, OutcomeTextsAndUnknownOnesReadAsNormal) {
    EXPECT_EQ(to_text(SessionOutcome::Normal), "normal");
    EXPECT_EQ(to_text(SessionOutcome::Crashed), "crashed");
    EXPECT_EQ(to_text(SessionOutcome::DidNotStart), "did_not_start");
    // The match is case-sensitive: "Crashed" isn't the stored text "crashed" and so reads as
    // Normal.
    EXPECT_EQ(session_outcome_from_text("Crashed"), SessionOutcome::Normal);
    EXPECT_EQ(session_outcome_from_text("did_not_start"), SessionOutcome::DidNotStart);

    ASSERT_TRUE(run(record_last_session(db, LastSession{"x", 1, 2, SessionOutcome::Crashed,
                                                        std::nullopt, std::nullopt}))
                    .ok());
    {
        // The table's check would refuse this text, so it is switched off for this one connection.
        // The row was saved as Crashed, so a Normal read back can only come from the fallback.
        auto c = direct();
        c.exec("PRAGMA ignore_check_constraints = ON");
        c.exec("UPDATE last_session SET outcome = 'exploded'");
    }
    auto r = run(load_last_session(db));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ((*r)->outcome, SessionOutcome::Normal);
}

TEST_F(SessionTest, PlayTimeAddsUpPerAccountAndServer) {
    auto server = insert_server("10.0.0.1", 2302);
    auto other_server = insert_server("10.0.0.2", 2302);
    auto one = insert_account(76561198000000001);
    auto two = insert_account(76561198000000002);
    // Answers -1 when the load fails, which no expected play time equals.
    auto played = [&](std::int64_t account, std::int64_t srv) {
        auto r = run(load_play_time(db, account, srv));
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : -1;
    };
    EXPECT_EQ(played(one, server), 0);

    // Recording takes the server before the account, loading the account before the server. Both
    // are plain integers, so the compiler won't notice a swap.
    ASSERT_TRUE(run(record_play_time(db, server, one, 5000, 600)).ok());
    ASSERT_TRUE(run(record_play_time(db, server, one, 6000, 300)).ok());
    // The largest unsigned 32-bit number must come back whole; kept as a signed 32-bit value it
    // would turn into -1.
    ASSERT_TRUE(run(record_play_time(db, server, two, 7000, 4294967295u)).ok());
    EXPECT_EQ(played(one, server), 900);
    EXPECT_EQ(played(two, server), 4294967295);
    EXPECT_EQ(played(one, other_server), 0);
    // The time last played belongs to the server and is shared by its accounts: the latest call,
    // for the second account, set 7000.
    EXPECT_EQ(count("FROM server WHERE id = ?1 AND last_played_at = 7000", server), 1);

    ASSERT_TRUE(run(remove_server(db, server)).ok());
    EXPECT_EQ(count("FROM play_time WHERE server_id = ?1", server), 0);
}

TEST_F(SessionTest, PlayTimeForAMissingServerOrAccountWritesNothing) {
    auto server = insert_server("10.0.0.1", 2302);
    auto account = insert_account(76561198000000001);

    // One account exists, so the next id belongs to nobody and the foreign key refuses the play
    // time.
    auto unknown_account = run(record_play_time(db, server, account + 1, 5000, 60));
    ASSERT_FALSE(unknown_account.ok());
    EXPECT_EQ(unknown_account.error().kind, DbError::Kind::Sqlite);
    // The server itself exists, yet its time stays NULL: the update and the play time stand or
    // fall together.
    EXPECT_EQ(count("FROM server WHERE id = ?1 AND last_played_at IS NULL", server), 1);
    EXPECT_EQ(count("FROM play_time WHERE server_id = ?1", server), 0);

    direct().execute("DELETE FROM server WHERE id = ?1", server);
    auto gone = run(record_play_time(db, server, account, 5000, 60));
    ASSERT_FALSE(gone.ok());
    // A missing server is told apart from a missing account: it answers not found with the
    // server's id, not a Sqlite error.
    EXPECT_EQ(gone.error(), DbError::not_found("saved server", server));
    auto last = run(set_last_played(db, server, 5000));
    ASSERT_FALSE(last.ok());
    EXPECT_EQ(last.error(), DbError::not_found("saved server", server));
}

TEST_F(SessionTest, LastPlayedIsSet) {
    auto server = insert_server("10.0.0.1", 2302);
    ASSERT_TRUE(run(set_last_played(db, server, 1234)).ok());
    EXPECT_EQ(count("FROM server WHERE id = ?1 AND last_played_at = 1234", server), 1);
}

TEST_F(SessionTest, LaunchTroubleCreatesTheRowAndClears) {
    // Without the row a plain update would change nothing and the note would be lost. Even
    // clearing the note must make row 1 again.
    direct().exec("DELETE FROM launch_setting");
    ASSERT_TRUE(run(set_launch_trouble(db, std::nullopt)).ok());
    EXPECT_EQ(count("FROM launch_setting WHERE id = 1 AND trouble IS NULL AND ?1 = ?1", 0), 1);

    ASSERT_TRUE(run(set_launch_trouble(db, LaunchTrouble::DidNotStart)).ok());
    auto settings = run(load_settings(db));
    ASSERT_TRUE(settings.ok()) << settings.error().display();
    EXPECT_EQ(settings->trouble, "did_not_start");
    ASSERT_TRUE(run(set_launch_trouble(db, LaunchTrouble::Crashed)).ok());
    EXPECT_EQ(direct().query_one<std::string>("SELECT trouble FROM launch_setting WHERE id = 1"),
              "crashed");
    // Clearing sets the column to NULL and keeps the row.
    ASSERT_TRUE(run(set_launch_trouble(db, std::nullopt)).ok());
    EXPECT_EQ(count("FROM launch_setting WHERE id = 1 AND trouble IS NULL AND ?1 = ?1", 0), 1);
}

} // namespace
} // namespace tarnik::db::test
