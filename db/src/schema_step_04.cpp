// Step 4 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

#include <fmt/format.h>

#include <set>
#include <vector>

namespace tarnik::db {

namespace {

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

// These statements go last because the INSERTs built below read setting_v, which itself reads the
// setting table. Values must be carried or recorded before either is dropped. The view is TEMP, so
// without the DROP it would live on in the connection over a table that is gone.
constexpr std::string_view kStep4End = R"sql(
DROP VIEW setting_v;
DROP TABLE setting;
)sql";

// One key of the old key/value settings and where step 4 carries it.
// `convert` and `accept` are SQL over the setting's v and b; a row whose
// `accept` is false writes NULL (unless `written_anyway`) and is recorded
// in setting_dropped.
struct SettingMove {
    // Must be unique in the table of moves: the CASE in record_dropped_settings takes the first
    // WHEN that matches, so a second entry's rule would be ignored there.
    std::string_view key;
    // Entries with the same table are gathered into one INSERT. The name also decides, through
    // is_single_row, whether that INSERT writes one global row or one row per account.
    std::string_view table;
    std::string_view column;
    // Has to give a value that the column's type and CHECK allow, because the tables are STRICT
    // and one refused value fails the whole INSERT.
    std::string_view convert;
    // The same text is used by written_value and carried, so what is written and what is recorded
    // as dropped are decided by one rule.
    std::string_view accept;
    // When true, convert runs on refused values too and must give a valid result for them. With
    // Servers.View set to 'grid', cards becomes 0 and the row is still recorded in
    // setting_dropped.
    bool written_anyway = false;
};

// b is already 1, 0 or NULL in setting_v, so ' True ' and '1' both arrive as 1 without a further
// conversion.
constexpr std::string_view kFlag = "b";
// A word such as 'yes' has no truth value in the view, so b is NULL, the flag stays unset and the
// setting is recorded as dropped.
constexpr std::string_view kIsFlag = "b IS NOT NULL";
// Maps the old spellings, in any letter case, to the words that the CHECKs on mouse_setting list:
// 'UpdateMods' becomes 'update_mods' and 'None' becomes 'nothing'.
constexpr std::string_view kClickConvert =
    "CASE lower(v) WHEN 'launch' THEN 'launch' WHEN 'refresh' THEN 'refresh' "
    "WHEN 'edit' THEN 'edit' WHEN 'updatemods' THEN 'update_mods' "
    "WHEN 'none' THEN 'nothing' WHEN 'nothing' THEN 'nothing' END";
// Keep this list equal to the WHEN words of kClickConvert. A word found only here would write NULL
// with no record of the loss; a word found only there would be dropped although it can be
// converted.
constexpr std::string_view kIsClick =
    "lower(v) IN ('launch', 'refresh', 'edit', 'updatemods', 'none', 'nothing')";
// The path columns refuse '' but let NULL through, because a CHECK that evaluates to NULL passes.
constexpr std::string_view kPathConvert = "nullif(v, '')";
constexpr std::string_view kIsPath = "v <> ''";

// The order in which tables first appear here is the order of their INSERTs. Some entries accept a
// value that converts to NULL: an empty Servers.Filter.MaxPing means no limit, so it writes NULL
// and is not recorded as lost. Others refuse by range or lookup: RefreshIntervalSeconds '60' is
// stored as 60, while '29' is below 30 and is recorded. A Servers.Filter.Group of '7' is carried
// only if server_group has a row 7 when the step runs; otherwise group_id, a foreign key, gets
// NULL and the setting is recorded.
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
    // These tables have an id fixed to 1 and no account_id, so the per-account INSERT would name a
    // column they lack. appearance_setting and discord_setting have the same shape, but no move
    // targets them. Add them here if one ever does.
    return table == "launch_setting" || table == "path_setting" || table == "app_setting";
}

// What a move writes for one setting row.
std::string written_value(const SettingMove& m) {
    if (m.written_anyway)
        return std::string(m.convert);
    // With no ELSE, a refused value gives NULL, the same as a key that is absent; setting_dropped
    // is what tells the two apart. For Launcher.NoSplash this builds CASE WHEN b IS NOT NULL THEN
    // b END.
    return fmt::format("CASE WHEN {} THEN {} END", m.accept, m.convert);
}

// A setting row's account still exists. A build that ran without foreign
// keys could leave rows of removed accounts; they can't be carried (the
// typed tables check their account) and are recorded as dropped instead.
constexpr std::string_view kAccountKnown =
    "(account_id IS NULL OR account_id IN (SELECT id FROM steam_account))";

