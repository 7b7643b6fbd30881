// Step 10 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kStep10 = R"sql(
INSERT INTO setting_dropped (account_id, key, value)
SELECT account_id, 'Discover Verified chip', '7' FROM discover_view WHERE chip = 7 ORDER BY rowid;
UPDATE discover_view SET chip = 0 WHERE chip = 7;
ALTER TABLE discover_listing DROP COLUMN verified;
ALTER TABLE discover_listing DROP COLUMN published;
)sql";

} // namespace

std::string schema_step_10() {
    return std::string(kStep10);
}

} // namespace tarnik::db
