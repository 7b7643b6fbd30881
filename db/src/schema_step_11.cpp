// Step 11 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kStep11 = R"sql(
ALTER TABLE appearance_setting ADD COLUMN nav_labels INTEGER CHECK (nav_labels IN (0, 1));
)sql";

} // namespace

std::string schema_step_11() {
    return std::string(kStep11);
}

} // namespace tarnik::db