// The whole condition under which a setting row is carried.
std::string carried(const SettingMove& m) {
    // A single-row table has no place for an account's own value, so SteamPath stored under
    // account 5 is not carried, however good the path is, and ends up in setting_dropped.
    if (is_single_row(m.table))
        return fmt::format("account_id IS NULL AND ({})", m.accept);
    // The parentheses matter because some accept texts contain OR, which binds more loosely than
    // AND. Without them, a MaxPing of '150' from a removed account would count as carried through
    // the second half of the OR.
    return fmt::format("{} AND ({})", kAccountKnown, m.accept);
}

// Makes an SQL string literal by doubling each single quote, so it's becomes 'it''s' and a key
// can't end the literal early.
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
    // Holds pointers into kSettingMoves, which lives as long as the program, so no entry is
    // copied. The caller takes its table names from that array, so at least one move is found.
    std::vector<const SettingMove*> moves;
    for (const auto& m : kSettingMoves)
        if (m.table == table)
            moves.push_back(&m);

    // columns and values are both built by walking moves in the same order, which is what pairs
    // the nth value with the nth column. Their entries start with a comma because they follow id
    // or account_id.
    std::string columns;
    std::string values;
    std::string keys;
    for (const auto* m : moves) {
        columns += fmt::format(", {}", m->column);
        // keys stands alone inside IN (...), so its first entry must come without a comma.
        keys += fmt::format("{}{}", keys.empty() ? "" : ", ", quoted(m->key));
    }
    if (is_single_row(table)) {
        // The single-row tables get their row even when no key is there.
        for (const auto* m : moves)
            values += fmt::format(",\n    (SELECT {} FROM setting_v WHERE account_id IS NULL AND "
                                  "key = {})",
                                  written_value(*m), quoted(m->key));
        // For app_setting this gives INSERT INTO app_setting (id, refresh_interval_s) VALUES (1,
        // (SELECT ...)). A subquery that finds no row yields NULL, so a missing key leaves its
        // column unset. Steps 6 and 7 read the rows with id 1 from launch_setting and app_setting.
        return fmt::format("INSERT INTO {} (id{}) VALUES (1{});\n", table, columns, values);
    }
    // The global settings have a NULL account_id, and = is never true for NULL; IS matches them as
    // well as real accounts.
    for (const auto* m : moves)
        values += fmt::format(",\n    (SELECT {} FROM setting_v WHERE account_id IS a.account_id "
                              "AND key = {})",
                              written_value(*m), quoted(m->key));
    // An account gets a row when it has any key of the table; for the Servers
    // screen any key that starts like one of its own, in any case.
    std::string accounts = table == "servers_view" ? std::string("key LIKE 'Servers.%'")
                                                   : fmt::format("key IN ({})", keys);
    // DISTINCT treats NULLs as equal, so the global settings form one row, as the unique index on
    // ifnull(account_id, 0) demands. Suppose mods_view has a global Mods.Sort of 'size' and, for
    // an existing account 3, a Mods.Chip of '9'. The global row gets sort 'size'. Account 3 also
    // gets a row, because it has a key of the table, but the row is all NULL, since 9 is not an
    // accepted chip.
    return fmt::format("INSERT INTO {} (account_id{})\nSELECT a.account_id{}\nFROM (SELECT "
                       "DISTINCT account_id FROM setting_v WHERE {} AND {}) AS a;\n",
                       table, columns, values, kAccountKnown, accounts);
}

// Builds the counterpart of the fills: one INSERT that copies to setting_dropped each setting row
// that no move carries. Keys unknown to kSettingMoves fall to ELSE 0 and are recorded too, so
// dropping the old table loses no row silently. The value kept is v, without its surrounding
// spaces.
std::string record_dropped_settings() {
    std::string cases;
    for (const auto& m : kSettingMoves)
        cases += fmt::format("\n        WHEN {} THEN {}", quoted(m.key), carried(m));
    // ifnull turns a condition of NULL into 0. Without it NOT NULL would be NULL again, and WHERE
    // would leave the row out of the record. ORDER BY id keeps the old order of the settings.
    return fmt::format("INSERT INTO setting_dropped (account_id, key, value)\n"
                       "SELECT account_id, key, v FROM setting_v\n"
                       "WHERE NOT ifnull(CASE key{}\n        ELSE 0 END, 0)\n"
                       "ORDER BY id;\n",
                       cases);
}

} // namespace

// Puts the step together in the order it has to run: tables and the setting_v view, the fills, the
// record of what was dropped, then the removal of the old settings. The text depends only on
// constants, so each call returns the same script.
std::string schema_step_04() {
    std::string sql(kStep4Tables);
    // insert reports true only the first time a table is seen, so the seven tables named by the
    // moves are filled once each. A second INSERT would break their primary key or unique index.
    // The other new tables start empty.
    std::set<std::string_view> done;
    for (const auto& m : kSettingMoves)
        if (done.insert(m.table).second)
            sql += fill_table(m.table);
    // Has to come before kStep4End, as it still reads setting_v.
    sql += record_dropped_settings();
    sql += kStep4End;
    return sql;
}

} // namespace tarnik::db
