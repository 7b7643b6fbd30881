/*
 * Stores and loads what a game session leaves behind. Each operation passes a lambda to the
 * service's read or write, which runs it on a database thread inside one transaction and hands the
 * DbResult back to the awaiting coroutine. The last session and the launch note each sit in a
 * single row with id 1, so a new value replaces the old one, while play time adds up per account
 * and server.
 */
#include "db/src/session.hpp"

#include "db/src/servers.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

namespace tarnik::db {

std::string_view to_text(SessionOutcome v) {
    switch (v) {
    case SessionOutcome::Normal:
        return "normal";
    case SessionOutcome::Crashed:
        return "crashed";
    case SessionOutcome::DidNotStart:
        return "did_not_start";
    }
    // Only a value outside the enumerators gets here; it falls back to the same outcome that
    // session_outcome_from_text gives an unknown text.
    return "normal";
}

std::string_view to_text(LaunchTrouble v) {
    return v == LaunchTrouble::Crashed ? "crashed" : "did_not_start";
}

std::string debug_form(LaunchTrouble v) {
    return v == LaunchTrouble::Crashed ? "Crashed" : "DidNotStart";
}

SessionOutcome session_outcome_from_text(std::string_view text) {
    if (text == "crashed")
        return SessionOutcome::Crashed;
    if (text == "did_not_start")
        return SessionOutcome::DidNotStart;
    return SessionOutcome::Normal;
}

boost::asio::awaitable<DbResult<std::optional<LastSession>>>
load_last_session(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::optional<LastSession>> {
        auto s = c.prepare("SELECT server_name, started_at, ended_at, outcome, profile_path, "
                           "crash_dump FROM last_session WHERE id = 1");
        // An empty table is a success with no session, not an error.
        if (!s.step())
            return std::optional<LastSession>();
        LastSession l;
        l.server_name = s.text(0);
        l.started_at = s.i64(1);
        l.ended_at = s.i64(2);
        l.outcome = session_outcome_from_text(s.text(3));
        l.profile_path = s.opt_text(4);
        l.crash_dump = s.opt_text(5);
        return std::optional<LastSession>(std::move(l));
    });
}

boost::asio::awaitable<DbResult<void>> record_last_session(const DatabaseService& db,
                                                           LastSession session) {
    // The body owns the session, because it runs later on the writer thread.
    auto body = [l = std::move(session)](Connection& c) -> DbResult<void> {
        // The fixed id makes every insert after the first conflict, and the update then overwrites
        // all other columns, so no crash dump or profile path of an earlier session stays behind.
        c.execute("INSERT INTO last_session (id, server_name, started_at, ended_at, outcome, "
                  "profile_path, crash_dump) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6) "
                  "ON CONFLICT (id) DO UPDATE SET server_name = excluded.server_name, "
                  "started_at = excluded.started_at, ended_at = excluded.ended_at, "
                  "outcome = excluded.outcome, profile_path = excluded.profile_path, "
                  "crash_dump = excluded.crash_dump",
                  l.server_name, l.started_at, l.ended_at, to_text(l.outcome), l.profile_path,
                  l.crash_dump);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<std::int64_t>>
load_play_time(const DatabaseService& db, std::int64_t account_id, std::int64_t server_id) {
    co_return co_await db.read([account_id, server_id](Connection& c) -> DbResult<std::int64_t> {
        return c
            .query_optional<std::int64_t>(
                "SELECT seconds FROM play_time WHERE account_id = ?1 AND server_id = ?2",
                account_id, server_id)
            .value_or(0);
    });
}

// The server comes before the account here, but after it in load_play_time; both are plain 64-bit
// integers, so the compiler won't notice a swap.
boost::asio::awaitable<DbResult<void>> record_play_time(const DatabaseService& db,
                                                        std::int64_t server_id,
                                                        std::int64_t account_id, std::int64_t at,
                                                        std::uint32_t seconds) {
    co_return co_await db.write(
        [server_id, account_id, at, seconds](Connection& c) -> DbResult<void> {
            // Checked first, since an UPDATE that matches no row still succeeds in SQLite and
            // would hide a removed server.
            if (auto found = require_saved_server(c, server_id); !found)
                return found;
            // The bare seconds is the stored total and excluded.seconds the new amount: 3600
            // stored and 600 passed give 4200.
            c.execute("INSERT INTO play_time (account_id, server_id, seconds) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT (account_id, server_id) "
                      "DO UPDATE SET seconds = seconds + excluded.seconds",
                      account_id, server_id, static_cast<std::int64_t>(seconds));
            // The time is set without comparing, so an earlier one moves last_played_at back.
            c.execute("UPDATE server SET last_played_at = ?2 WHERE id = ?1", server_id, at);
            return Unit{};
        });
}

boost::asio::awaitable<DbResult<void>> set_last_played(const DatabaseService& db,
                                                       std::int64_t server_id, std::int64_t at) {
    co_return co_await db.write([server_id, at](Connection& c) -> DbResult<void> {
        if (auto found = require_saved_server(c, server_id); !found)
            return found;
        c.execute("UPDATE server SET last_played_at = ?2 WHERE id = ?1", server_id, at);
        return Unit{};
    });
}

boost::asio::awaitable<DbResult<void>> set_launch_trouble(const DatabaseService& db,
                                                          std::optional<LaunchTrouble> trouble) {
    co_return co_await db.write([trouble](Connection& c) -> DbResult<void> {
        // Makes sure the row exists, as the UPDATE below would otherwise change nothing; an
        // existing row is left as it is.
        c.execute("INSERT OR IGNORE INTO launch_setting (id) VALUES (1)");
        std::optional<std::string_view> text;
        if (trouble)
            text = to_text(*trouble);
        c.execute("UPDATE launch_setting SET trouble = ?1 WHERE id = 1", text);
        return Unit{};
    });
}

} // namespace tarnik::db
