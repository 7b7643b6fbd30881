// Step 25 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

// Step 25: a listing's mods are kept in their key's own B-tree (WITHOUT
// ROWID), and the addresses lose the index by address that nothing reads
// (the cache reads them whole, in the order they came): each mod was a row
// and an entry of its key's index, each address a row and two index
// entries, so that a sync of 5,000 listings with 10 mods each made some
// 125,000 B-tree inserts where 70,000 keep the same rows. The columns,
// keys, checks and references are as before.
std::string schema_step_25() {
    return R"sql(
CREATE TABLE discover_listing_mod_next (
    listing_id INTEGER NOT NULL REFERENCES discover_listing (id) ON DELETE CASCADE,
    load_order INTEGER NOT NULL,
    workshop_id INTEGER NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (listing_id, load_order)
) STRICT, WITHOUT ROWID;
INSERT INTO discover_listing_mod_next (listing_id, load_order, workshop_id, name)
SELECT listing_id, load_order, workshop_id, name FROM discover_listing_mod;
DROP TABLE discover_listing_mod;
ALTER TABLE discover_listing_mod_next RENAME TO discover_listing_mod;

DROP INDEX ix_discover_address;
)sql";
}

} // namespace tarnik::db
