// Step 15 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

constexpr std::string_view kStep15 = R"sql(
DROP TABLE track_token;
)sql";

} // namespace

std::string schema_step_15() {
    return std::string(kStep15);
}

} // namespace tarnik::db
