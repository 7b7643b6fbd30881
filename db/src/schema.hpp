#pragma once
// The layout of client.db as numbered steps, recorded in PRAGMA user_version.

#include "db/src/error.hpp"
#include "db/src/sqlite.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::db {

struct SchemaStep {
    std::int64_t number; // the version the database has after this step
    std::string name;    // for the log and error texts
    std::string sql;     // one batch
    // The file is rebuilt (VACUUM) before the step's batch, outside its
    // transaction, so that what was deleted before it leaves the file's
    // pages; not for a file the steps are making (from version 0).
    bool compacts = false;
};

// The steps of this build, in order.
const std::vector<SchemaStep>& schema_steps();

// The statement of step 14, which carries the old single-line overlay text
// of owners without a layout into `overlay_item`. The takeover of the
// previous version's data runs it again after writing `overlay_setting`.
const std::string& overlay_carry_statement();

// The file's version, or SchemaTooNew when it is newer than the last step.
// Only reads.
DbResult<std::int64_t> check_schema_version(Connection& conn, const std::vector<SchemaStep>& steps);

// Brings the file from its version to the last step, one step per
// transaction. Gives (version before, version after). When `go_on` is given
// and says no before a step, the steps stop there with ServiceStopped: the file
// keeps the version of the last whole step, and the next open goes on.
DbResult<std::pair<std::int64_t, std::int64_t>>
apply_schema_steps(Connection& conn, const std::vector<SchemaStep>& steps,
                   const std::function<bool()>& go_on = {});

} // namespace tarnik::db
