/*
 * Copies the rows of `setting_dropped` into memory, logs each with a closing total, then empties
 * the table, so a later call finds nothing to report and gives 0. A DbException thrown on the way
 * comes back as the error value.
 */
#include "db/src/dropped_settings.hpp"
#include "rt/src/log.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

DbResult<std::uint64_t> report_dropped_settings(Connection& conn) {
    try {
        // Selecting from a table that doesn't exist is an error in SQLite, so the schema is asked
        // first and a missing table counts as nothing dropped.
        auto tables = conn.query_one<std::int64_t>(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'setting_dropped'");
        if (tables == 0)
            return std::uint64_t{0};
        struct Row {
            std::optional<std::int64_t> account;
            std::string key, value;
        };
        std::vector<Row> rows;
        auto s = conn.prepare("SELECT account_id, key, value FROM setting_dropped ORDER BY rowid");
        while (s.step())
            rows.push_back({s.opt_i64(0), s.text(1), s.text(2)});
        if (rows.empty())
            return std::uint64_t{0};
        auto log = log::get("tarnik_db::service");
        for (const auto& r : rows) {
            if (r.account)
                log->warn("a setting couldn't be carried into the typed settings and was dropped "
                          "account={} key={} value={}",
                          *r.account, r.key, r.value);
            else
                log->warn("a setting couldn't be carried into the typed settings and was dropped "
                          "key={} value={}",
                          r.key, r.value);
        }
        log->warn("typed settings: setting rows dropped by schema step 4 dropped={}", rows.size());
        // Deleting comes after the logging, so a failure before this point keeps the rows for the
        // next call.
        conn.exec("DELETE FROM setting_dropped");
        return static_cast<std::uint64_t>(rows.size());
    } catch (DbException& e) {
        return err(std::move(e.error));
    }
}

} // namespace tarnik::db
