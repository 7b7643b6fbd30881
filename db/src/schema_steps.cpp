// The steps that build and upgrade client.db. A table is created in
// the form it had at that step; later steps append, drop and rebuild columns
// and move the data with them, so a file written by any earlier build ends
// with the same layout as a new one.

#include "db/src/schema.hpp"

#include <fmt/format.h>

#include <set>
#include <string_view>

namespace tarnik::db {

namespace {

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
// Step 2.

constexpr std::string_view kStep2 = R"sql(
CREATE TABLE workshop_item (
    workshop_id INTEGER PRIMARY KEY,
    found INTEGER NOT NULL CHECK (found IN (0, 1)),
    title TEXT NOT NULL DEFAULT '',
    time_updated INTEGER,
    file_size INTEGER,
    fetched_at INTEGER NOT NULL
) STRICT;

CREATE TABLE mod_hash (
    workshop_id INTEGER PRIMARY KEY,
    installed_version INTEGER,
    size INTEGER,
    hash INTEGER,
    computed_at INTEGER NOT NULL
) STRICT;

CREATE TABLE mod_last_used (
    workshop_id INTEGER PRIMARY KEY,
    used_at INTEGER NOT NULL
) STRICT;
)sql";

// ---------------------------------------------------------------------------
// Step 3.

constexpr std::string_view kStep3 = R"sql(
ALTER TABLE server ADD COLUMN mode INTEGER CHECK (mode BETWEEN 1 AND 5);
ALTER TABLE server ADD COLUMN extra_args TEXT NOT NULL DEFAULT '';
ALTER TABLE server ADD COLUMN auto_launch_override INTEGER CHECK (auto_launch_override IN (0, 1));
UPDATE server SET auto_launch_override = auto_launch_after_fix WHERE fix_mods_override IS NOT NULL;
)sql";

// ---------------------------------------------------------------------------
// Step 4: the typed settings tables, and the move of the key/value settings
// into them.

constexpr std::string_view kStep4Tables = R"sql(
CREATE TABLE launch_setting (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    no_splash INTEGER CHECK (no_splash IN (0, 1)),
    no_pause INTEGER CHECK (no_pause IN (0, 1)),
    no_pause_mode INTEGER CHECK (no_pause_mode IN (0, 1)),
    no_benchmark INTEGER CHECK (no_benchmark IN (0, 1)),
    script_debug INTEGER CHECK (script_debug IN (0, 1)),
    force_window INTEGER CHECK (force_window IN (0, 1)),
    workshop_folder TEXT CHECK (workshop_folder IN ('all_mods', 'per_server')),
    resolution_width INTEGER CHECK (resolution_width BETWEEN 320 AND 16384),
    resolution_height INTEGER CHECK (resolution_height BETWEEN 200 AND 16384),
    trouble TEXT CHECK (trouble IN ('crashed', 'did_not_start'))
) STRICT;

CREATE TABLE mod_fix_setting (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    behaviour INTEGER CHECK (behaviour IN (0, 1, 2)),
    auto_launch INTEGER CHECK (auto_launch IN (0, 1))
) STRICT;
CREATE UNIQUE INDEX ux_mod_fix_setting ON mod_fix_setting (ifnull(account_id, 0));

CREATE TABLE mouse_setting (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    double_click TEXT
        CHECK (double_click IN ('launch', 'refresh', 'update_mods', 'edit', 'nothing')),
    middle_click TEXT
        CHECK (middle_click IN ('launch', 'refresh', 'update_mods', 'edit', 'nothing'))
) STRICT;
CREATE UNIQUE INDEX ux_mouse_setting ON mouse_setting (ifnull(account_id, 0));

CREATE TABLE mod_backup_setting (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    enabled INTEGER CHECK (enabled IN (0, 1)),
    directory TEXT CHECK (directory <> ''),
    auto_clean INTEGER CHECK (auto_clean IN (0, 1)),
    clean_days INTEGER CHECK (clean_days >= 0),
    clean_hours INTEGER CHECK (clean_hours >= 0)
) STRICT;
CREATE UNIQUE INDEX ux_mod_backup_setting ON mod_backup_setting (ifnull(account_id, 0));

CREATE TABLE player_setting (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    player_name TEXT CHECK (player_name <> '')
) STRICT;
CREATE UNIQUE INDEX ux_player_setting ON player_setting (ifnull(account_id, 0));

CREATE TABLE appearance_setting (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    theme TEXT CHECK (theme <> ''),
    theme_custom INTEGER CHECK (theme_custom IN (0, 1)),
    theme_custom_name TEXT CHECK (theme_custom_name <> ''),
    accent TEXT CHECK (accent <> ''),
    language TEXT CHECK (language GLOB '[a-z][a-z]*'),
    use_system_language INTEGER CHECK (use_system_language IN (0, 1)),
    locale TEXT CHECK (locale GLOB '[a-z][a-z]*'),
    use_system_locale INTEGER CHECK (use_system_locale IN (0, 1)),
    clock_24h INTEGER CHECK (clock_24h IN (0, 1))
) STRICT;

