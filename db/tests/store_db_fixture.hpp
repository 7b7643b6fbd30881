#pragma once
// A real database service on a temporary client.db for the store tests, with
// a direct connection beside it for arranging and inspecting rows.

#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"
#include "db/tests/support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnik::db::test {

class StoreDbTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path path = dir / "client.db";
    DatabaseService db = open_service(path);

    void TearDown() override {
        if (db)
            run(stop_database_service(db));
    }

    // A connection beside the service, as another program would open one.
    Connection direct() const {
        auto c = Connection::open(path.string(), kOpenReadWrite);
        EXPECT_TRUE(c.ok()) << c.error().display();
        auto conn = std::move(c).value();
        conn.exec("PRAGMA foreign_keys = ON");
        return conn;
    }

    void exec(std::string_view sql) const { direct().exec(sql); }

    std::int64_t count(std::string_view sql) const { return direct().query_one<std::int64_t>(sql); }

    // The result's value; fails the test with the error's text otherwise.
    template <class T>
    static T ok(DbResult<T> r) {
        if (!r) {
            ADD_FAILURE() << r.error().display();
            throw std::runtime_error(r.error().display());
        }
        return std::move(r).value();
    }
};

} // namespace tarnik::db::test
