/*
 * Keeps a saved server in step with its Discover listing through short database jobs. Each
 * function hands a lambda to the service's read or write and awaits its result, and the lambdas
 * own copies of their arguments. The policy and the turned-down address are stored singly and
 * loaded together, while a move or a schedule update runs several statements inside one write.
 */
#include "db/src/servers_discover_link.hpp"

#include "db/src/servers.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"

namespace tarnik::db {

// The positions follow the SELECT in load_address_policies, so the two must change together.
AddressPolicyRow read_address_policy_row(const Statement& s) {
    return AddressPolicyRow{s.i64(0), s.text(1), s.opt_text(2)};
}

boost::asio::awaitable<DbResult<void>> set_kept_address(const DatabaseService& db,
                                                        std::int64_t server_id,
                                                        std::optional<std::string> address) {
    auto body = [server_id, address = std::move(address)](Connection& c) -> DbResult<void> {
        // No row count is checked: an id that no longer exists changes nothing and still succeeds.
        c.execute("UPDATE server SET kept_address = ?2 WHERE id = ?1", server_id, address);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>>
set_address_changes(const DatabaseService& db, std::int64_t server_id, AddressChanges policy) {
    // The policy is stored as text, the form that parse_address_changes reads back in
    // load_address_policies.
    co_return co_await db.write([server_id, policy](Connection& c) -> DbResult<void> {
        c.execute("UPDATE server SET address_changes = ?2 WHERE id = ?1", server_id,
                  to_text(policy));
        return Unit{};
    });
}

boost::asio::awaitable<DbResult<std::vector<AddressPolicy>>>
load_address_policies(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<AddressPolicy>> {
        std::vector<AddressPolicy> out;
        auto s = c.prepare("SELECT id, address_changes, kept_address FROM server");
        while (s.step()) {
            auto row = read_address_policy_row(s);
            auto policy = parse_address_changes(row.address_changes);
            if (!policy)
                return err(std::move(policy).error());
            out.push_back(AddressPolicy{row.server_id, *policy, std::move(row.kept_address)});
        }
        return out;
    });
}

boost::asio::awaitable<DbResult<void>>
move_server_address(const DatabaseService& db, std::int64_t server_id, std::string address,
                    std::uint16_t game_port, std::uint16_t query_port) {
    // Refused before the database is asked for a write, so incomplete input changes nothing.
    if (address.empty() || game_port == 0 || query_port == 0)
        co_return err(DbError::refused("a server needs an address, a game port and a query port"));
    auto body = [server_id, address = std::move(address), game_port,
                 query_port](Connection& c) -> DbResult<void> {
        auto stored = c.query("SELECT address, game_port FROM server WHERE id = ?1", server_id);
        if (!stored.step())
            return Unit{};
        // The server may find itself here, for instance when only its query port changes, so its
        // own id is no conflict. The test stands before the deletes, so a conflict returns with
        // the gathered data untouched.
        if (auto other = find_saved_server_id(c, address, game_port); other && *other != server_id)
            return err(DbError::already_saved(*other));
        // Compares with the row as stored, so it must come before the UPDATE. A change of the
        // query port alone, say 2303 to 2305, keeps the query data, mods and keys.
        if (stored.text(0) != address || stored.i64(1) != game_port) {
            c.execute("DELETE FROM server_last_known WHERE server_id = ?1", server_id);
            c.execute("DELETE FROM server_mod WHERE server_id = ?1", server_id);
            c.execute("DELETE FROM server_key WHERE server_id = ?1", server_id);
        }
        // Runs even when address and ports are unchanged, which still clears kept_address.
        c.execute("UPDATE server SET address = ?2, game_port = ?3, query_port = ?4, "
                  "kept_address = NULL WHERE id = ?1",
                  server_id, address, game_port, query_port);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<bool>>
carry_listing_schedule(const DatabaseService& db, std::int64_t server_id,
                       std::optional<std::int64_t> wipe_at,
                       std::optional<std::int64_t> reboot_interval_minutes,
                       std::optional<std::string> reboot_base_time_local) {
    // Each value present gets its own UPDATE, so a listing that knows only the interval leaves the
    // other two columns alone.
    auto body = [server_id, wipe_at, reboot_interval_minutes,
                 base = std::move(reboot_base_time_local)](Connection& c) -> DbResult<bool> {
        std::int64_t changed = 0;
        // IS NOT treats NULL as an ordinary value: an empty column differs from the new time and
        // gets filled, where <> would yield NULL and skip the row. A column that already holds the
        // value matches no row and adds 0 to the count.
        if (wipe_at)
            changed += c.execute("UPDATE server SET wipe_at = ?2 "
                                 "WHERE id = ?1 AND wipe_own = 0 AND wipe_at IS NOT ?2",
                                 server_id, *wipe_at);
        if (base)
            changed += c.execute("UPDATE server SET reboot_base_time_local = ?2 WHERE id = ?1 "
                                 "AND reboot_own = 0 AND reboot_base_time_local IS NOT ?2",
                                 server_id, *base);
        // The interval shares the reboot_own flag with the base time, so a server that keeps its
        // own reboot schedule takes neither.
        if (reboot_interval_minutes && *reboot_interval_minutes > 0)
            changed += c.execute("UPDATE server SET reboot_interval_minutes = ?2 WHERE id = ?1 "
                                 "AND reboot_own = 0 AND reboot_interval_minutes IS NOT ?2",
                                 server_id, *reboot_interval_minutes);
        // A server that is gone matches none of the updates and gives false, the same as an
        // unchanged schedule.
        return changed != 0;
    };
    co_return co_await db.write(std::move(body));
}

} // namespace tarnik::db
