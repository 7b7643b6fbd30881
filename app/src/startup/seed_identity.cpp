/*
 * Gives the first Steam account a demo identity: a default name, more player names, then
 * per-server and per-group choices written straight to the tables. It does nothing without an
 * account or when that account already has a default name. A step that fails is logged and the
 * later ones still run.
 */
#include "app/src/startup/seeding.hpp"

#include "db/src/accounts.hpp"
#include "db/src/identity.hpp"
#include "db/src/service.hpp"
#include "rt/src/log.hpp"

// The demo account's identity for --seed: a default name, three more
// names, and a saved server and a group with profile folders of their own.

namespace tarnik::app {

boost::asio::awaitable<void> seed_demo_identity(db::DatabaseService db) {
    const auto log = tarnik::log::get("tarnik::seed");
    auto accounts = co_await db::load_steam_accounts(db);
    if (!accounts || accounts->empty())
        co_return;
    const auto account = accounts->front();
    // The default name doubles as the marker of a seeded account, and it is the first thing
    // written below.
    if (account.default_name)
        co_return; // seeded before, or the user's own
    auto named = co_await db::set_default_player_name(db, account.id, "Night Owl");
    if (!named)
        log->error("the demo identity couldn't be seeded: {}", named.error().display());
    for (const char* name : {"Zoë", "Raid Lead", "Quiet Medic"}) {
        auto added = co_await db::add_player_name(db, name);
        if (!added)
            log->error("the demo identity couldn't be seeded: {}", added.error().display());
    }
    // Captures the account id by value, as the closure is moved into db.write.
    auto choose = [id = account.id](db::Connection& c) -> db::DbResult<void> {
        c.execute("INSERT OR IGNORE INTO server_profile_choice (account_id, server_id, "
                  "name_override, profile_path) SELECT ?1, id, 'Raid Lead', "
                  "'~/DayZ profiles/Hardcore' FROM server ORDER BY id LIMIT 1",
                  id);
        // OFFSET 3 picks the fourth server by id; with fewer than four the SELECT is empty and no
        // row is added. OR IGNORE keeps a choice that is already stored.
        c.execute("INSERT OR IGNORE INTO server_profile_choice (account_id, server_id, "
                  "name_override) SELECT ?1, id, 'Zoë' FROM server ORDER BY id LIMIT 1 OFFSET 3",
                  id);
        // Finds the group by its exact name, so without a group called 'Night raids' nothing is
        // inserted.
        c.execute("INSERT OR IGNORE INTO group_profile_choice (account_id, group_id, "
                  "profile_path) SELECT ?1, id, '~/DayZ profiles/Night raids' FROM server_group "
                  "WHERE name = 'Night raids'",
                  id);
        return {};
    };
    if (auto chosen = co_await db.write(std::move(choose)); !chosen)
        log->error("the demo identity couldn't be seeded: {}", chosen.error().display());
}

} // namespace tarnik::app
