// What a judged session leaves in the database, verdict by verdict.

#include "db/src/session.hpp"
#include "db/tests/servers_fixture.hpp"
#include "launch/src/session_record.hpp"
#include "launch/tests/support.hpp"

#include <gtest/gtest.h>

using namespace tarnik::launch;
using tarnik::launch::test::LogCapture;
namespace db = tarnik::db;

namespace {

// Milliseconds since the epoch, the base of the times in these tests.
constexpr std::int64_t t0 = 1'700'000'000'000;

// A final status whose hand-off is always at t0. A start or window of nullopt means that step
// never happened.
WatchStatus ended(WatchOutcome outcome, std::optional<std::int64_t> started,
                  std::optional<std::int64_t> window, std::int64_t end,
                  std::optional<std::filesystem::path> dump = std::nullopt) {
    WatchStatus s;
    s.phase = WatchPhase::SessionEnded;
    s.handed_off_at = t0;
    s.started_at = started;
    s.window_seen_at = window;
    s.ended_at = end;
    s.outcome = outcome;
    s.crash_dump = std::move(dump);
    return s;
}

class SessionRecordTest : public db::test::ServersStoreTest {
protected:
    // A nullopt means the row is there with a NULL trouble, which is how a cleared one reads.
    std::optional<std::string> trouble() const {
        return direct().query_one<std::optional<std::string>>(
            "SELECT trouble FROM launch_setting WHERE id = ?1", 1);
    }
    std::int64_t played(std::int64_t account, std::int64_t server) const {
        // sum() over no rows is NULL, so coalesce turns "nothing stored" into 0.
        return direct().query_one<std::int64_t>(
            "SELECT coalesce(sum(seconds), 0) FROM play_time WHERE account_id = ?1 AND "
            "server_id = ?2",
            account, server);
    }
    std::optional<db::LastSession> last() const {
        return db::test::run(db::load_last_session(db)).value();
    }
};

} // namespace

