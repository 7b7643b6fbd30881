/*
 * Reads and changes the rows of `server_group`, and carries out the Settings screen's text
 * commands on them. The load and write functions each run one lambda on the database and return
 * its result. run_group_action sits on top: it picks the write from the command text, logs a
 * failure instead of returning it, and then calls its hooks so that others read the changed
 * groups.
 */
#include "db/src/servers_groups.hpp"

#include "db/src/servers_text.hpp"
#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>

namespace tarnik::db {

boost::asio::awaitable<DbResult<std::vector<ServerGroup>>>
load_server_groups(const DatabaseService& db) {
    co_return co_await db.read([](Connection& c) -> DbResult<std::vector<ServerGroup>> {
        std::vector<ServerGroup> out;
        auto s = c.prepare("SELECT id, name, fix_mods_override, auto_launch_after_fix, "
                           "auto_launch_override FROM server_group ORDER BY name");
        while (s.step()) {
            ServerGroup g;
            g.id = s.i64(0);
            g.name = s.text(1);
            g.fix_mods_override = s.opt_i64(2);
            g.auto_launch_after_fix = s.i64(3) != 0;
            // NULL stays absent, which differs from a stored 0: NULL means the group makes no
            // choice, 0 is a choice of false and 1 of true.
            if (auto o = s.opt_i64(4))
                g.auto_launch_override = *o != 0;
            out.push_back(std::move(g));
        }
        return out;
    });
}

boost::asio::awaitable<DbResult<std::int64_t>> create_server_group(const DatabaseService& db,
                                                                   std::string name) {
    std::string trimmed(trim_white_space(name));
    if (trimmed.empty())
        co_return err(DbError::refused("a group needs a name"));
    auto body = [name = std::move(trimmed)](Connection& c) -> DbResult<std::int64_t> {
        // Asked first so that a taken name gives a readable refusal rather than a constraint
        // failure from the INSERT.
        if (c.query_optional<std::int64_t>("SELECT id FROM server_group WHERE name = ?1", name))
            return err(DbError::refused(fmt::format("a group called {} already exists", name)));
        c.execute("INSERT INTO server_group (name, created_at) VALUES (?1, ?2)", name,
                  now_unix_ms());
        return c.last_insert_rowid();
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>>
rename_server_group(const DatabaseService& db, std::int64_t group_id, std::string name) {
    // Stores the name exactly as given. Trimming and the test for an empty name are up to the
    // caller, as run_group_action does them.
    auto body = [group_id, name = std::move(name)](Connection& c) -> DbResult<void> {
        c.execute("UPDATE server_group SET name = ?2 WHERE id = ?1", group_id, name);
        return Unit{};
    };
    co_return co_await db.write(std::move(body));
}

boost::asio::awaitable<DbResult<void>> delete_server_group(const DatabaseService& db,
                                                           std::int64_t group_id) {
    co_return co_await db.write([group_id](Connection& c) -> DbResult<void> {
        c.execute("DELETE FROM server_group WHERE id = ?1", group_id);
        return Unit{};
    });
}

boost::asio::awaitable<DbResult<void>>
set_group_overrides(const DatabaseService& db, std::int64_t group_id,
                    std::optional<std::int64_t> fix_mods_override,
                    std::optional<bool> auto_launch_override) {
    co_return co_await db.write(
        [group_id, fix_mods_override, auto_launch_override](Connection& c) -> DbResult<void> {
            // ?3 feeds two columns: true writes 1 and 1, false writes 0 and 0, and none writes
            // NULL to the override and 0 to the older flag.
            c.execute("UPDATE server_group SET fix_mods_override = ?2, auto_launch_override = ?3, "
                      "auto_launch_after_fix = ifnull(?3, 0) WHERE id = ?1",
                      group_id, fix_mods_override, auto_launch_override);
            return Unit{};
        });
}

void warn_settings_not_saved(const DbResult<void>& result) {
    if (result)
        return;
    log::get("tarnik::settings")
        ->warn("a Settings change couldn't be saved: {}", result.error().display());
}

// The action and hooks are taken by value so that they live in the coroutine across its awaits.
// The database service is only referenced and must outlive the call.
boost::asio::awaitable<void> run_group_action(const DatabaseService& db, std::int64_t group_id,
                                              std::string action, GroupActionHooks hooks) {
    constexpr std::string_view kRename = "rename=";
    // A view into `action`, valid as long as that string is left unchanged.
    std::string_view text(action);
    if (text == "delete") {
        warn_settings_not_saved(co_await delete_server_group(db, group_id));
    } else if (text.starts_with(kRename)) {
        // "rename= Alpha " gives "Alpha". With only spaces after the sign nothing is written, but
        // the hooks below still run.
        std::string name(trim_white_space(text.substr(kRename.size())));
        if (!name.empty())
            warn_settings_not_saved(co_await rename_server_group(db, group_id, std::move(name)));
    }
    // Reached only once the write has finished, so whoever reads the groups again sees its
    // outcome. Each hook is tested first because calling an empty std::function throws.
    if (hooks.notify_list)
        hooks.notify_list();
    if (hooks.refresh_settings)
        co_await hooks.refresh_settings();
}

} // namespace tarnik::db
