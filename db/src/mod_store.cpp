/*
 * Keeps the mods service's side tables in SQLite through coroutines of one shape: a lambda that
 * owns its arguments goes to db.write or db.read, runs there on a Connection, and its result is
 * awaited and returned. Lists are written with one prepared statement that is reset and bound
 * again for each element. Stores that replace earlier data delete it in the same body, before the
 * new rows go in. The loads read rows by column position, so each SELECT and the fields filled
 * from it must keep the same order.
 */
#include "db/src/mod_store.hpp"
#include "db/src/servers_text.hpp"

namespace tarnik::db {

namespace asio = boost::asio;

namespace {

// Narrows SQLite's signed 64-bit integer to the 32 bits of a hash. A plain cast would turn
// 4294967301 into 5, a believable but wrong hash; the range check gives 0 instead, and 4294967295
// still passes.
std::uint32_t stored_backup_hash(std::int64_t v) {
    if (v < 0 || v > 0xFFFFFFFFLL)
        return 0;
    return static_cast<std::uint32_t>(v);
}

} // namespace

// The coroutine holds only a reference to the service, and an asio awaitable does not start until
// it is awaited, so the service must still exist then. The same holds for the other functions
// here.
asio::awaitable<DbResult<Unit>> store_mod_backup(const DatabaseService& db, ModBackup backup) {
    auto body = [b = std::move(backup)](Connection& c) -> DbResult<Unit> {
        // Deleting by id first clears however many rows the id has, which is what leaves exactly
        // one after the insert.
        c.execute("DELETE FROM mod_backup WHERE workshop_id = ?1", b.workshop_id);
        // The hash is widened to 64 bits so that values above 2147483647 stay positive in the
        // table. The two literal zeros fill is_active and move_operation, which load_mod_backups
        // does not read.
        c.execute("INSERT INTO mod_backup (workshop_id, mod_hash, backup_path, original_path, "
                  "created_at, is_active, size, move_operation, used_at) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, 0, ?7)",
                  b.workshop_id, static_cast<std::int64_t>(b.mod_hash), b.backup_path,
                  b.original_path, b.created_at, b.size, b.used_at);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<std::vector<ModBackup>>> load_mod_backups(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::vector<ModBackup>> {
        std::vector<ModBackup> out;
        auto s = c.prepare("SELECT workshop_id, mod_hash, backup_path, original_path, created_at, "
                           "size, used_at FROM mod_backup ORDER BY workshop_id");
        while (s.step())
            out.push_back({s.i64(0), stored_backup_hash(s.i64(1)), s.text(2), s.text(3), s.i64(4),
                           s.i64(5), s.opt_i64(6)});
        return out;
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<Unit>> forget_mod_backup(const DatabaseService& db,
                                                  std::int64_t workshop_id) {
    auto body = [workshop_id](Connection& c) -> DbResult<Unit> {
        c.execute("DELETE FROM mod_backup WHERE workshop_id = ?1", workshop_id);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<Unit>>
record_mod_backup_use(const DatabaseService& db, std::int64_t workshop_id, std::int64_t used_at) {
    auto body = [workshop_id, used_at](Connection& c) -> DbResult<Unit> {
        // An id without a backup row matches nothing, which SQL does not treat as an error, so
        // recording a use never creates a row.
        c.execute("UPDATE mod_backup SET used_at = ?2 WHERE workshop_id = ?1", workshop_id,
                  used_at);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<std::vector<ModCollection>>>
load_mod_collections(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::vector<ModCollection>> {
        std::vector<ModCollection> out;
        // The collections are read to the end first, with empty item lists; the second statement
        // then fills each list in turn.
        auto s =
            c.prepare("SELECT workshop_id, title FROM mod_collection ORDER BY title, workshop_id");
        while (s.step())
            out.push_back({s.i64(0), s.text(1), {}});
        auto items =
            c.prepare("SELECT workshop_id FROM mod_collection_item WHERE collection_id = ?1");
        for (auto& col : out) {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset has to come before each new id.
            items.reset();
            items.bind(1, col.workshop_id);
            while (items.step())
                col.items.push_back(items.i64(0));
        }
        return out;
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<Unit>> store_mod_collection(const DatabaseService& db,
                                                     std::int64_t workshop_id, std::string title,
                                                     std::vector<std::int64_t> items,
                                                     std::int64_t added_at) {
    auto body = [workshop_id, title = std::move(title), items = std::move(items),
                 added_at](Connection& c) -> DbResult<Unit> {
        // The member rows have no delete of their own here, so the old list goes only if the table
        // ties those rows to their collection row. Turning this delete and insert into an upsert
        // would keep the collection row and with it the old members.
        c.execute("DELETE FROM mod_collection WHERE workshop_id = ?1", workshop_id);
        c.execute("INSERT INTO mod_collection (workshop_id, title, added_at) VALUES (?1, ?2, ?3)",
                  workshop_id, bounded_outside_text(title), added_at);
        // The loop does not filter the ids: leaving out bad or repeated ones rests on the table's
        // constraints, and OR IGNORE turns such a conflict into a skipped row instead of a failed
        // store.
        auto s = c.prepare("INSERT OR IGNORE INTO mod_collection_item (collection_id, workshop_id) "
                           "VALUES (?1, ?2)");
        for (auto item : items) {
            s.reset();
            s.bind_all(workshop_id, item);
            s.run();
        }
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<Unit>> forget_mod_collection(const DatabaseService& db,
                                                      std::int64_t workshop_id) {
    auto body = [workshop_id](Connection& c) -> DbResult<Unit> {
        c.execute("DELETE FROM mod_collection WHERE workshop_id = ?1", workshop_id);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<Unit>> record_mods_last_used(const DatabaseService& db,
                                                      std::vector<std::int64_t> workshop_ids,
                                                      std::int64_t used_at) {
    auto body = [ids = std::move(workshop_ids), used_at](Connection& c) -> DbResult<Unit> {
        // In the update, the bare used_at is the stored time and excluded.used_at the new one.
        // With 200 stored, a launch at 150 leaves 200; with 100 stored it gives 150. Launches may
        // therefore be recorded out of order.
        auto s = c.prepare("INSERT INTO mod_last_used (workshop_id, used_at) VALUES (?1, ?2) "
                           "ON CONFLICT (workshop_id) DO UPDATE SET "
                           "used_at = max(used_at, excluded.used_at)");
        for (auto id : ids) {
            s.reset();
            s.bind_all(id, used_at);
            s.run();
        }
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<std::vector<ModLastUse>>> load_mods_last_used(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::vector<ModLastUse>> {
        std::vector<ModLastUse> out;
        auto s = c.prepare("SELECT workshop_id, used_at FROM mod_last_used");
        while (s.step())
            out.push_back({s.i64(0), s.i64(1)});
        return out;
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<Unit>> mark_mods_unsubscribed(const DatabaseService& db,
                                                       std::vector<std::int64_t> workshop_ids,
                                                       bool unsubscribed) {
    auto body = [ids = std::move(workshop_ids), unsubscribed](Connection& c) -> DbResult<Unit> {
        // Both statements take the id as ?1, so one loop serves both directions. Marking a marked
        // mod is ignored and unmarking an unmarked one deletes nothing, so a repeated call does no
        // harm.
        auto s = c.prepare(unsubscribed
                               ? "INSERT OR IGNORE INTO unsubscribed_mod (workshop_id) VALUES (?1)"
                               : "DELETE FROM unsubscribed_mod WHERE workshop_id = ?1");
        for (auto id : ids) {
            s.reset();
            s.bind(1, id);
            s.run();
        }
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<std::vector<std::int64_t>>>
load_unsubscribed_mods(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::vector<std::int64_t>> {
        std::vector<std::int64_t> out;
        auto s = c.prepare("SELECT workshop_id FROM unsubscribed_mod ORDER BY workshop_id");
        while (s.step())
            out.push_back(s.i64(0));
        return out;
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<Unit>> store_mod_check_result(const DatabaseService& db,
                                                       std::vector<ModCheckFound> found,
                                                       std::vector<std::string> unreadable,
                                                       std::int64_t checked_at,
                                                       std::int64_t installed) {
    auto body = [found = std::move(found), unreadable = std::move(unreadable), checked_at,
                 installed](Connection& c) -> DbResult<Unit> {
        // The times live in the settings row with id 1. The insert makes sure that the row exists,
        // because an UPDATE on a missing row would change nothing and the check would be lost
        // without an error.
        c.exec("INSERT OR IGNORE INTO app_setting (id) VALUES (1)");
        c.execute("UPDATE app_setting SET mod_check_at = ?1, mod_check_installed = ?2 WHERE id = 1",
                  checked_at, installed);
        // Both lists are emptied even when the new ones are empty, so a check that found nothing
        // does not show the finds of an earlier one.
        c.exec("DELETE FROM mod_check_found");
        // Where a mod is listed twice and conflicts with its earlier row, REPLACE lets the later
        // name win.
        auto f =
            c.prepare("INSERT OR REPLACE INTO mod_check_found (workshop_id, name) VALUES (?1, ?2)");
        for (const auto& m : found) {
            f.reset();
            f.bind_all(m.workshop_id, bounded_outside_text(m.name));
            f.run();
        }
        c.exec("DELETE FROM mod_check_unreadable");
        auto u = c.prepare("INSERT OR IGNORE INTO mod_check_unreadable (library) VALUES (?1)");
        for (const auto& lib : unreadable) {
            u.reset();
            u.bind(1, lib);
            u.run();
        }
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<std::optional<ModCheckResult>>>
load_mod_check_result(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::optional<ModCheckResult>> {
        auto s =
            c.prepare("SELECT mod_check_at, mod_check_installed FROM app_setting WHERE id = 1");
        if (!s.step())
            return std::optional<ModCheckResult>();
        auto at = s.opt_i64(0);
        auto installed = s.opt_i64(1);
        // The settings row can exist before a check has been stored, so the row alone proves
        // nothing: both columns must be set.
        if (!at || !installed)
            return std::optional<ModCheckResult>();
        ModCheckResult r{*at, *installed, {}, {}};
        // The id settles the order of names that are equal without regard to case, so the list
        // comes out the same on each load.
        auto names = c.prepare("SELECT name FROM mod_check_found ORDER BY name COLLATE NOCASE, "
                               "workshop_id");
        while (names.step())
            r.found_names.push_back(names.text(0));
        auto libs = c.prepare("SELECT library FROM mod_check_unreadable ORDER BY library");
        while (libs.step())
            r.unreadable.push_back(libs.text(0));
        return std::optional<ModCheckResult>(std::move(r));
    };
    co_return co_await db.read(std::move(body));
}

} // namespace tarnik::db