CREATE TABLE app_setting (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    refresh_interval_s INTEGER CHECK (refresh_interval_s BETWEEN 30 AND 86400),
    mod_check_interval_min INTEGER CHECK (mod_check_interval_min BETWEEN 1 AND 1440),
    refresh_concurrency INTEGER CHECK (refresh_concurrency BETWEEN 1 AND 256),
    check_for_updates INTEGER CHECK (check_for_updates IN (0, 1)),
    log_level TEXT
        CHECK (log_level IN ('Verbose', 'Debug', 'Information', 'Warning', 'Error', 'Critical')),
    log_level_user_set INTEGER CHECK (log_level_user_set IN (0, 1)),
    register_tnk_file INTEGER CHECK (register_tnk_file IN (0, 1)),
    register_tnk_protocol INTEGER CHECK (register_tnk_protocol IN (0, 1)),
    first_setup_done INTEGER CHECK (first_setup_done IN (0, 1)),
    tour_done INTEGER CHECK (tour_done IN (0, 1)),
    seen_query_port_field INTEGER CHECK (seen_query_port_field IN (0, 1)),
    profiles_migrated INTEGER CHECK (profiles_migrated IN (0, 1)),
    export_directory TEXT CHECK (export_directory <> ''),
    discovery_data_version INTEGER CHECK (discovery_data_version >= 0),
    discovery_last_sync_at INTEGER,
    overlay_session_server INTEGER REFERENCES server (id) ON DELETE SET NULL
) STRICT;

CREATE TABLE discord_setting (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    enabled INTEGER CHECK (enabled IN (0, 1)),
    show_server INTEGER CHECK (show_server IN (0, 1)),
    show_playing INTEGER CHECK (show_playing IN (0, 1))
) STRICT;

CREATE TABLE path_setting (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    steam TEXT CHECK (steam <> ''),
    dayz TEXT CHECK (dayz <> ''),
    profiles TEXT CHECK (profiles <> ''),
    enhanced_profiles TEXT CHECK (enhanced_profiles <> '')
) STRICT;

CREATE TABLE overlay_setting (
    server_id INTEGER REFERENCES server (id) ON DELETE CASCADE,
    group_id INTEGER REFERENCES server_group (id) ON DELETE CASCADE,
    profile_id INTEGER REFERENCES offline_profile (id) ON DELETE CASCADE,
    enabled INTEGER CHECK (enabled IN (0, 1)),
    template TEXT,
    font_size REAL CHECK (font_size BETWEEN 6 AND 96),
    text_colour TEXT CHECK (text_colour GLOB '#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]*'),
    text_opacity REAL CHECK (text_opacity BETWEEN 0 AND 1),
    bg_colour TEXT CHECK (bg_colour GLOB '#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]*'),
    bg_opacity REAL CHECK (bg_opacity BETWEEN 0 AND 1),
    position TEXT CHECK (position IN ('top_left', 'top_centre', 'top_right',
                                      'bottom_left', 'bottom_centre', 'bottom_right')),
    offset_x INTEGER,
    offset_y INTEGER,
    warn_colour INTEGER CHECK (warn_colour IN (0, 1)),
    warn_colour_hex TEXT CHECK (warn_colour_hex GLOB '#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]*'),
    warn_sound INTEGER CHECK (warn_sound IN (0, 1)),
    warn_minutes INTEGER CHECK (warn_minutes BETWEEN 1 AND 240),
    CHECK ((server_id IS NOT NULL) + (group_id IS NOT NULL) + (profile_id IS NOT NULL) <= 1)
) STRICT;
CREATE UNIQUE INDEX ux_overlay_setting
    ON overlay_setting (ifnull(server_id, 0), ifnull(group_id, 0), ifnull(profile_id, 0));

CREATE TABLE servers_view (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    sort TEXT CHECK (sort IN ('custom', 'name', 'players', 'ping', 'last-played',
                              'hours-played', 'map', 'next-reboot')),
    descending INTEGER CHECK (descending IN (0, 1)),
    cards INTEGER CHECK (cards IN (0, 1)),
    chip_pve INTEGER CHECK (chip_pve IN (0, 1)),
    chip_pvp INTEGER CHECK (chip_pvp IN (0, 1)),
    chip_zones INTEGER CHECK (chip_zones IN (0, 1)),
    chip_weekend INTEGER CHECK (chip_weekend IN (0, 1)),
    chip_roleplay INTEGER CHECK (chip_roleplay IN (0, 1)),
    chip_wipe INTEGER CHECK (chip_wipe IN (0, 1)),
    hide_full INTEGER CHECK (hide_full IN (0, 1)),
    hide_passworded INTEGER CHECK (hide_passworded IN (0, 1)),
    map TEXT CHECK (map <> ''),
    perspective TEXT CHECK (perspective IN ('any', 'first', 'third')),
    max_ping INTEGER CHECK (max_ping > 0),
    group_id INTEGER REFERENCES server_group (id) ON DELETE SET NULL,
    selected_server INTEGER REFERENCES server (id) ON DELETE SET NULL
) STRICT;
CREATE UNIQUE INDEX ux_servers_view ON servers_view (ifnull(account_id, 0));

