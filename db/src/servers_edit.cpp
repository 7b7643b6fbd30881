/*
 * Saves, edits and removes rows of the table `server`. Adding and updating first check and trim
 * the input, then move it into a lambda for db.write, so the duplicate lookup and the change that
 * depends on it run in the same write. Removal works in two stages: the write deletes the rows and
 * hands back what it read about the server's keyring entry, and the keyring is cleaned up from
 * that result afterwards. Refusals and missing rows come back as DbResult errors.
 */
#include "db/src/servers_edit.hpp"

#include "db/src/passwords.hpp"
#include "db/src/secret.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_text.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"
#include "rt/src/log.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kNeedsAddressAndPorts =
    "a server needs an address, a game port and a query port";

// The optional query port is compared with 0 directly: an absent value is unequal to 0 and passes,
// as does 27016, while a present 0 fails. The address is trimmed only for the test, so callers
// still have to store a trimmed copy themselves.
bool has_address_and_ports(std::string_view address, std::uint16_t game_port,
                           std::optional<std::uint16_t> query_port) {
    return !trim_white_space(address).empty() && game_port != 0 && query_port != 0;
}

// Absent optionals pass, so a mode of none is accepted while a mode of 0 or 6 is not. The branch
// has no absent state and is checked on each edit.
bool edit_values_in_range(const ServerEdit& e) {
    if (e.fix_mods_override && (*e.fix_mods_override < 0 || *e.fix_mods_override > 2))
        return false;
    if (e.branch < 0 || e.branch > 2)
        return false;
    if (e.mode && (*e.mode < 1 || *e.mode > 5))
        return false;
    return true;
}

} // namespace

boost::asio::awaitable<DbResult<std::int64_t>> add_server(const DatabaseService& db,
                                                          NewServer server) {
    if (!has_address_and_ports(server.address, server.game_port, server.query_port))
        co_return err(DbError::refused(std::string(kNeedsAddressAndPorts)));
    // Trimmed before the move into the lambda, so the duplicate lookup and the stored row use the
    // same text and " host " can't be saved beside "host".
    server.address = std::string(trim_white_space(server.address));

    auto body = [s = std::move(server)](Connection& c) -> DbResult<std::int64_t> {
        return add_server_sql(c, s);
    };
    co_return co_await db.write(std::move(body));
}

DbResult<std::int64_t> add_server_sql(Connection& c, const NewServer& s) {
    // Looked up in the same write as the INSERT below. The other server's id travels in the error,
    // so the caller can tell which one it is.
    if (auto existing = find_saved_server_id(c, s.address, s.game_port))
        return err(DbError::already_saved(*existing));
    // The new position is one past the highest in use: 0 in an empty table, where max() is NULL
    // and becomes -1, and 8 when the highest is 7. Gaps left by removed servers aren't filled.
    c.execute("INSERT INTO server (address, game_port, query_port, name, name_source, "
              "group_id, custom_order, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
              "(SELECT ifnull(max(custom_order), -1) + 1 FROM server), ?7)",
              s.address, s.game_port, s.query_port, bounded_outside_text(s.name),
              to_text(s.name_source), s.group_id, now_unix_ms());
    // Has to be read before anything else is inserted on this connection, since it reports the
    // latest insert.
    return c.last_insert_rowid();
}

