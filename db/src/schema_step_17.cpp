// Step 17 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kStep17 = R"sql(
ALTER TABLE app_setting ADD COLUMN funding_notice_shown INTEGER
    CHECK (funding_notice_shown IN (0, 1));
)sql";

} // namespace

std::string schema_step_17() {
    return std::string(kStep17);
}

} // namespace tarnik::db