CREATE TABLE mods_view (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    sort TEXT CHECK (sort IN ('name', 'status', 'size', 'installed', 'servers', 'lastused')),
    descending INTEGER CHECK (descending IN (0, 1)),
    chip INTEGER CHECK (chip BETWEEN 0 AND 6)
) STRICT;
CREATE UNIQUE INDEX ux_mods_view ON mods_view (ifnull(account_id, 0));

CREATE TABLE unsubscribed_mod (
    workshop_id INTEGER PRIMARY KEY CHECK (workshop_id > 0)
) STRICT;

ALTER TABLE server ADD COLUMN suppress_address_change INTEGER NOT NULL DEFAULT 0
    CHECK (suppress_address_change IN (0, 1));

CREATE TABLE setting_dropped (
    account_id INTEGER,
    key TEXT NOT NULL,
    value TEXT NOT NULL
) STRICT;

-- v is the value without its surrounding spaces; b its truth value, or NULL
-- when it is no truth value.
CREATE TEMP VIEW setting_v AS
SELECT id, account_id, key, trim(value) AS v,
       CASE lower(trim(value)) WHEN 'true' THEN 1 WHEN '1' THEN 1
                               WHEN 'false' THEN 0 WHEN '0' THEN 0 END AS b
FROM main.setting;
)sql";

constexpr std::string_view kStep4End = R"sql(
DROP VIEW setting_v;
DROP TABLE setting;
)sql";

// One key of the old key/value settings and where step 4 carries it.
// `convert` and `accept` are SQL over the setting's v and b; a row whose
// `accept` is false writes NULL (unless `written_anyway`) and is recorded
// in setting_dropped.
struct SettingMove {
    std::string_view key;
    std::string_view table;
    std::string_view column;
    std::string_view convert;
    std::string_view accept;
    bool written_anyway = false;
};

constexpr std::string_view kFlag = "b";
constexpr std::string_view kIsFlag = "b IS NOT NULL";
constexpr std::string_view kClickConvert =
    "CASE lower(v) WHEN 'launch' THEN 'launch' WHEN 'refresh' THEN 'refresh' "
    "WHEN 'edit' THEN 'edit' WHEN 'updatemods' THEN 'update_mods' "
    "WHEN 'none' THEN 'nothing' WHEN 'nothing' THEN 'nothing' END";
constexpr std::string_view kIsClick =
    "lower(v) IN ('launch', 'refresh', 'edit', 'updatemods', 'none', 'nothing')";
constexpr std::string_view kPathConvert = "nullif(v, '')";
constexpr std::string_view kIsPath = "v <> ''";

