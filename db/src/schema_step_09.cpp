// Step 9 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// Step 9: the Discover sign-in goes, and what it kept is recorded.

constexpr std::string_view kStep9 = R"sql(
INSERT INTO setting_dropped (account_id, key, value)
SELECT NULL, 'Discover sign-in token', owner FROM secret
WHERE kind = 'discover_token' ORDER BY rowid;
INSERT INTO setting_dropped (account_id, key, value)
SELECT NULL, 'Discover signed-in account', CAST(steam_id AS TEXT) FROM discover_state
WHERE steam_id IS NOT NULL ORDER BY id;
INSERT INTO setting_dropped (account_id, key, value)
SELECT NULL, 'Discover list', CASE WHEN name = '' THEN id ELSE name END FROM discover_list
ORDER BY rowid;
INSERT INTO setting_dropped (account_id, key, value)
SELECT account_id, 'Discover list filter', list_id FROM discover_view
WHERE list_id IS NOT NULL ORDER BY rowid;
INSERT INTO setting_dropped (account_id, key, value)
SELECT account_id, 'Discover listings I can edit', '1' FROM discover_view
WHERE mine_only = 1 ORDER BY rowid;

DELETE FROM secret WHERE kind = 'discover_token';
DROP TABLE discover_list_item;
DROP TABLE discover_list;
ALTER TABLE discover_state DROP COLUMN steam_id;
ALTER TABLE discover_state DROP COLUMN user_name;
ALTER TABLE discover_state DROP COLUMN is_admin;
ALTER TABLE discover_view DROP COLUMN list_id;
ALTER TABLE discover_view DROP COLUMN mine_only;
)sql";

} // namespace

// The order of the batch matters: every INSERT into setting_dropped reads rows or a column that
// later statements remove, so the records must come first. Of a token only its owner is recorded,
// and a list with an empty name is recorded by its id. discover_list_item goes before
// discover_list because its list_id refers to that table.
std::string schema_step_09() {
    return std::string(kStep9);
}

} // namespace tarnik::db
