// Step 26 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

// Step 26: a saved server's mods are kept in their key's own B-tree
// (WITHOUT ROWID), as a listing's are since step 25, and lose the index by
// Workshop id that nothing reads (every list is read by its server, and the
// Mods service finds a mod's servers in the lists it holds): each mod was a
// row and an entry in two indexes, so that taking over 5,000 servers with
// 10 mods each made 150,000 B-tree inserts where 50,000 keep the same rows.
// The columns, key and reference are as before.
std::string schema_step_26() {
    return R"sql(
CREATE TABLE server_mod_next (
    server_id INTEGER NOT NULL REFERENCES server (id) ON DELETE CASCADE,
    load_order INTEGER NOT NULL,
    workshop_id INTEGER NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    hash INTEGER,
    PRIMARY KEY (server_id, load_order)
) STRICT, WITHOUT ROWID;
INSERT INTO server_mod_next (server_id, load_order, workshop_id, name, hash)
SELECT server_id, load_order, workshop_id, name, hash FROM server_mod;
DROP TABLE server_mod;
ALTER TABLE server_mod_next RENAME TO server_mod;
)sql";
}

} // namespace tarnik::db