const SettingMove kSettingMoves[] = {
    {"Launcher.NoSplash", "launch_setting", "no_splash", kFlag, kIsFlag},
    {"Launcher.NoPauseEnabled", "launch_setting", "no_pause", kFlag, kIsFlag},
    {"Launcher.NoPauseMode", "launch_setting", "no_pause_mode", "CAST(v AS INTEGER)",
     "v IN ('0', '1')"},
    {"Launcher.NoBenchmark", "launch_setting", "no_benchmark", kFlag, kIsFlag},
    {"Launcher.ScriptDebug", "launch_setting", "script_debug", kFlag, kIsFlag},
    {"Launcher.ForceWindowMode", "launch_setting", "force_window", kFlag, kIsFlag},
    {"Launch.Trouble", "launch_setting", "trouble",
     "CASE v WHEN 'crashed' THEN 'crashed' WHEN 'didnotstart' THEN 'did_not_start' END",
     "v IN ('crashed', 'didnotstart')"},
    {"ModFix.DefaultBehavior", "mod_fix_setting", "behaviour", "CAST(v AS INTEGER)",
     "v IN ('0', '1', '2')"},
    {"ModFix.AutoLaunchDefault", "mod_fix_setting", "auto_launch", kFlag, kIsFlag},
    {"ServerList.DoubleLeftClickAction", "mouse_setting", "double_click", kClickConvert, kIsClick},
    {"ServerList.SingleMiddleClickAction", "mouse_setting", "middle_click", kClickConvert,
     kIsClick},
    {"SteamPath", "path_setting", "steam", kPathConvert, kIsPath},
    {"DayZPath", "path_setting", "dayz", kPathConvert, kIsPath},
    {"DefaultProfilePath", "path_setting", "profiles", kPathConvert, kIsPath},
    {"EnhancedProfilePath", "path_setting", "enhanced_profiles", kPathConvert, kIsPath},
    {"RefreshIntervalSeconds", "app_setting", "refresh_interval_s", "CAST(v AS INTEGER)",
     "v GLOB '[0-9]*' AND CAST(v AS INTEGER) BETWEEN 30 AND 86400"},
    {"Servers.Sort", "servers_view", "sort", "v",
     "v IN ('custom', 'name', 'players', 'ping', 'last-played', 'hours-played', 'map', "
     "'next-reboot')"},
    {"Servers.SortDescending", "servers_view", "descending", kFlag, kIsFlag},
    {"Servers.View", "servers_view", "cards", "CASE WHEN v = 'cards' THEN 1 ELSE 0 END",
     "v IN ('cards', 'list')", true},
    {"Servers.Chip.PvE", "servers_view", "chip_pve", kFlag, kIsFlag},
    {"Servers.Chip.PvP", "servers_view", "chip_pvp", kFlag, kIsFlag},
    {"Servers.Chip.PvPZones", "servers_view", "chip_zones", kFlag, kIsFlag},
    {"Servers.Chip.WeekendPvP", "servers_view", "chip_weekend", kFlag, kIsFlag},
    {"Servers.Chip.Roleplay", "servers_view", "chip_roleplay", kFlag, kIsFlag},
    {"Servers.Chip.Wipe", "servers_view", "chip_wipe", kFlag, kIsFlag},
    {"Servers.Filter.HideFull", "servers_view", "hide_full", kFlag, kIsFlag},
    {"Servers.Filter.HidePassworded", "servers_view", "hide_passworded", kFlag, kIsFlag},
    {"Servers.Filter.Map", "servers_view", "map", "nullif(v, '')", "1"},
    {"Servers.Filter.Perspective", "servers_view", "perspective", "v",
     "v IN ('any', 'first', 'third')"},
    {"Servers.Filter.MaxPing", "servers_view", "max_ping",
     "CASE WHEN v GLOB '[1-9]*' THEN CAST(v AS INTEGER) END", "v = '' OR v GLOB '[1-9]*'"},
    {"Servers.Filter.Group", "servers_view", "group_id",
     "(SELECT g.id FROM server_group g WHERE v GLOB '[0-9]*' AND g.id = CAST(v AS INTEGER))",
     "v = '' OR EXISTS (SELECT 1 FROM server_group g "
     "WHERE v GLOB '[0-9]*' AND g.id = CAST(v AS INTEGER))"},
    {"Servers.Selected", "servers_view", "selected_server",
     "(SELECT s.id FROM server s WHERE v GLOB '[0-9]*' AND s.id = CAST(v AS INTEGER))",
     "v = '' OR EXISTS (SELECT 1 FROM server s "
     "WHERE v GLOB '[0-9]*' AND s.id = CAST(v AS INTEGER))"},
    {"Mods.Sort", "mods_view", "sort", "v",
     "v IN ('name', 'status', 'size', 'installed', 'servers', 'lastused')"},
    {"Mods.SortDescending", "mods_view", "descending", kFlag, kIsFlag},
    {"Mods.Chip", "mods_view", "chip", "CAST(v AS INTEGER)",
     "v IN ('0', '1', '2', '3', '4', '5', '6')"},
};

// Tables of one row (id 1) that take only global settings; the others hold
// one row per account.
bool is_single_row(std::string_view table) {
    return table == "launch_setting" || table == "path_setting" || table == "app_setting";
}

// What a move writes for one setting row.
std::string written_value(const SettingMove& m) {
    if (m.written_anyway)
        return std::string(m.convert);
    return fmt::format("CASE WHEN {} THEN {} END", m.accept, m.convert);
}

// A setting row's account still exists. A build that ran without foreign
// keys could leave rows of removed accounts; they can't be carried (the
// typed tables check their account) and are recorded as dropped instead.
constexpr std::string_view kAccountKnown =
    "(account_id IS NULL OR account_id IN (SELECT id FROM steam_account))";

// The whole condition under which a setting row is carried.
std::string carried(const SettingMove& m) {
    if (is_single_row(m.table))
        return fmt::format("account_id IS NULL AND ({})", m.accept);
    return fmt::format("{} AND ({})", kAccountKnown, m.accept);
}

std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

// The INSERT that fills one typed table from the settings view.
std::string fill_table(std::string_view table) {
    std::vector<const SettingMove*> moves;
    for (const auto& m : kSettingMoves)
        if (m.table == table)
            moves.push_back(&m);

    std::string columns;
    std::string values;
    std::string keys;
    for (const auto* m : moves) {
        columns += fmt::format(", {}", m->column);
        keys += fmt::format("{}{}", keys.empty() ? "" : ", ", quoted(m->key));
    }
    if (is_single_row(table)) {
        // The single-row tables get their row even when no key is there.
        for (const auto* m : moves)
            values += fmt::format(",\n    (SELECT {} FROM setting_v WHERE account_id IS NULL AND "
                                  "key = {})",
                                  written_value(*m), quoted(m->key));
        return fmt::format("INSERT INTO {} (id{}) VALUES (1{});\n", table, columns, values);
    }
    for (const auto* m : moves)
        values += fmt::format(",\n    (SELECT {} FROM setting_v WHERE account_id IS a.account_id "
                              "AND key = {})",
                              written_value(*m), quoted(m->key));
    // An account gets a row when it has any key of the table; for the Servers
    // screen any key that starts like one of its own, in any case.
    std::string accounts = table == "servers_view" ? std::string("key LIKE 'Servers.%'")
                                                   : fmt::format("key IN ({})", keys);
    return fmt::format("INSERT INTO {} (account_id{})\nSELECT a.account_id{}\nFROM (SELECT "
                       "DISTINCT account_id FROM setting_v WHERE {} AND {}) AS a;\n",
                       table, columns, values, kAccountKnown, accounts);
}

