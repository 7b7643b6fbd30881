#pragma once
// A database service on a fresh file, with plain SQL helpers to set up and
// inspect rows around the operation under test.

#include "db/src/service.hpp"
#include "db/tests/support.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

namespace tarnik::db::test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { db = open_service(dir / "client.db"); }
    void TearDown() override {
        if (db)
            run(stop_database_service(db));
    }

    // Runs a batch of SQL in one write; fails the test on error.
    void sql(std::string batch) {
        auto body = [batch = std::move(batch)](Connection& c) -> DbResult<void> {
            c.exec(batch);
            return {};
        };
        auto r = run(db.write(std::move(body)));
        ASSERT_TRUE(r) << r.error().display();
    }

    // Column 0 of the first row as text ("NULL" for NULL, "none" for no row).
    std::string value(std::string query) {
        auto body = [query = std::move(query)](Connection& c) -> DbResult<std::string> {
            auto s = c.prepare(query);
            if (!s.step())
                return std::string("none");
            if (s.is_null(0))
                return std::string("NULL");
            // Asked by type rather than by a caught throw: the tests poll
            // with this.
            if (sqlite3_column_type(s.raw(), 0) == SQLITE_TEXT)
                return s.text(0);
            return std::to_string(s.i64(0));
        };
        auto r = run(db.read(std::move(body)));
        EXPECT_TRUE(r) << r.error().display();
        return r ? *r : std::string("error");
    }

    std::int64_t count(const std::string& query) { return std::stoll(value(query)); }

    // A steam_account row; gives its id.
    std::int64_t account(std::int64_t steam_id, const std::string& display_name = "") {
        sql("INSERT INTO steam_account (steam_id, display_name, created_at) VALUES (" +
            std::to_string(steam_id) + ", '" + display_name + "', 0)");
        return count("SELECT id FROM steam_account WHERE steam_id = " + std::to_string(steam_id));
    }

    TempDir dir;
    DatabaseService db;
};

} // namespace tarnik::db::test
