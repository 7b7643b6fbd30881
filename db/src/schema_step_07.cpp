// Step 7 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// Step 7: the Discover cache. The two list tables are dropped by step 9 and
// made again, the same, by step 12.

constexpr std::string_view kStep7Listings = R"sql(
CREATE TABLE discover_listing (
    id INTEGER PRIMARY KEY,
    address TEXT NOT NULL COLLATE NOCASE CHECK (address <> ''),
    game_port INTEGER NOT NULL CHECK (game_port BETWEEN 1 AND 65535),
    query_port INTEGER CHECK (query_port BETWEEN 1 AND 65535),
    name TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    mode INTEGER CHECK (mode BETWEEN 1 AND 4),
    roleplay INTEGER NOT NULL DEFAULT 0 CHECK (roleplay IN (0, 1)),
    ai INTEGER NOT NULL DEFAULT 0 CHECK (ai IN (0, 1)),
    map TEXT NOT NULL DEFAULT '',
    dlc_flags INTEGER NOT NULL DEFAULT 0 CHECK (dlc_flags >= 0),
    passworded INTEGER NOT NULL DEFAULT 0 CHECK (passworded IN (0, 1)),
    language TEXT NOT NULL DEFAULT '',
    group_name TEXT NOT NULL DEFAULT '',
    group_id INTEGER,
    verified INTEGER NOT NULL DEFAULT 0 CHECK (verified IN (0, 1)),
    published INTEGER NOT NULL DEFAULT 1 CHECK (published IN (0, 1)),
    wipe_at INTEGER,
    reboot_utc_min INTEGER CHECK (reboot_utc_min BETWEEN 0 AND 1439),
    reboot_every_min INTEGER CHECK (reboot_every_min > 0),
    website TEXT NOT NULL DEFAULT '',
    discord TEXT NOT NULL DEFAULT '',
    about TEXT NOT NULL DEFAULT '',
    listed_at INTEGER,
    answered_at INTEGER,
    offline_days INTEGER NOT NULL DEFAULT 0 CHECK (offline_days >= 0),
    added_by INTEGER,
    updated_at INTEGER,
    mine INTEGER NOT NULL DEFAULT 0 CHECK (mine IN (0, 1))
) STRICT;
CREATE INDEX ix_discover_listing_address ON discover_listing (address, game_port);

CREATE TABLE discover_listing_mod (
    listing_id INTEGER NOT NULL REFERENCES discover_listing (id) ON DELETE CASCADE,
    load_order INTEGER NOT NULL,
    workshop_id INTEGER NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (listing_id, load_order)
) STRICT;

CREATE TABLE discover_listing_owner (
    listing_id INTEGER NOT NULL REFERENCES discover_listing (id) ON DELETE CASCADE,
    steam_id INTEGER NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (listing_id, steam_id)
) STRICT;

-- Every address a listing has had, so that a saved server still on an old
-- one is matched to it.
CREATE TABLE discover_address (
    listing_id INTEGER NOT NULL REFERENCES discover_listing (id) ON DELETE CASCADE,
    address TEXT NOT NULL COLLATE NOCASE CHECK (address <> ''),
    game_port INTEGER NOT NULL CHECK (game_port BETWEEN 1 AND 65535),
    query_port INTEGER CHECK (query_port BETWEEN 1 AND 65535),
    PRIMARY KEY (listing_id, address, game_port)
) STRICT;
CREATE INDEX ix_discover_address ON discover_address (address, game_port);
)sql";

// The second INSERT makes sure discover_state has its row 1: if app_setting had no row, the first
// one adds nothing; if it had, OR IGNORE skips the conflict on id. The sync time must be copied
// before its column is dropped, while discovery_data_version is not kept. address_changes needs
// its default because SQLite adds a NOT NULL column only with a non-NULL one. The UPDATE then sets
// every server, and tracking wins: track 1 with suppress 1 gives 'follow', suppress 1 without
// tracking gives 'off', and neither gives 'ask'. Both old columns can go only after that.
constexpr std::string_view kStep7State = R"sql(
CREATE TABLE discover_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    version TEXT,
    fetched_at INTEGER,
    steam_id INTEGER,
    user_name TEXT,
    is_admin INTEGER NOT NULL DEFAULT 0 CHECK (is_admin IN (0, 1)),
    install_id TEXT CHECK (install_id <> '')
) STRICT;
INSERT INTO discover_state (id, fetched_at)
SELECT 1, discovery_last_sync_at FROM app_setting WHERE id = 1;
INSERT OR IGNORE INTO discover_state (id) VALUES (1);
ALTER TABLE app_setting DROP COLUMN discovery_data_version;
ALTER TABLE app_setting DROP COLUMN discovery_last_sync_at;

CREATE TABLE discover_view (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    sort TEXT CHECK (sort IN ('players', 'name', 'ping', 'map', 'wiped', 'reboot', 'newest')),
    descending INTEGER CHECK (descending IN (0, 1)),
    cards INTEGER CHECK (cards IN (0, 1)),
    chip INTEGER CHECK (chip BETWEEN 0 AND 7),
    language TEXT CHECK (language <> ''),
    list_id TEXT CHECK (list_id <> ''),
    group_name TEXT CHECK (group_name <> ''),
    map TEXT CHECK (map <> ''),
    max_ping INTEGER CHECK (max_ping > 0),
    hide_full INTEGER CHECK (hide_full IN (0, 1)),
    hide_passworded INTEGER CHECK (hide_passworded IN (0, 1)),
    hide_down INTEGER CHECK (hide_down IN (0, 1)),
    ai_only INTEGER CHECK (ai_only IN (0, 1)),
    mine_only INTEGER CHECK (mine_only IN (0, 1))
) STRICT;
CREATE UNIQUE INDEX ux_discover_view ON discover_view (ifnull(account_id, 0));

ALTER TABLE server ADD COLUMN address_changes TEXT NOT NULL DEFAULT 'ask'
    CHECK (address_changes IN ('follow', 'ask', 'off'));
ALTER TABLE server ADD COLUMN kept_address TEXT;
UPDATE server SET address_changes = CASE WHEN track_discovery_address = 1 THEN 'follow'
                                         WHEN suppress_address_change = 1 THEN 'off'
                                         ELSE 'ask' END;
ALTER TABLE server DROP COLUMN track_discovery_address;
ALTER TABLE server DROP COLUMN suppress_address_change;
)sql";

} // namespace

// Joins three pieces of SQL into one script. The pieces are appended with nothing between them, so
// each has to end its last statement with a semicolon, or it would run into the CREATE TABLE that
// follows. Within the first piece, discover_listing comes before the mod, owner and address tables
// that refer to it.
std::string schema_step_07() {
    std::string sql(kStep7Listings);
    // This piece is a named constant and not text written out here, so an edit to it also changes
    // what step 7 creates in a new database.
    sql += kDiscoverListTables;
    // This part also changes app_setting and server, tables that earlier steps have already
    // altered: suppress_address_change and the two discovery columns it removes come from step 4,
    // so it can't run before that step.
    sql += kStep7State;
    return sql;
}

} // namespace tarnik::db
