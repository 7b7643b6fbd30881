/*
 * Stores what a round of server queries brought back, and sets a server's query port. For each
 * result the order matters: the server must still exist, then its last-known row is created or
 * touched, and only then do the updates for the answer and the mods run, as they change that row
 * without creating it. The whole batch shares one write, and an error from replacing mods or keys
 * ends it at once.
 */
#include "db/src/servers_query.hpp"

#include "db/src/servers.hpp"
#include "db/src/servers_text.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

#include <utility>

namespace tarnik::db {

boost::asio::awaitable<DbResult<void>> store_query_result(const DatabaseService& db,
                                                          std::vector<QueryResult> results) {
    auto body = [results = std::move(results)](Connection& c) -> DbResult<void> {
        return store_query_result_sql(c, results);
    };
    co_return co_await db.write(std::move(body));
}

DbResult<void> store_query_result_sql(Connection& c, const std::vector<QueryResult>& results) {
    auto exists = c.prepare("SELECT id FROM server WHERE id = ?1");
    // An upsert that sets only queried_at, so a server that didn't answer keeps the map, players
    // and other values of its last answer.
    auto touch =
        c.prepare("INSERT INTO server_last_known (server_id, queried_at) VALUES (?1, ?2) "
                  "ON CONFLICT (server_id) DO UPDATE SET queried_at = excluded.queried_at");
    // An answer without DLC flags keeps the stored ones through ifnull, while the other columns
    // take the new value even when it is absent. last_reachable_at gets the query time here only,
    // so it stays behind queried_at while a server is silent.
    auto answered = c.prepare(
        "UPDATE server_last_known SET map = ?2, players = ?3, max_players = ?4, "
        "version = ?5, keywords = ?6, server_time = ?7, time_acceleration = ?8, "
        "night_time_acceleration = ?9, required_dlc_flags = ifnull(?10, required_dlc_flags), "
        "last_reachable_at = ?11 WHERE server_id = ?1");
    // The condition protects names that came from the user or a Discover listing. The literal has
    // to stay the same as the text for NameSource::Server in the enum table.
    auto rename = c.prepare("UPDATE server SET name = ?2 WHERE id = ?1 AND name_source = 'server'");
    auto fetched =
        c.prepare("UPDATE server_last_known SET mods_fetched_at = ?2 WHERE server_id = ?1");

    for (const auto& r : results) {
        exists.reset();
        exists.bind(1, r.server_id);
        if (!exists.step())
            continue; // removed since the pass began
        touch.reset();
        touch.bind_all(r.server_id, r.queried_at);
        touch.run();
        if (r.answer) {
            const auto& a = *r.answer;
            answered.reset();
            // Kept optional so that an absent time is stored as NULL and not as empty text.
            std::optional<std::string> server_time;
            if (a.server_time)
                server_time = bounded_outside_text(*a.server_time);
            answered.bind_all(r.server_id, bounded_outside_text(a.map), a.players, a.max_players,
                              bounded_outside_text(a.version), bounded_outside_text(a.keywords),
                              server_time, a.time_acceleration, a.night_time_acceleration,
                              a.required_dlc_flags, r.queried_at);
            answered.run();
            // A server that answers without a name keeps the one it had, as
            // the list keeps it on screen: stored, the empty name would be
            // what the next start shows.
            if (auto name = bounded_outside_text(a.name); !name.empty()) {
                rename.reset();
                rename.bind_all(r.server_id, std::move(name));
                rename.run();
            }
        }
        // Independent of the answer above. Absent mods leave the stored mods and keys alone, while
        // a present but empty list clears them.
        if (r.mods) {
            if (auto m = replace_server_mods_sql(c, r.server_id, r.mods->mods); !m)
                return m;
            if (auto k = replace_server_keys_sql(c, r.server_id, r.mods->keys); !k)
                return k;
            // Set after both lists are replaced, so the fetch time belongs to the mods now stored.
            fetched.reset();
            fetched.bind_all(r.server_id, r.queried_at);
            fetched.run();
        }
    }
    return Unit{};
}

boost::asio::awaitable<DbResult<void>>
set_server_query_port(const DatabaseService& db, std::int64_t server_id, std::int64_t port) {
    // Checks the wide number and narrows it to 16 bits before the write, so a bad port is refused
    // without using the database.
    auto checked = validate_port(port, "query port");
    if (!checked)
        co_return err(std::move(checked).error());
    std::uint16_t p = *checked;
    co_return co_await db.write([server_id, p](Connection& c) -> DbResult<void> {
        // Without this check an unknown id would match no row in the UPDATE and still be reported
        // as success.
        if (auto found = require_saved_server(c, server_id); !found)
            return found;
        c.execute("UPDATE server SET query_port = ?2 WHERE id = ?1", server_id, p);
        return Unit{};
    });
}

} // namespace tarnik::db