std::string record_dropped_settings() {
    std::string cases;
    for (const auto& m : kSettingMoves)
        cases += fmt::format("\n        WHEN {} THEN {}", quoted(m.key), carried(m));
    return fmt::format("INSERT INTO setting_dropped (account_id, key, value)\n"
                       "SELECT account_id, key, v FROM setting_v\n"
                       "WHERE NOT ifnull(CASE key{}\n        ELSE 0 END, 0)\n"
                       "ORDER BY id;\n",
                       cases);
}

std::string step4_sql() {
    std::string sql(kStep4Tables);
    std::set<std::string_view> done;
    for (const auto& m : kSettingMoves)
        if (done.insert(m.table).second)
            sql += fill_table(m.table);
    sql += record_dropped_settings();
    sql += kStep4End;
    return sql;
}

// ---------------------------------------------------------------------------
// Step 5.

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

// ---------------------------------------------------------------------------
// Step 6: launch switches, Discord and notices per account; the fixed
// Workshop folder rule; the theme reduced to a mode and an accent name.

constexpr std::string_view kStep6 = R"sql(
CREATE TABLE launch_option_setting (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    no_splash INTEGER CHECK (no_splash IN (0, 1)),
    no_pause INTEGER CHECK (no_pause IN (0, 1)),
    no_pause_mode INTEGER CHECK (no_pause_mode IN (0, 1)),
    no_benchmark INTEGER CHECK (no_benchmark IN (0, 1)),
    script_debug INTEGER CHECK (script_debug IN (0, 1)),
    force_window INTEGER CHECK (force_window IN (0, 1)),
    resolution_width INTEGER CHECK (resolution_width BETWEEN 320 AND 16384),
    resolution_height INTEGER CHECK (resolution_height BETWEEN 200 AND 16384),
    extra_args TEXT
) STRICT;
CREATE UNIQUE INDEX ux_launch_option_setting ON launch_option_setting (ifnull(account_id, 0));
INSERT INTO launch_option_setting (account_id, no_splash, no_pause, no_pause_mode, no_benchmark,
                                   script_debug, force_window, resolution_width,
                                   resolution_height, extra_args)
SELECT NULL, no_splash, no_pause, no_pause_mode, no_benchmark, script_debug, force_window,
       resolution_width, resolution_height, NULL
FROM launch_setting WHERE id = 1;
ALTER TABLE launch_setting DROP COLUMN no_splash;
ALTER TABLE launch_setting DROP COLUMN no_pause;
ALTER TABLE launch_setting DROP COLUMN no_pause_mode;
ALTER TABLE launch_setting DROP COLUMN no_benchmark;
ALTER TABLE launch_setting DROP COLUMN script_debug;
ALTER TABLE launch_setting DROP COLUMN force_window;
ALTER TABLE launch_setting DROP COLUMN resolution_width;
ALTER TABLE launch_setting DROP COLUMN resolution_height;

INSERT INTO setting_dropped (account_id, key, value)
SELECT NULL, 'WorkshopDirectoryBehavior', workshop_folder
FROM launch_setting WHERE workshop_folder IS NOT NULL ORDER BY id;
ALTER TABLE launch_setting DROP COLUMN workshop_folder;

CREATE TABLE discord_account_setting (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    enabled INTEGER CHECK (enabled IN (0, 1)),
    show_server INTEGER CHECK (show_server IN (0, 1)),
    show_playing INTEGER CHECK (show_playing IN (0, 1))
) STRICT;
CREATE UNIQUE INDEX ux_discord_account_setting
    ON discord_account_setting (ifnull(account_id, 0));
INSERT INTO discord_account_setting (account_id, enabled, show_server, show_playing)
SELECT NULL, enabled, show_server, show_playing FROM discord_setting WHERE id = 1;
DROP TABLE discord_setting;

CREATE TABLE account_notice_setting (
    account_id INTEGER REFERENCES steam_account (id) ON DELETE CASCADE,
    mod_updates INTEGER CHECK (mod_updates IN (0, 1)),
    overlay INTEGER CHECK (overlay IN (0, 1))
) STRICT;
CREATE UNIQUE INDEX ux_account_notice_setting ON account_notice_setting (ifnull(account_id, 0));
INSERT INTO account_notice_setting (account_id, mod_updates, overlay)
SELECT NULL, NULL, enabled FROM overlay_setting
WHERE server_id IS NULL AND group_id IS NULL AND profile_id IS NULL AND enabled IS NOT NULL;

