// Step 8 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

#include <fmt/format.h>

namespace tarnik::db {

namespace {

// An overlay row names at most one owner: each IS NOT NULL counts as 0 or 1, so a row with a
// server and a group sums to 2 and is refused, while one without an owner passes. SQLite treats
// NULLs in a unique index as different from each other, so the index maps them to 0: two ownerless
// rows for slot 1 both become (0, 0, 0, 1) and the second is refused.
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

// Rows that exist already get NULL in these columns. A CHECK that comes out as NULL passes, so
// NULL stays apart from 0 and 1.
constexpr std::string_view kStep8Columns = R"sql(
ALTER TABLE offline_profile ADD COLUMN player_name TEXT CHECK (player_name <> '');
ALTER TABLE offline_profile ADD COLUMN auto_launch_override INTEGER
    CHECK (auto_launch_override IN (0, 1));
ALTER TABLE offline_profile ADD COLUMN overlay INTEGER CHECK (overlay IN (0, 1));
ALTER TABLE offline_profile ADD COLUMN saved_at INTEGER;

ALTER TABLE app_setting ADD COLUMN update_track TEXT CHECK (update_track IN ('live', 'beta', 'test'));
ALTER TABLE app_setting ADD COLUMN tray_note_shown INTEGER CHECK (tray_note_shown IN (0, 1));
)sql";

} // namespace

// The tables come first because the INSERT fills overlay_item. An old text goes into slot 1, with
// 12 for a missing offset; an owner that is gone would break the foreign key, so kOwnerKnown
// leaves its row out.
std::string schema_step_08() {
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

} // namespace tarnik::db
