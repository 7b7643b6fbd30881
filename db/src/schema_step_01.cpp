// Step 1 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

// Step 1: the first layout.

constexpr std::string_view kStep1 = R"sql(
CREATE TABLE steam_account (
    id INTEGER PRIMARY KEY,
    steam_id INTEGER NOT NULL UNIQUE,
    display_name TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 0 CHECK (is_active IN (0, 1)),
    default_name TEXT,
    profile_path TEXT,
    use_enhanced_profiles INTEGER NOT NULL DEFAULT 1 CHECK (use_enhanced_profiles IN (0, 1)),
    created_at INTEGER NOT NULL
) STRICT;

CREATE TABLE server_group (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE CHECK (name <> ''),
    fix_mods_override INTEGER CHECK (fix_mods_override IN (0, 1, 2)),
    auto_launch_after_fix INTEGER NOT NULL DEFAULT 0 CHECK (auto_launch_after_fix IN (0, 1)),
    created_at INTEGER NOT NULL
) STRICT;

CREATE TABLE server (
    id INTEGER PRIMARY KEY,
    address TEXT NOT NULL COLLATE NOCASE CHECK (address <> ''),
    game_port INTEGER NOT NULL CHECK (game_port BETWEEN 1 AND 65535),
    query_port INTEGER CHECK (query_port BETWEEN 1 AND 65535),
    name TEXT NOT NULL DEFAULT '',
    name_source TEXT NOT NULL DEFAULT 'server'
        CHECK (name_source IN ('server', 'user', 'discover')),
    group_id INTEGER REFERENCES server_group (id) ON DELETE SET NULL,
    branch INTEGER NOT NULL DEFAULT 0 CHECK (branch IN (0, 1, 2)),
    wipe_at INTEGER,
    track_discovery_address INTEGER NOT NULL DEFAULT 0 CHECK (track_discovery_address IN (0, 1)),
    reboot_last_at INTEGER,
    reboot_interval_minutes INTEGER CHECK (reboot_interval_minutes > 0),
    reboot_base_time_local TEXT,
    reboot_show_countdown INTEGER NOT NULL DEFAULT 0 CHECK (reboot_show_countdown IN (0, 1)),
    fix_mods_override INTEGER CHECK (fix_mods_override IN (0, 1, 2)),
    auto_launch_after_fix INTEGER NOT NULL DEFAULT 0 CHECK (auto_launch_after_fix IN (0, 1)),
    password_state TEXT NOT NULL DEFAULT 'none'
        CHECK (password_state IN ('none', 'stored', 'ask', 'needed')),
    notes TEXT NOT NULL DEFAULT '',
    custom_order INTEGER NOT NULL DEFAULT 0,
    last_played_at INTEGER,
    created_at INTEGER NOT NULL,
    UNIQUE (address, game_port)
) STRICT;
CREATE INDEX ix_server_group ON server (group_id);

CREATE TABLE server_last_known (
    server_id INTEGER PRIMARY KEY REFERENCES server (id) ON DELETE CASCADE,
    map TEXT,
    players INTEGER,
    max_players INTEGER,
    version TEXT,
    keywords TEXT,
    server_time TEXT,
    time_acceleration REAL,
    night_time_acceleration REAL,
    required_dlc_flags INTEGER,
    last_reachable_at INTEGER,
    queried_at INTEGER,
    mods_fetched_at INTEGER
) STRICT;

CREATE TABLE server_mod (
    server_id INTEGER NOT NULL REFERENCES server (id) ON DELETE CASCADE,
    load_order INTEGER NOT NULL,
    workshop_id INTEGER NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    hash INTEGER,
    PRIMARY KEY (server_id, load_order)
) STRICT;
CREATE INDEX ix_server_mod_workshop ON server_mod (workshop_id);

CREATE TABLE play_time (
    account_id INTEGER NOT NULL REFERENCES steam_account (id) ON DELETE CASCADE,
    server_id INTEGER NOT NULL REFERENCES server (id) ON DELETE CASCADE,
    seconds INTEGER NOT NULL DEFAULT 0 CHECK (seconds >= 0),
    PRIMARY KEY (account_id, server_id)
) STRICT;

CREATE TABLE player_name (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE
) STRICT;

CREATE TABLE server_profile_choice (
    account_id INTEGER NOT NULL REFERENCES steam_account (id) ON DELETE CASCADE,
    server_id INTEGER NOT NULL REFERENCES server (id) ON DELETE CASCADE,
    name_override TEXT,
    profile_path TEXT,
    player_name_id INTEGER REFERENCES player_name (id) ON DELETE SET NULL,
    target INTEGER NOT NULL DEFAULT 0 CHECK (target IN (0, 1)),
    PRIMARY KEY (account_id, server_id)
) STRICT;

CREATE TABLE group_profile_choice (
    account_id INTEGER NOT NULL REFERENCES steam_account (id) ON DELETE CASCADE,
    group_id INTEGER NOT NULL REFERENCES server_group (id) ON DELETE CASCADE,
    name_override TEXT,
    profile_path TEXT,
    target INTEGER NOT NULL DEFAULT 0 CHECK (target IN (0, 1)),
    PRIMARY KEY (account_id, group_id)
) STRICT;

