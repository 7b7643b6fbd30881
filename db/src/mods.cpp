/*
 * Stores and loads three kinds of knowledge about Workshop mods: Web API answers, hashes, and PBO
 * files with their signing keys. Writes are upserts keyed by the Workshop id, and a single mod's
 * hash takes the same path as a batch. The PBO set is written together with the hash row but read
 * back on its own, by folding the sorted rows of a join into nested lists.
 */
#include "db/src/mods.hpp"
#include "db/src/servers_text.hpp"

namespace tarnik::db {

namespace asio = boost::asio;

namespace {

// A value that does not fit becomes absent and not 0, since absence already means that there is no
// usable hash. For example, 4294967296 gives nothing, where a cast would give 0.
std::optional<std::uint32_t> stored_hash(std::optional<std::int64_t> v) {
    if (!v || *v < 0 || *v > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

// Goes the other way for storing: 4294967295 stays that number and does not become -1, and an
// absent hash is passed on as absent.
std::optional<std::int64_t> widened(std::optional<std::uint32_t> v) {
    if (!v)
        return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

} // namespace

asio::awaitable<DbResult<std::vector<WorkshopItem>>>
load_workshop_items(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::vector<WorkshopItem>> {
        std::vector<WorkshopItem> out;
        auto s = c.prepare("SELECT workshop_id, found, title, time_updated, file_size, fetched_at "
                           "FROM workshop_item");
        while (s.step())
            out.push_back(
                {s.i64(0), s.i64(1) != 0, s.text(2), s.opt_i64(3), s.opt_i64(4), s.i64(5)});
        return out;
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<Unit>> store_workshop_items(const DatabaseService& db,
                                                     std::vector<WorkshopItem> items) {
    auto body = [items = std::move(items)](Connection& c) -> DbResult<Unit> {
        // The upsert overwrites each column but the key, so an answer without a size also clears
        // the stored size. If an id occurs twice in the list, the later answer stays.
        auto s = c.prepare(
            "INSERT INTO workshop_item (workshop_id, found, title, time_updated, file_size, "
            "fetched_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (workshop_id) DO UPDATE SET "
            "found = excluded.found, title = excluded.title, time_updated = excluded.time_updated, "
            "file_size = excluded.file_size, fetched_at = excluded.fetched_at");
        for (const auto& it : items) {
            s.reset();
            s.bind_all(it.workshop_id, it.found, bounded_outside_text(it.title), it.time_updated,
                       it.file_size, it.fetched_at);
            s.run();
        }
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<std::vector<ModHash>>> load_mod_hashes(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::vector<ModHash>> {
        std::vector<ModHash> out;
        auto s = c.prepare("SELECT workshop_id, installed_version, size, hash, computed_at, "
                           "keys_read FROM mod_hash");
        while (s.step())
            out.push_back({s.i64(0), s.opt_i64(1), s.opt_i64(2), stored_hash(s.opt_i64(3)),
                           s.i64(4), s.i64(5) != 0});
        return out;
    };
    co_return co_await db.read(std::move(body));
}

asio::awaitable<DbResult<Unit>> store_mod_hash(const DatabaseService& db, ModHash hash,
                                               std::vector<ModPbo> pbos) {
    // Wrapping the mod in a list of one keeps a single copy of the write logic, so the rules for
    // replacing PBO rows cannot drift apart.
    std::vector<ModHashStore> one;
    one.push_back({hash, std::move(pbos)});
    co_return co_await store_mod_hashes(db, std::move(one));
}

asio::awaitable<DbResult<Unit>> store_mod_hashes(const DatabaseService& db,
                                                 std::vector<ModHashStore> mods) {
    auto body = [mods = std::move(mods)](Connection& c) -> DbResult<Unit> {
        // An empty batch ends here, before four statements are prepared for nothing.
        if (mods.empty())
            return Unit{};
        // The upsert changes the row in place, so its PBO rows do not cascade
        // away here; they are replaced explicitly below.
        auto hash_upsert = c.prepare(
            "INSERT INTO mod_hash (workshop_id, installed_version, size, hash, computed_at, "
            "keys_read) VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (workshop_id) DO UPDATE "
            "SET installed_version = excluded.installed_version, size = excluded.size, "
            "hash = excluded.hash, computed_at = excluded.computed_at, "
            "keys_read = excluded.keys_read");
        auto pbo_delete = c.prepare("DELETE FROM mod_pbo WHERE workshop_id = ?1");
        auto pbo_insert =
            c.prepare("INSERT OR IGNORE INTO mod_pbo (workshop_id, pbo) VALUES (?1, ?2)");
        auto key_insert = c.prepare(
            "INSERT OR IGNORE INTO mod_pbo_key (workshop_id, pbo, key_name) VALUES (?1, ?2, ?3)");
        for (const auto& [hash, pbos] : mods) {
            // The order matters: the hash row comes first because the PBO rows depend on it, then
            // the old PBO rows go, and each new PBO is inserted before its keys.
            hash_upsert.reset();
            hash_upsert.bind_all(hash.workshop_id, hash.installed_version, hash.size,
                                 widened(hash.hash), hash.computed_at, hash.keys_read);
            hash_upsert.run();
            pbo_delete.reset();
            pbo_delete.bind_all(hash.workshop_id);
            pbo_delete.run();
            for (const auto& p : pbos) {
                pbo_insert.reset();
                pbo_insert.bind_all(hash.workshop_id, p.pbo);
                pbo_insert.run();
                for (const auto& key : p.key_names) {
                    // The statement is shared by all mods and PBO files of the batch, so each key
                    // binds all three columns again.
                    key_insert.reset();
                    key_insert.bind_all(hash.workshop_id, p.pbo, key);
                    key_insert.run();
                }
            }
        }
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

asio::awaitable<DbResult<std::vector<ModPboKeys>>> load_mod_pbo_keys(const DatabaseService& db) {
    auto body = [](Connection& c) -> DbResult<std::vector<ModPboKeys>> {
        std::vector<ModPboKeys> out;
        // The LEFT JOIN keeps a PBO without keys as one row whose key is NULL; an inner join would
        // drop it. The folding below needs the sort, because it compares each row only with the
        // last entry.
        auto s = c.prepare("SELECT p.workshop_id, p.pbo, k.key_name FROM mod_pbo p "
                           "LEFT JOIN mod_pbo_key k ON k.workshop_id = p.workshop_id "
                           "AND k.pbo = p.pbo ORDER BY p.workshop_id, p.pbo, k.key_name");
        while (s.step()) {
            auto id = s.i64(0);
            auto pbo = s.text(1);
            auto key = s.opt_text(2);
            // The rows (7, a, k1), (7, a, k2), (7, b, NULL), (9, a, k1) give mod 7 with a holding
            // k1 and k2 and b holding no keys, then mod 9 with a holding k1. A new mod starts with
            // no PBO files, so its first PBO is added even when the previous mod ended with the
            // same name.
            if (out.empty() || out.back().workshop_id != id)
                out.push_back({id, {}});
            // The reference is taken after the push_back above, which may move the elements.
            auto& pbos = out.back().pbos;
            if (pbos.empty() || pbos.back().pbo != pbo)
                pbos.push_back({std::move(pbo), {}});
            if (key)
                pbos.back().key_names.push_back(std::move(*key));
        }
        return out;
    };
    co_return co_await db.read(std::move(body));
}

} // namespace tarnik::db
