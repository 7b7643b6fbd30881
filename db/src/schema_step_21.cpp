// Step 21 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// Step 21: the store's own id, which keys its secrets in the desktop keyring
// apart from those of every other data folder. It never travels in a setup
// backup.

constexpr std::string_view kStep21 = R"sql(
CREATE TABLE store_identity (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    store_id TEXT NOT NULL CHECK (length(store_id) = 32)
) STRICT;
INSERT INTO store_identity (id, store_id) VALUES (1, lower(hex(randomblob(16))));
)sql";

} // namespace

std::string schema_step_21() {
    return std::string(kStep21);
}

} // namespace tarnik::db
