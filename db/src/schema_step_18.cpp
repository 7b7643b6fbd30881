// Step 18 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kStep18 = R"sql(
ALTER TABLE app_setting ADD COLUMN mod_check_at INTEGER;
)sql";

} // namespace

std::string schema_step_18() {
    return std::string(kStep18);
}

} // namespace tarnik::db