ALTER TABLE app_setting ADD COLUMN start_with_windows INTEGER
    CHECK (start_with_windows IN (0, 1));
ALTER TABLE app_setting ADD COLUMN close_to_tray INTEGER CHECK (close_to_tray IN (0, 1));

ALTER TABLE appearance_setting ADD COLUMN theme_mode TEXT
    CHECK (theme_mode IN ('system', 'dark', 'light'));
ALTER TABLE appearance_setting ADD COLUMN accent_name TEXT
    CHECK (accent_name IN ('blue', 'teal', 'violet', 'magenta'));
UPDATE appearance_setting
SET theme_mode = CASE WHEN instr(lower(theme), 'light') > 0 THEN 'light' ELSE 'dark' END
WHERE theme IS NOT NULL;

INSERT INTO setting_dropped (account_id, key, value)
SELECT NULL, 'Theme:IsCustom', CAST(theme_custom AS TEXT) FROM appearance_setting
WHERE theme_custom = 1;
INSERT INTO setting_dropped (account_id, key, value)
SELECT NULL, 'Theme:CustomName', theme_custom_name FROM appearance_setting
WHERE theme_custom_name IS NOT NULL;
INSERT INTO setting_dropped (account_id, key, value)
SELECT NULL, 'Theme:Accent', accent FROM appearance_setting WHERE accent IS NOT NULL;
ALTER TABLE appearance_setting DROP COLUMN theme;
ALTER TABLE appearance_setting DROP COLUMN theme_custom;
ALTER TABLE appearance_setting DROP COLUMN theme_custom_name;
ALTER TABLE appearance_setting DROP COLUMN accent;

ALTER TABLE server_group ADD COLUMN auto_launch_override INTEGER
    CHECK (auto_launch_override IN (0, 1));
UPDATE server_group SET auto_launch_override = auto_launch_after_fix
WHERE fix_mods_override IS NOT NULL;
)sql";

// ---------------------------------------------------------------------------
// Step 7: the Discover cache. The two list tables are dropped by step 9 and
// made again, the same, by step 12.

constexpr std::string_view kDiscoverListTables = R"sql(
CREATE TABLE discover_list (
    id TEXT PRIMARY KEY CHECK (id <> ''),
    alias TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    owner_name TEXT NOT NULL DEFAULT '',
    subscribed INTEGER NOT NULL DEFAULT 0 CHECK (subscribed IN (0, 1)),
    mine INTEGER NOT NULL DEFAULT 0 CHECK (mine IN (0, 1))
) STRICT;

CREATE TABLE discover_list_item (
    list_id TEXT NOT NULL REFERENCES discover_list (id) ON DELETE CASCADE,
    listing_id INTEGER NOT NULL,
    PRIMARY KEY (list_id, listing_id)
) STRICT;
)sql";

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

// ---------------------------------------------------------------------------
// Step 8.

// The old single-line overlay's position as a cell of the layout grid.
constexpr std::string_view kAnchorOfPosition =
    "CASE position WHEN 'top_left' THEN 0 WHEN 'top_centre' THEN 1 WHEN 'top_right' THEN 2 "
    "WHEN 'bottom_left' THEN 6 WHEN 'bottom_centre' THEN 7 WHEN 'bottom_right' THEN 8 ELSE 0 END";

constexpr std::string_view kStep8Tables = R"sql(
CREATE TABLE last_session (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    server_name TEXT NOT NULL DEFAULT '',
    started_at INTEGER NOT NULL,
    ended_at INTEGER NOT NULL,
    outcome TEXT NOT NULL CHECK (outcome IN ('normal', 'crashed', 'did_not_start')),
    profile_path TEXT,
    crash_dump TEXT
) STRICT;

CREATE TABLE overlay_item (
    server_id INTEGER REFERENCES server (id) ON DELETE CASCADE,
    group_id INTEGER REFERENCES server_group (id) ON DELETE CASCADE,
    profile_id INTEGER REFERENCES offline_profile (id) ON DELETE CASCADE,
    slot INTEGER NOT NULL CHECK (slot BETWEEN 1 AND 4),
    template TEXT NOT NULL DEFAULT '',
    anchor INTEGER NOT NULL DEFAULT 0 CHECK (anchor BETWEEN 0 AND 8),
    offset_x INTEGER NOT NULL DEFAULT 12,
    offset_y INTEGER NOT NULL DEFAULT 12,
    CHECK ((server_id IS NOT NULL) + (group_id IS NOT NULL) + (profile_id IS NOT NULL) <= 1)
) STRICT;
CREATE UNIQUE INDEX ux_overlay_item
    ON overlay_item (ifnull(server_id, 0), ifnull(group_id, 0), ifnull(profile_id, 0), slot);
)sql";

