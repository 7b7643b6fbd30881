// Step 2 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// Keeps the SQL for three STRICT tables as one script and returns it as text; nothing here runs
// it. workshop_id is the primary key in all three, so a second row for the same item conflicts
// instead of adding up.
constexpr std::string_view kStep2 = R"sql(
CREATE TABLE workshop_item (
    workshop_id INTEGER PRIMARY KEY,
    found INTEGER NOT NULL CHECK (found IN (0, 1)),
    title TEXT NOT NULL DEFAULT '',
    time_updated INTEGER,
    file_size INTEGER,
    fetched_at INTEGER NOT NULL
) STRICT;

CREATE TABLE mod_hash (
    workshop_id INTEGER PRIMARY KEY,
    installed_version INTEGER,
    size INTEGER,
    hash INTEGER,
    computed_at INTEGER NOT NULL
) STRICT;

CREATE TABLE mod_last_used (
    workshop_id INTEGER PRIMARY KEY,
    used_at INTEGER NOT NULL
) STRICT;
)sql";

} // namespace

std::string schema_step_02() {
    return std::string(kStep2);
}

} // namespace tarnik::db