CREATE TABLE offline_profile (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    branch INTEGER NOT NULL DEFAULT 0 CHECK (branch IN (0, 1, 2)),
    is_template INTEGER NOT NULL DEFAULT 0 CHECK (is_template IN (0, 1)),
    parent_template_id INTEGER REFERENCES offline_profile (id) ON DELETE SET NULL,
    server_id INTEGER REFERENCES server (id) ON DELETE SET NULL,
    group_id INTEGER REFERENCES server_group (id) ON DELETE SET NULL,
    fix_mods_override INTEGER CHECK (fix_mods_override IN (0, 1, 2)),
    auto_launch_after_fix INTEGER NOT NULL DEFAULT 0 CHECK (auto_launch_after_fix IN (0, 1)),
    extra_args TEXT NOT NULL DEFAULT '',
    profile_path TEXT,
    is_favourite INTEGER NOT NULL DEFAULT 0 CHECK (is_favourite IN (0, 1)),
    last_launched_at INTEGER,
    is_diagnostics INTEGER NOT NULL DEFAULT 0 CHECK (is_diagnostics IN (0, 1)),
    created_at INTEGER NOT NULL
) STRICT;

CREATE TABLE offline_profile_mod (
    profile_id INTEGER NOT NULL REFERENCES offline_profile (id) ON DELETE CASCADE,
    sort_order INTEGER NOT NULL,
    workshop_id INTEGER NOT NULL DEFAULT 0,
    is_base INTEGER NOT NULL DEFAULT 0 CHECK (is_base IN (0, 1)),
    local_path TEXT,
    local_display_name TEXT,
    PRIMARY KEY (profile_id, sort_order)
) STRICT;
-- Local mods all carry Workshop id 0: only Workshop mods are unique in a profile.
CREATE UNIQUE INDEX ux_offline_profile_mod_workshop
    ON offline_profile_mod (profile_id, workshop_id) WHERE workshop_id > 0;

CREATE TABLE setting (
    id INTEGER PRIMARY KEY,
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    key TEXT NOT NULL CHECK (key <> ''),
    value TEXT NOT NULL
) STRICT;
CREATE UNIQUE INDEX ux_setting_account_key ON setting (ifnull(account_id, 0), key);

CREATE TABLE secret (
    kind TEXT NOT NULL CHECK (kind IN ('server_password', 'discover_token')),
    owner TEXT NOT NULL,
    protected BLOB NOT NULL,
    PRIMARY KEY (kind, owner)
) STRICT;

CREATE TABLE mod_backup (
    id INTEGER PRIMARY KEY,
    workshop_id INTEGER NOT NULL,
    mod_hash INTEGER NOT NULL,
    backup_path TEXT NOT NULL,
    original_path TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    is_active INTEGER NOT NULL DEFAULT 0 CHECK (is_active IN (0, 1)),
    size INTEGER NOT NULL DEFAULT 0,
    move_operation INTEGER NOT NULL DEFAULT 1 CHECK (move_operation IN (0, 1)),
    UNIQUE (workshop_id, mod_hash)
) STRICT;

CREATE TABLE translation (
    id INTEGER PRIMARY KEY,
    culture TEXT NOT NULL,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    context TEXT NOT NULL DEFAULT '',
    notes TEXT,
    created_at INTEGER NOT NULL
) STRICT;
CREATE INDEX ix_translation_culture_key ON translation (culture, key);

CREATE TABLE translation_contributor (
    id INTEGER PRIMARY KEY,
    translation_id INTEGER NOT NULL REFERENCES translation (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    email TEXT,
    contribution TEXT,
    contributed_at INTEGER NOT NULL
) STRICT;

CREATE TABLE track_token (
    token TEXT PRIMARY KEY CHECK (token <> '')
) STRICT;

CREATE TABLE takeover (
    id INTEGER PRIMARY KEY,
    source_path TEXT NOT NULL,
    source_user_version INTEGER NOT NULL,
    source_sha256 TEXT NOT NULL,
    source_size INTEGER NOT NULL,
    started_at INTEGER NOT NULL,
    finished_at INTEGER NOT NULL
) STRICT;

CREATE TABLE takeover_count (
    takeover_id INTEGER NOT NULL REFERENCES takeover (id) ON DELETE CASCADE,
    source_table TEXT NOT NULL,
    taken INTEGER NOT NULL,
    dropped INTEGER NOT NULL,
    PRIMARY KEY (takeover_id, source_table)
) STRICT;
)sql";

} // namespace

// Hands out the batch that creates the first tables. apply_schema_steps wraps a step's batch in
// its own BEGIN and COMMIT, so the text must contain neither. The CREATE statements have no IF NOT
// EXISTS: they fail on a file that already has one of these tables. A file at version 1 or later
// skips this step, so a change to this text reaches new files only; existing ones need a further
// step with a higher number.
std::string schema_step_01() {
    // Some rules in the text are easy to miss. Deleting a server removes its mods, play time and
    // profile choices, but an offline profile stays with a null server_id; SQLite does this only
    // while foreign keys are switched on for the connection. `secret` has no foreign key, so its
    // rows need their own delete. Addresses compare without ASCII case, so "Example" and "example"
    // on one port clash. SQLite counts nulls as distinct in a unique index, hence ifnull in
    // ux_setting_account_key: without it a setting of no account could be stored twice. A CHECK
    // passes on null, so query_port may be absent.
    return std::string(kStep1);
}

} // namespace tarnik::db
