// Step 3 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kStep3 = R"sql(
ALTER TABLE server ADD COLUMN mode INTEGER CHECK (mode BETWEEN 1 AND 5);
ALTER TABLE server ADD COLUMN extra_args TEXT NOT NULL DEFAULT '';
ALTER TABLE server ADD COLUMN auto_launch_override INTEGER CHECK (auto_launch_override IN (0, 1));
UPDATE server SET auto_launch_override = auto_launch_after_fix WHERE fix_mods_override IS NOT NULL;
)sql";

} // namespace

std::string schema_step_03() {
    return std::string(kStep3);
}

} // namespace tarnik::db
