// Step 23 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// Step 23: when the takeover's passwords were put into the desktop keyring.
// The takeover commits before it talks to the keyring; a start that ends in
// between leaves this empty, and the next start stores what is still owed
// (and Tarnik 3's files stay until then). Takeovers recorded before this
// step had finished theirs.

constexpr std::string_view kStep23 = R"sql(
ALTER TABLE takeover ADD COLUMN keyring_done_at INTEGER;
UPDATE takeover SET keyring_done_at = finished_at;
)sql";

} // namespace

std::string schema_step_23() {
    return std::string(kStep23);
}

} // namespace tarnik::db
