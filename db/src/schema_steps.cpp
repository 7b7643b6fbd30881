// The table of the steps that build and upgrade client.db; each step's SQL
// is in a file of its own (schema_steps.hpp).

#include "db/src/schema_steps.hpp"
#include "db/src/schema.hpp"

namespace tarnik::db {

namespace {

// Builds the SQL of every step up front, in ascending order of version. Only step 24 sets the last
// field, as the step that compacts the file.
std::vector<SchemaStep> build_steps() {
    return {
        {1, "the 4.0 schema", schema_step_01()},
        {2, "the mods pipeline", schema_step_02()},
        {3, "Edit server's own fields", schema_step_03()},
        {4, "typed settings", schema_step_04()},
        {5, "mod backups' use and Workshop collections", schema_step_05()},
        {6, "the Settings screen's scopes", schema_step_06()},
        {7, "Discover", schema_step_07()},
        {8, "the remaining screens", schema_step_08()},
        {9, "Discover without sign-in", schema_step_09()},
        {10, "Discover without Verified or publishing", schema_step_10()},
        {11, "the rail's names", schema_step_11()},
        {12, "Discover sign-in again", schema_step_12()},
        {13, "a dismissed crash", schema_step_13()},
        {14, "3.x overlay text taken over after step 8", schema_step_14()},
        {15, "tracks without tokens", schema_step_15()},
        {16, "signing keys", schema_step_16()},
        {17, "the funding notice", schema_step_17()},
        {18, "the installed-mods check", schema_step_18()},
        {19, "the installed-mods check's result", schema_step_19()},
        {20, "a linked listing's wipe and reboot", schema_step_20()},
        {21, "the store's own id", schema_step_21()},
        {22, "texts from outside within bounds", schema_step_22()},
        {23, "the takeover's keyring step", schema_step_23()},
        {24, "nothing deleted left in the file", schema_step_24(), true},
        {25, "Discover's mods and addresses in their keys", schema_step_25()},
        {26, "a server's mods in their key", schema_step_26()},
    };
}

} // namespace

// The list is built on the first call, by one thread even if several call at once, and lives until
// the program ends, so callers may keep the reference.
const std::vector<SchemaStep>& schema_steps() {
    static const std::vector<SchemaStep> steps = build_steps();
    return steps;
}

// Step 14's batch can run again because it skips an owner that has an overlay_item row in any
// slot: once a run has filled slot 1 for a server, the next adds nothing for it. It reads
// overlay_setting and the owner tables, so those must exist.
const std::string& overlay_carry_statement() {
    static const std::string sql = schema_step_14();
    return sql;
}

} // namespace tarnik::db