constexpr std::string_view kStep8Columns = R"sql(
ALTER TABLE offline_profile ADD COLUMN player_name TEXT CHECK (player_name <> '');
ALTER TABLE offline_profile ADD COLUMN auto_launch_override INTEGER
    CHECK (auto_launch_override IN (0, 1));
ALTER TABLE offline_profile ADD COLUMN overlay INTEGER CHECK (overlay IN (0, 1));
ALTER TABLE offline_profile ADD COLUMN saved_at INTEGER;

ALTER TABLE app_setting ADD COLUMN update_track TEXT CHECK (update_track IN ('live', 'beta', 'test'));
ALTER TABLE app_setting ADD COLUMN tray_note_shown INTEGER CHECK (tray_note_shown IN (0, 1));
)sql";

// An overlay setting's owner still exists (see kAccountKnown).
constexpr std::string_view kOwnerKnown =
    "(server_id IS NULL OR server_id IN (SELECT id FROM server)) "
    "AND (group_id IS NULL OR group_id IN (SELECT id FROM server_group)) "
    "AND (profile_id IS NULL OR profile_id IN (SELECT id FROM offline_profile))";

std::string step8_sql() {
    return fmt::format("{}\n"
                       "INSERT INTO overlay_item (server_id, group_id, profile_id, slot, "
                       "template, anchor, offset_x, offset_y)\n"
                       "SELECT server_id, group_id, profile_id, 1, template, {},\n"
                       "       ifnull(offset_x, 12), ifnull(offset_y, 12)\n"
                       "FROM overlay_setting WHERE template IS NOT NULL AND template <> ''\n"
                       "  AND {}\n"
                       "ORDER BY rowid;\n{}",
                       kStep8Tables, kAnchorOfPosition, kOwnerKnown, kStep8Columns);
}

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
// Steps 10 to 13.

constexpr std::string_view kStep10 = R"sql(
INSERT INTO setting_dropped (account_id, key, value)
SELECT account_id, 'Discover Verified chip', '7' FROM discover_view WHERE chip = 7 ORDER BY rowid;
UPDATE discover_view SET chip = 0 WHERE chip = 7;
ALTER TABLE discover_listing DROP COLUMN verified;
ALTER TABLE discover_listing DROP COLUMN published;
)sql";

constexpr std::string_view kStep11 = R"sql(
ALTER TABLE appearance_setting ADD COLUMN nav_labels INTEGER CHECK (nav_labels IN (0, 1));
)sql";

constexpr std::string_view kStep12Columns = R"sql(
ALTER TABLE discover_state ADD COLUMN steam_id INTEGER;
ALTER TABLE discover_state ADD COLUMN user_name TEXT;
ALTER TABLE discover_state ADD COLUMN is_admin INTEGER NOT NULL DEFAULT 0
    CHECK (is_admin IN (0, 1));
ALTER TABLE discover_view ADD COLUMN list_id TEXT CHECK (list_id <> '');
ALTER TABLE discover_view ADD COLUMN mine_only INTEGER CHECK (mine_only IN (0, 1));
)sql";

constexpr std::string_view kStep13 = R"sql(
ALTER TABLE app_setting ADD COLUMN crash_dismissed_at INTEGER;
)sql";

// ---------------------------------------------------------------------------
// Step 14: the old overlay text of owners that have no layout yet. The
// right-hand and bottom positions counted their offsets the other way.

// The offset counted the other way. The smallest integer has no opposite
// (SQLite makes a REAL of it, which the INTEGER column refuses): it becomes
// the largest one.
std::string negated(std::string_view column) {
    return fmt::format("-max({}, -9223372036854775807)", column);
}

std::string overlay_carry_sql() {
    return fmt::format(
        "INSERT OR IGNORE INTO overlay_item (server_id, group_id, profile_id, slot, template, "
        "anchor, offset_x, offset_y)\n"
        "SELECT s.server_id, s.group_id, s.profile_id, 1, s.template, {},\n"
        "       CASE WHEN s.offset_x IS NULL THEN 12\n"
        "            WHEN s.position IN ('top_right', 'bottom_right') THEN {}\n"
        "            ELSE s.offset_x END,\n"
        "       CASE WHEN s.offset_y IS NULL THEN 12\n"
        "            WHEN substr(s.position, 1, 7) = 'bottom_' THEN {}\n"
        "            ELSE s.offset_y END\n"
        "FROM overlay_setting AS s\n"
        "WHERE s.template IS NOT NULL AND s.template <> '' AND {}\n"
        "  AND NOT EXISTS (SELECT 1 FROM overlay_item AS i\n"
        "                  WHERE ifnull(i.server_id, 0) = ifnull(s.server_id, 0)\n"
        "                    AND ifnull(i.group_id, 0) = ifnull(s.group_id, 0)\n"
        "                    AND ifnull(i.profile_id, 0) = ifnull(s.profile_id, 0))\n"
        "ORDER BY s.rowid;\n",
        kAnchorOfPosition, negated("s.offset_x"), negated("s.offset_y"), kOwnerKnown);
}

