#pragma once
// A test's direct way into a real store, compiled once: the awaitable
// requests it runs stay out of the test files that call it.

#include "db/src/service.hpp"
#include "db/src/settings.hpp"

#include <optional>
#include <string>

namespace tarnik::app::test {

// Runs `sql` (several statements may follow one another) in one write;
// the store's error text, or empty.
std::string exec_sql(const db::DatabaseService& db, const std::string& sql);

std::optional<db::Settings> read_settings(const db::DatabaseService& db);

} // namespace tarnik::app::test