boost::asio::awaitable<DbResult<void>> update_server(const DatabaseService& db, ServerEdit edit) {
    if (!has_address_and_ports(edit.address, edit.game_port, edit.query_port))
        co_return err(DbError::refused(std::string(kNeedsAddressAndPorts)));
    if (!edit_values_in_range(edit))
        co_return err(DbError::refused("a mod-fix, branch or type value out of range"));
    edit.address = std::string(trim_white_space(edit.address));
    // Bounded here because the UPDATE binds the name as it stands, whereas add_server_sql bounds
    // it while binding.
    edit.name = bounded_outside_text(edit.name);
    edit.extra_args = std::string(trim_white_space(edit.extra_args));
    // An interval of 0 or -5 becomes absent here, before the edit is moved away, so the UPDATE
    // writes NULL for it.
    if (edit.reboot_interval_minutes && *edit.reboot_interval_minutes <= 0)
        edit.reboot_interval_minutes.reset();

    auto body = [e = std::move(edit)](Connection& c) -> DbResult<void> {
        if (auto found = require_saved_server(c, e.id); !found)
            return found;
        // The lookup finds this very server when address and port are unchanged or differ only in
        // letter case, so only a different id counts as a clash.
        if (auto other = find_saved_server_id(c, e.address, e.game_port); other && *other != e.id)
            return err(DbError::already_saved(*other));

        // The old address has to be read before the UPDATE overwrites it, or there would be
        // nothing left to compare with.
        auto stored = c.query("SELECT address, game_port FROM server WHERE id = ?1", e.id);
        if (!stored.step())
            return err(DbError::not_found("saved server", e.id));
        // Compared byte for byte: a change of letter case is a new address
        // as far as the gathered query data goes.
        if (stored.text(0) != e.address || stored.i64(1) != e.game_port) {
            // Goes in the same write as the new address, so old query data is never stored beside
            // it. Changing "Host" to "host" passes the duplicate check above and still clears all
            // three tables.
            c.execute("DELETE FROM server_last_known WHERE server_id = ?1", e.id);
            c.execute("DELETE FROM server_mod WHERE server_id = ?1", e.id);
            c.execute("DELETE FROM server_key WHERE server_id = ?1", e.id);
        }

        // An absent wipe_own or reboot_own binds NULL, and coalesce then keeps the column's own
        // value: a stored 1 stays 1, while an explicit false writes 0. The other optional fields
        // have no such fallback, so leaving one absent clears its column.
        auto update = c.prepare(
            "UPDATE server SET address = ?2, game_port = ?3, query_port = ?4, name = ?5, "
            "name_source = ?6, group_id = ?7, branch = ?8, wipe_at = ?9, address_changes = ?10, "
            "reboot_last_at = ?11, reboot_interval_minutes = ?12, reboot_base_time_local = ?13, "
            "reboot_show_countdown = ?14, fix_mods_override = ?15, auto_launch_after_fix = ?16, "
            "notes = ?17, mode = ?18, extra_args = ?19, auto_launch_override = ?20, "
            "wipe_own = coalesce(?21, wipe_own), reboot_own = coalesce(?22, reboot_own) "
            "WHERE id = ?1");
        // The order must match ?1 to ?22 in the statement. The id comes first although it is used
        // last, in the WHERE clause.
        update.bind_all(e.id, e.address, e.game_port, e.query_port, e.name, to_text(e.name_source),
                        e.group_id, e.branch, e.wipe_at, to_text(e.address_changes),
                        e.reboot_last_at, e.reboot_interval_minutes, e.reboot_base_time_local,
                        e.reboot_show_countdown, e.fix_mods_override, e.auto_launch_after_fix,
                        e.notes, e.mode, e.extra_args, e.auto_launch_override, e.wipe_own,
                        e.reboot_own);
        update.run();
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>> remove_server(const DatabaseService& db, std::int64_t id) {
    auto body = [id](Connection& c) -> DbResult<ServerKeyring> {
        if (auto found = require_saved_server(c, id); !found)
            return err(std::move(found).error());
        // Read while the server's rows still exist, because the clean-up after the commit depends
        // on it. If reading fails, the write ends here with nothing deleted.
        auto keys = read_server_keyring(c, id);
        if (!keys)
            return keys;
        // The secret is addressed by the id as text, not as a number.
        delete_server_secret_sql(c, std::to_string(id));
        c.execute("DELETE FROM server WHERE id = ?1", id);
        return keys;
    };
    auto removed = co_await db.write(std::move(body));
    // An unknown id or a failed write ends here, so the keyring is touched only for a server that
    // is really gone.
    if (!removed)
        co_return err(std::move(removed).error());
    // The password must not outlive its server in the keyring. This runs
    // after the commit, never inside the transaction; a keyring that cannot
    // be reached does not undo the removal.
    auto remove = delete_keyring_items(SecretKind::ServerPassword, removed->owner);
    auto deleted = co_await std::move(remove);
    // A failure is only logged. The rows are already gone, so the caller still gets success and
    // the next step still runs.
    if (!deleted)
        log::get("tarnik_db::passwords")
            ->warn("couldn't delete a removed server's password from the desktop keyring "
                   "server={} error={}",
                   id, deleted.error().text);
    // Moves the keyring data out of the result, so it has to come after the last use of
    // removed->owner.
    auto drop = drop_legacy_password(std::move(*removed));
    co_await std::move(drop);
    co_return DbResult<void>{};
}

} // namespace tarnik::db
