// Step 24 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

// Step 24: the file is rebuilt once (the step compacts), so that what a
// SQLite that doesn't zero what it deletes left in its pages goes: the
// writer zeroes from now on, and a setup export carries the file's pages
// as they are. The layout doesn't
// change; the batch only records the version.
std::string schema_step_24() {
    return "SELECT 1;";
}

} // namespace tarnik::db
