/*
 * Turns the store's awaitable requests into plain calls: each is run through db::test::run, and
 * its outcome comes back as an error text or an optional.
 */
#include "app/tests/support/store_sql.hpp"

#include "db/tests/support.hpp"

namespace tarnik::app::test {

std::string exec_sql(const db::DatabaseService& db, const std::string& sql) {
    // The lambda holds its own copy of `sql`, so the write doesn't lean on the caller's string.
    auto write = db.write([sql](db::Connection& c) { return c.try_exec(sql); });
    auto done = db::test::run(std::move(write));
    return done ? std::string() : done.error().display();
}

std::optional<db::Settings> read_settings(const db::DatabaseService& db) {
    auto read = db::test::run(db::load_settings(db));
    if (!read)
        return std::nullopt;
    return std::move(*read);
}

} // namespace tarnik::app::test
