// Step 14 of client.db's layout (the table of steps is schema_steps.cpp).

#include "db/src/schema_steps.hpp"

#include <fmt/format.h>

namespace tarnik::db {

namespace {

// Step 14: the old overlay text of owners that have no layout yet. The
// right-hand and bottom positions counted their offsets the other way.

// The offset counted the other way. The smallest integer has no opposite
// (SQLite makes a REAL of it, which the INTEGER column refuses): it becomes
// the largest one.
std::string negated(std::string_view column) {
    return fmt::format("-max({}, -9223372036854775807)", column);
}

} // namespace

std::string schema_step_14() {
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

} // namespace tarnik::db
