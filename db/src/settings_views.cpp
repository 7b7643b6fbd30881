/*
 * Each save is one body handed to `DatabaseService::write`, which deletes the account's row and
 * then inserts the new one on the same connection. The body owns its account and choices. An
 * insert that the table refuses throws after the delete has run, so the old row survives only if
 * the delete is undone too.
 */
#include "db/src/settings_views.hpp"

#include "db/src/service.hpp"

namespace tarnik::db {

boost::asio::awaitable<DbResult<void>> save_servers_view(const DatabaseService& db,
                                                         std::optional<std::int64_t> account,
                                                         ServersViewChoices choices) {
    auto body = [account, v = std::move(choices)](Connection& c) -> DbResult<void> {
        // NULL = NULL isn't true in SQL, so ifnull turns a missing account into 0 on both sides; a
        // plain comparison would leave the old global row in place.
        c.execute("DELETE FROM servers_view WHERE ifnull(account_id, 0) = ifnull(?1, 0)", account);
        auto s = c.prepare(
            "INSERT INTO servers_view (account_id, sort, descending, cards, chip_pve, chip_pvp, "
            "chip_zones, chip_weekend, chip_roleplay, chip_wipe, hide_full, hide_passworded, map, "
            "perspective, max_ping, group_id, selected_server) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
            "?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
            "(SELECT id FROM server_group WHERE id = ?16), (SELECT id FROM server WHERE id = "
            "?17))");
        // bind_all numbers its arguments from 1 in the order given, so this list must follow the
        // columns: the chips are ?5 to ?10 and the selected server is ?17.
        s.bind_all(account, v.sort, v.descending, v.cards, v.chips[0], v.chips[1], v.chips[2],
                   v.chips[3], v.chips[4], v.chips[5], v.hide_full, v.hide_passworded, v.map,
                   v.perspective, v.max_ping, v.group_id, v.selected_server);
        s.run();
        return {};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>> save_mods_view(const DatabaseService& db,
                                                      std::optional<std::int64_t> account,
                                                      ModsViewChoices choices) {
    auto body = [account, v = std::move(choices)](Connection& c) -> DbResult<void> {
        c.execute("DELETE FROM mods_view WHERE ifnull(account_id, 0) = ifnull(?1, 0)", account);
        c.execute(
            "INSERT INTO mods_view (account_id, sort, descending, chip) VALUES (?1, ?2, ?3, ?4)",
            account, v.sort, v.descending, v.chip);
        return {};
    };
    co_return co_await db.write(std::move(body));
}

} // namespace tarnik::db