// ---------------------------------------------------------------------------
// Steps 15 to 20.

constexpr std::string_view kStep15 = R"sql(
DROP TABLE track_token;
)sql";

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

constexpr std::string_view kStep17 = R"sql(
ALTER TABLE app_setting ADD COLUMN funding_notice_shown INTEGER
    CHECK (funding_notice_shown IN (0, 1));
)sql";

constexpr std::string_view kStep18 = R"sql(
ALTER TABLE app_setting ADD COLUMN mod_check_at INTEGER;
)sql";

// The check's result tables are the only ones that are not STRICT.
constexpr std::string_view kStep19 = R"sql(
ALTER TABLE app_setting ADD COLUMN mod_check_installed INTEGER;
CREATE TABLE mod_check_found (
    workshop_id INTEGER PRIMARY KEY,
    name TEXT NOT NULL
);
CREATE TABLE mod_check_unreadable (
    library TEXT PRIMARY KEY
);
UPDATE app_setting SET mod_check_at = NULL;
)sql";

constexpr std::string_view kStep20 = R"sql(
ALTER TABLE server ADD COLUMN wipe_own INTEGER NOT NULL DEFAULT 0 CHECK (wipe_own IN (0, 1));
ALTER TABLE server ADD COLUMN reboot_own INTEGER NOT NULL DEFAULT 0 CHECK (reboot_own IN (0, 1));
)sql";

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
// Step 22: texts from outside that earlier builds stored whole are cut to
// the bound the store now keeps (max_outside_text_bytes, 1024 bytes). SQL
// cuts by characters, so the longest of 1024, 512, 341 or 256 characters
// that fits in 1024 bytes is kept (256 characters of 4 bytes always fit).

std::string fitted(std::string_view column) {
    std::string cases;
    for (int chars : {1024, 512, 341})
        cases += fmt::format("WHEN length(CAST(substr({0}, 1, {1}) AS BLOB)) <= 1024 "
                             "THEN substr({0}, 1, {1}) ",
                             column, chars);
    return fmt::format("CASE {}ELSE substr({}, 1, 256) END", cases, column);
}

std::string cut_column(std::string_view table, std::string_view column) {
    return fmt::format("UPDATE {0} SET {1} = {2} WHERE length(CAST({1} AS BLOB)) > 1024;\n", table,
                       column, fitted(column));
}

std::string step22_sql() {
    std::string sql;
    for (const char* column : {"map", "version", "keywords", "server_time"})
        sql += cut_column("server_last_known", column);
    sql += cut_column("server", "name");
    sql += cut_column("server_mod", "name");
    sql += cut_column("workshop_item", "title");
    sql += cut_column("mod_collection", "title");
    sql += cut_column("mod_check_found", "name");
    // A key name is part of its row's key: a cut one that meets another is
    // the same key, so it goes.
    sql += "UPDATE OR IGNORE server_key SET key_name = " + fitted("key_name") +
           " WHERE length(CAST(key_name AS BLOB)) > 1024;\n"
           "DELETE FROM server_key WHERE length(CAST(key_name AS BLOB)) > 1024;\n";
    return sql;
}

std::vector<SchemaStep> build_steps() {
    auto text = [](auto... parts) {
        std::string s;
        ((s += parts), ...);
        return s;
    };
    return {
        {1, "the 4.0 schema", text(kStep1)},
        {2, "the mods pipeline", text(kStep2)},
        {3, "Edit server's own fields", text(kStep3)},
        {4, "typed settings", step4_sql()},
        {5, "mod backups' use and Workshop collections", text(kStep5)},
        {6, "the Settings screen's scopes", text(kStep6)},
        {7, "Discover", text(kStep7Listings, kDiscoverListTables, kStep7State)},
        {8, "the remaining screens", step8_sql()},
        {9, "Discover without sign-in", text(kStep9)},
        {10, "Discover without Verified or publishing", text(kStep10)},
        {11, "the rail's names", text(kStep11)},
        {12, "Discover sign-in again", text(kDiscoverListTables, kStep12Columns)},
        {13, "a dismissed crash", text(kStep13)},
        {14, "3.x overlay text taken over after step 8", overlay_carry_sql()},
        {15, "tracks without tokens", text(kStep15)},
        {16, "signing keys", text(kStep16)},
        {17, "the funding notice", text(kStep17)},
        {18, "the installed-mods check", text(kStep18)},
        {19, "the installed-mods check's result", text(kStep19)},
        {20, "a linked listing's wipe and reboot", text(kStep20)},
        {21, "the store's own id", text(kStep21)},
        {22, "texts from outside within bounds", step22_sql()},
    };
}

} // namespace

const std::vector<SchemaStep>& schema_steps() {
    static const std::vector<SchemaStep> steps = build_steps();
    return steps;
}

const std::string& overlay_carry_statement() {
    static const std::string sql = overlay_carry_sql();
    return sql;
}

} // namespace tarnik::db
