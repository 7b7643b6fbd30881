// Step 5 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// Adds a nullable used_at to mod_backup, so existing backups hold NULL there, and creates tables
// for collections and their items. An item can be in several collections, but once in each, and
// deleting a collection cascades to its item rows.
constexpr std::string_view kStep5 = R"sql(
ALTER TABLE mod_backup ADD COLUMN used_at INTEGER;

CREATE TABLE mod_collection (
    workshop_id INTEGER PRIMARY KEY CHECK (workshop_id > 0),
    title TEXT NOT NULL DEFAULT '',
    added_at INTEGER NOT NULL
) STRICT;

CREATE TABLE mod_collection_item (
    collection_id INTEGER NOT NULL REFERENCES mod_collection (workshop_id) ON DELETE CASCADE,
    workshop_id INTEGER NOT NULL CHECK (workshop_id > 0),
    PRIMARY KEY (collection_id, workshop_id)
) STRICT;
)sql";

} // namespace

std::string schema_step_05() {
    return std::string(kStep5);
}

} // namespace tarnik::db
