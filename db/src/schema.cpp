#include "db/src/schema.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>

namespace tarnik::db {

DbResult<std::int64_t> check_schema_version(Connection& conn,
                                            const std::vector<SchemaStep>& steps) {
    // The last entry counts as the highest, so the list must be sorted by number. With an empty
    // list only version 0 is accepted.
    const std::int64_t supported = steps.empty() ? 0 : steps.back().number;
    std::int64_t current = 0;
    try {
        current = conn.query_one<std::int64_t>("PRAGMA user_version");
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
    if (current > supported)
        return err(DbError::schema_too_new(current, supported));
    return current;
}

DbResult<std::pair<std::int64_t, std::int64_t>>
apply_schema_steps(Connection& conn, const std::vector<SchemaStep>& steps,
                   const std::function<bool()>& go_on) {
    auto checked = check_schema_version(conn, steps);
    if (!checked)
        return err(std::move(checked).error());
    const std::int64_t current = *checked;

    auto log = log::get("tarnik_db::schema");
    std::int64_t reached = current;
    for (const auto& step : steps) {
        if (step.number <= current)
            continue;
        // Asked only before a pending step, while no transaction is open, so stopping here needs
        // no rollback.
        if (go_on && !go_on())
            return err(DbError::service_stopped());
        // Numbers must follow without a gap: after version 3 a step 5 is refused, though the steps
        // up to 3 stay applied.
        if (step.number != reached + 1)
            return err(DbError::refused(fmt::format("schema step {} ({}) doesn't follow version {}",
                                                    step.number, step.name, reached)));
        try {
            // VACUUM can't run in a transaction; should the step fail after
            // it, the next open rebuilds the file again, which changes
            // nothing. A file these steps have just made has nothing to lose.
            if (step.compacts && current > 0)
                conn.exec("VACUUM");
            conn.exec("BEGIN");
            conn.exec(step.sql);
            // user_version is part of the transaction, so the new layout and its number become
            // visible together. Set after the commit, a crash between the two would make the next
            // open run the step again.
            conn.exec(fmt::format("PRAGMA user_version = {}", step.number));
            conn.exec("COMMIT");
        } catch (DbException& e) {
            // Some SQLite errors already end the transaction, and a failed VACUUM comes before
            // BEGIN; only an open one is rolled back. The rollback's own result is dropped so that
            // the first error is reported.
            if (!conn.autocommit())
                (void)conn.try_exec("ROLLBACK");
            return err(std::move(e.error));
        }
        log->info("database schema step applied version={} step={}", step.number, step.name);
        reached = step.number;
    }
    // Both numbers are equal when no step was pending.
    return std::pair{current, reached};
}

} // namespace tarnik::db
