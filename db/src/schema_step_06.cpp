// Step 6 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

namespace tarnik::db {

namespace {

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

} // namespace

// Returns a script whose order protects the data: values are copied or recorded before their
// columns or table are dropped. The launch switches and the Discord row move to per-account tables
// as the row with a NULL account, and launch_setting keeps just id and trouble. If an old table
// has no row with id 1, its copy inserts nothing. The workshop folder, a custom theme's flag and
// name, and the accent have no new column to go to, so they are saved in setting_dropped first.
// New columns start as NULL in existing rows, apart from those an UPDATE fills.
std::string schema_step_06() {
    // Three conversions in the script pick their rows. A theme containing 'light' in any case
    // becomes the mode 'light' and any other non-NULL theme becomes 'dark', so 'SoftLight' gives
    // 'light', 'Steel' gives 'dark', and NULL stays NULL. The overlay notice is taken from the
    // overlay row that belongs to no server, group or profile, and only if its enabled is set;
    // mod_updates starts as NULL. A server group gets auto_launch_override only where
    // fix_mods_override is set, the same rule step 3 uses for servers, so groups without an
    // override keep NULL.
    return std::string(kStep6);
}

} // namespace tarnik::db