TEST_F(SessionRecordTest, EachVerdictLeavesItsRecords) {
    // One row of the table: the watcher's final status going in, and what should be returned and
    // stored. A final of nullopt stands for a watcher that failed.
    struct Case {
        const char* name;
        std::optional<WatchStatus> final;
        bool account_known;
        SessionVerdict verdict;
        std::int64_t play_seconds;
        std::optional<std::string> trouble;
        std::optional<db::SessionOutcome> outcome; // none: no last session written
    };
    const auto dump = std::filesystem::path("/p/crash.mdmp");
    // Play time runs from started_at, not from the window, in whole seconds: 3'602'999 - 2000 =
    // 3'600'999 ms gives 3600, where the window's 4000 would give 3598. It is capped at the
    // largest 32-bit value: 5'000'000'000'000 ms is 5'000'000'000 s and is stored as 4294967295.
    // Without a start, or without a known account, it is 0.
    const Case cases[] = {
        {"exited after an hour",
         ended(WatchOutcome::exited(), t0 + 2000, t0 + 4000, t0 + 3'602'999), true,
         SessionVerdict::Played, 3600, std::nullopt, db::SessionOutcome::Normal},
        {"crashed with a dump", ended(WatchOutcome::crashed(false), t0, t0, t0 + 90'000, dump),
         true, SessionVerdict::Crashed, 90, "crashed", db::SessionOutcome::Crashed},
        {"quit early", ended(WatchOutcome::crashed(true), t0, t0 + 1000, t0 + 30'000), true,
         SessionVerdict::Crashed, 30, "crashed", db::SessionOutcome::Crashed},
        {"no game executable: no play time",
         ended(WatchOutcome::did_not_start(DidNotStartReason::QuitBeforeWindow), t0 + 2000,
               std::nullopt, t0 + 2000),
         true, SessionVerdict::DidNotStart, 0, "did_not_start", db::SessionOutcome::DidNotStart},
        {"timed out",
         ended(WatchOutcome::did_not_start(DidNotStartReason::TimedOut), std::nullopt, std::nullopt,
               t0 + 300'000),
         true, SessionVerdict::DidNotStart, 0, "did_not_start", db::SessionOutcome::DidNotStart},
        {"no account: no play time", ended(WatchOutcome::exited(), t0, t0, t0 + 600'000), false,
         SessionVerdict::Played, 0, std::nullopt, db::SessionOutcome::Normal},
        {"longer than 32 bits of seconds",
         ended(WatchOutcome::exited(), t0, t0, t0 + 5'000'000'000'000), true,
         SessionVerdict::Played, 4294967295, std::nullopt, db::SessionOutcome::Normal},
        {"the watcher failed", std::nullopt, true, SessionVerdict::Unknown, 0, "crashed",
         std::nullopt},
        {"the watch lost the process list",
         [] {
             // The status stops at DayzRunning and never reaches SessionEnded. Although it has a
             // start, it counts as Unknown and stores no play time.
             WatchStatus s;
             s.phase = WatchPhase::DayzRunning;
             s.started_at = t0;
             s.window_seen_at = t0;
             return s;
         }(),
         true, SessionVerdict::Unknown, 0, "crashed", std::nullopt},
    };
    for (const auto& c : cases) {
        auto server = insert_server(std::string("10.0.0.") + std::to_string(&c - cases + 1), 2302);
        auto account = insert_account(76561198000000000 + (&c - cases));
        // The last session and the trouble are shared by the cases, so both are reset. Starting
        // from Crashed shows that a played session clears the trouble, that a failed start
        // replaces it, and that an unknown end leaves it standing.
        direct().exec("DELETE FROM last_session");
        db::test::run(db::set_launch_trouble(db, db::LaunchTrouble::Crashed)).value();

        SessionFacts facts{server, c.account_known ? std::optional(account) : std::nullopt, "Alpha",
                           t0 - 10, std::filesystem::path("/p")};
        // Made anew for each case, after the setup, so the warnings counted below belong to this
        // call.
        LogCapture log;
        auto verdict = db::test::run(record_session_end(db, facts, c.final));
        EXPECT_EQ(verdict, c.verdict) << c.name;
        // Asks with the account even where the facts left it out, so 0 shows that nothing was
        // stored for it.
        EXPECT_EQ(played(account, server), c.play_seconds) << c.name;
        EXPECT_EQ(trouble(), c.trouble) << c.name;
        auto session = last();
        // Has to stop the test on a mismatch, since the branch below dereferences c.outcome.
        ASSERT_EQ(session.has_value(), c.outcome.has_value()) << c.name;
        if (session) {
            EXPECT_EQ(session->outcome, *c.outcome) << c.name;
            EXPECT_EQ(session->server_name, "Alpha");
            // The last session starts at the launch time from the facts, 10 ms before the
            // hand-off, and not at the time the watcher first saw the game.
            EXPECT_EQ(session->started_at, t0 - 10);
            // Reading c.final needs no check here: the rows that expect a last session all have
            // one.
            EXPECT_EQ(session->ended_at, c.final->ended_at) << c.name;
            EXPECT_EQ(session->profile_path, "/p");
            EXPECT_EQ(session->crash_dump, c.final->crash_dump
                                               ? std::optional(c.final->crash_dump->string())
                                               : std::nullopt)
                << c.name;
        } else {
            // A session without a known end leaves no last session, only this single warning.
            EXPECT_EQ(log.messages("tarnik::launcher", "warning").size(), 1u) << c.name;
        }
    }
}

// No server with id 424242 is inserted, so storing the play time fails. The verdict must still
// come back and the last session must still be written, with the name taken from the facts.
TEST_F(SessionRecordTest, AFailedWriteWarnsAndTheOthersStillHappen) {
    auto account = insert_account(76561198000000001);
    SessionFacts facts{424242, account, "Gone", t0, std::nullopt}; // the server was removed
    LogCapture log;
    auto verdict = db::test::run(
        record_session_end(db, facts, ended(WatchOutcome::exited(), t0, t0, t0 + 10'000)));
    EXPECT_EQ(verdict, SessionVerdict::Played);
    auto warned = log.messages("tarnik::launcher", "warning");
    ASSERT_EQ(warned.size(), 1u);
    // Finding the text at position 0 means the message starts with it; the database's own error
    // text after it is left unchecked.
    EXPECT_EQ(warned[0].rfind("the session's play time couldn't be stored: ", 0), 0u);
    ASSERT_TRUE(last());
    EXPECT_EQ(last()->server_name, "Gone");
}
