// Step 16 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// With foreign keys enforced, deletes run down a chain: a mod_hash row takes its mod_pbo rows with
// it, and those take their mod_pbo_key rows. NOCASE ignores the case of ASCII letters, so "Abc"
// and "abc" can't both be stored as keys of one server.
constexpr std::string_view kStep16 = R"sql(
CREATE TABLE server_key (
    server_id INTEGER NOT NULL REFERENCES server (id) ON DELETE CASCADE,
    key_name TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (server_id, key_name)
) STRICT;

ALTER TABLE mod_hash ADD COLUMN keys_read INTEGER NOT NULL DEFAULT 0 CHECK (keys_read IN (0, 1));

CREATE TABLE mod_pbo (
    workshop_id INTEGER NOT NULL REFERENCES mod_hash (workshop_id) ON DELETE CASCADE,
    pbo TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (workshop_id, pbo)
) STRICT;

CREATE TABLE mod_pbo_key (
    workshop_id INTEGER NOT NULL,
    pbo TEXT NOT NULL COLLATE NOCASE,
    key_name TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (workshop_id, pbo, key_name),
    FOREIGN KEY (workshop_id, pbo) REFERENCES mod_pbo (workshop_id, pbo) ON DELETE CASCADE
) STRICT;
)sql";

} // namespace

std::string schema_step_16() {
    return std::string(kStep16);
}

} // namespace tarnik::db
