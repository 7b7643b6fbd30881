// Step 12 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// SQLite adds a NOT NULL column only with a default that isn't NULL, hence is_admin's 0; the other
// columns are NULL in rows that exist already.
constexpr std::string_view kStep12Columns = R"sql(
ALTER TABLE discover_state ADD COLUMN steam_id INTEGER;
ALTER TABLE discover_state ADD COLUMN user_name TEXT;
ALTER TABLE discover_state ADD COLUMN is_admin INTEGER NOT NULL DEFAULT 0
    CHECK (is_admin IN (0, 1));
ALTER TABLE discover_view ADD COLUMN list_id TEXT CHECK (list_id <> '');
ALTER TABLE discover_view ADD COLUMN mine_only INTEGER CHECK (mine_only IN (0, 1));
)sql";

} // namespace

std::string schema_step_12() {
    std::string sql(kDiscoverListTables);
    sql += kStep12Columns;
    return sql;
}

} // namespace tarnik::db
