/*
 * Loads and replaces the mods and key names kept for saved servers. The load functions each do
 * their work in a single db.read, and the list of all servers is built from one joined query for
 * the mods plus one key query per server. The replace functions open no write of their own: they
 * delete a server's rows and insert the new ones on the caller's connection, so the caller's
 * transaction has to cover both steps.
 */
#include "db/src/servers_mods.hpp"
#include "db/src/servers_text.hpp"

#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kSelectKeys =
    "SELECT key_name FROM server_key WHERE server_id = ?1 ORDER BY key_name";

// Resets before binding, since SQLite refuses new values on a statement that is still being
// stepped. That lets one prepared statement serve many servers in turn.
std::vector<std::string> select_keys(Statement& s, std::int64_t server_id) {
    s.reset();
    s.bind(1, server_id);
    std::vector<std::string> out;
    while (s.step())
        out.push_back(s.text(0));
    return out;
}

} // namespace

boost::asio::awaitable<DbResult<std::vector<ServerMod>>> load_server_mods(const DatabaseService& db,
                                                                          std::int64_t server_id) {
    co_return co_await db.read([server_id](Connection& c) -> DbResult<std::vector<ServerMod>> {
        std::vector<ServerMod> out;
        auto s = c.query("SELECT workshop_id, name, hash FROM server_mod WHERE server_id = ?1 "
                         "ORDER BY load_order",
                         server_id);
        while (s.step())
            out.push_back(ServerMod{s.i64(0), s.text(1), s.opt_i64(2)});
        return out;
    });
}

boost::asio::awaitable<DbResult<std::vector<std::string>>>
load_server_keys(const DatabaseService& db, std::int64_t server_id) {
    co_return co_await db.read([server_id](Connection& c) -> DbResult<std::vector<std::string>> {
        auto s = c.prepare(kSelectKeys);
        return select_keys(s, server_id);
    });
}

boost::asio::awaitable<DbResult<std::vector<ServerModList>>>
load_server_mod_lists(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<ServerModList>> {
        std::vector<ServerModList> out;
        // The inner join leaves out servers without mods, so no entry ends up with an empty list.
        // The left join keeps a server that has no last-known row, with its fetch time absent.
        // Sorting by server id first puts a server's rows next to each other, which the grouping
        // below relies on.
        auto s = c.prepare("SELECT s.id, s.name, m.workshop_id, m.name, m.hash, k.mods_fetched_at "
                           "FROM server s JOIN server_mod m ON m.server_id = s.id "
                           "LEFT JOIN server_last_known k ON k.server_id = s.id "
                           "ORDER BY s.id, m.load_order");
        while (s.step()) {
            std::int64_t id = s.i64(0);
            std::string server_name = s.text(1);
            ServerMod mod{s.i64(2), s.text(3), s.opt_i64(4)};
            auto fetched_at = s.opt_i64(5);
            // Only the last entry is compared: rows for servers 1, 1 and 4 give an entry with two
            // mods and then one with a single mod.
            if (!out.empty() && out.back().server_id == id) {
                out.back().mods.push_back(std::move(mod));
                continue;
            }
            // First row of a new server. Its name and fetch time repeat on each of its rows, so
            // they are taken once, from here.
            ServerModList entry;
            entry.server_id = id;
            entry.server_name = std::move(server_name);
            entry.mods.push_back(std::move(mod));
            entry.mods_fetched_at = fetched_at;
            out.push_back(std::move(entry));
        }
        // Keys are read separately because joining them too would multiply the rows: 3 mods and 2
        // keys would come back as 6. It is still the same read, so they match the mods above.
        auto keys = c.prepare(kSelectKeys);
        for (auto& entry : out)
            entry.key_names = select_keys(keys, entry.server_id);
        return out;
    });
}

DbResult<void> replace_server_mods_sql(Connection& conn, std::int64_t server_id,
                                       const std::vector<ServerMod>& mods) {
    // Deleting first frees the load orders for numbering from 0 again, and makes an empty list
    // simply clear the server's mods.
    conn.execute("DELETE FROM server_mod WHERE server_id = ?1", server_id);
    auto insert = conn.prepare("INSERT INTO server_mod (server_id, load_order, workshop_id, name, "
                               "hash) VALUES (?1, ?2, ?3, ?4, ?5)");
    std::int64_t load_order = 0;
    for (const auto& m : mods) {
        // The statement was run in the previous round and has to be reset before it takes new
        // values.
        insert.reset();
        insert.bind_all(server_id, load_order, m.workshop_id, bounded_outside_text(m.name), m.hash);
        insert.run();
        ++load_order;
    }
    return Unit{};
}

DbResult<void> replace_server_keys_sql(Connection& conn, std::int64_t server_id,
                                       const std::vector<std::string>& key_names) {
    conn.execute("DELETE FROM server_key WHERE server_id = ?1", server_id);
    // OR IGNORE lets a repeated name pass without failing the whole write. Repeats are judged on
    // the bounded text, since that is what gets inserted.
    auto insert =
        conn.prepare("INSERT OR IGNORE INTO server_key (server_id, key_name) VALUES (?1, ?2)");
    for (const auto& name : key_names) {
        insert.reset();
        insert.bind_all(server_id, bounded_outside_text(name));
        insert.run();
    }
    return Unit{};
}

} // namespace tarnik::db
