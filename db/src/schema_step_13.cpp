// Step 13 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kStep13 = R"sql(
ALTER TABLE app_setting ADD COLUMN crash_dismissed_at INTEGER;
)sql";

} // namespace

std::string schema_step_13() {
    return std::string(kStep13);
}

} // namespace tarnik::db
