// Step 20 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kStep20 = R"sql(
ALTER TABLE server ADD COLUMN wipe_own INTEGER NOT NULL DEFAULT 0 CHECK (wipe_own IN (0, 1));
ALTER TABLE server ADD COLUMN reboot_own INTEGER NOT NULL DEFAULT 0 CHECK (reboot_own IN (0, 1));
)sql";

} // namespace

std::string schema_step_20() {
    return std::string(kStep20);
}

} // namespace tarnik::db
