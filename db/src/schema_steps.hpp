#pragma once
// The SQL of the steps that build and upgrade client.db, one file each
// (schema_step_NN.cpp); the table of steps is schema_steps.cpp. A table is
// created in the form it had at that step; later steps append, drop and
// rebuild columns and move the data with them, so a file written by any
// earlier build ends with the same layout as a new one.

#include <string>
#include <string_view>

namespace tarnik::db {

std::string schema_step_01();
std::string schema_step_02();
std::string schema_step_03();
std::string schema_step_04();
std::string schema_step_05();
std::string schema_step_06();
std::string schema_step_07();
std::string schema_step_08();
std::string schema_step_09();
std::string schema_step_10();
std::string schema_step_11();
std::string schema_step_12();
std::string schema_step_13();
std::string schema_step_14();
std::string schema_step_15();
std::string schema_step_16();
std::string schema_step_17();
std::string schema_step_18();
std::string schema_step_19();
std::string schema_step_20();
std::string schema_step_21();
std::string schema_step_22();
std::string schema_step_23();
std::string schema_step_24();
std::string schema_step_25();
std::string schema_step_26();

// What more than one step uses.

// The Discover list tables: made by step 7, dropped by step 9 and made
// again, the same, by step 12.
inline constexpr std::string_view kDiscoverListTables = R"sql(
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

// Steps 8 and 14:
// The old single-line overlay's position as a cell of the layout grid.
inline constexpr std::string_view kAnchorOfPosition =
    "CASE position WHEN 'top_left' THEN 0 WHEN 'top_centre' THEN 1 WHEN 'top_right' THEN 2 "
    "WHEN 'bottom_left' THEN 6 WHEN 'bottom_centre' THEN 7 WHEN 'bottom_right' THEN 8 ELSE 0 END";
// An overlay setting's owner still exists (as kAccountKnown, step 4).
inline constexpr std::string_view kOwnerKnown =
    "(server_id IS NULL OR server_id IN (SELECT id FROM server)) "
    "AND (group_id IS NULL OR group_id IN (SELECT id FROM server_group)) "
    "AND (profile_id IS NULL OR profile_id IN (SELECT id FROM offline_profile))";

} // namespace tarnik::db
