// Step 19 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// The check's result tables are the only ones that are not STRICT.
constexpr std::string_view kStep19 = R"sql(
ALTER TABLE app_setting ADD COLUMN mod_check_installed INTEGER;
CREATE TABLE mod_check_found (
    workshop_id INTEGER PRIMARY KEY,
    name TEXT NOT NULL
);
CREATE TABLE mod_check_unreadable (
    library TEXT PRIMARY KEY
);
UPDATE app_setting SET mod_check_at = NULL;
)sql";

} // namespace

std::string schema_step_19() {
    return std::string(kStep19);
}

} // namespace tarnik::db
