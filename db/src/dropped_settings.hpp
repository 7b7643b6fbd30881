#pragma once
#include "db/src/error.hpp"
#include "db/src/sqlite.hpp"

#include <cstdint>

namespace tarnik::db {

// Logs every setting that the schema steps could not carry into the typed
// tables, once, and empties `setting_dropped`. Gives the number reported.
DbResult<std::uint64_t> report_dropped_settings(Connection& conn);

} // namespace tarnik::db
