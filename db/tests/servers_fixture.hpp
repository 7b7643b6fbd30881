#pragma once
// A real database service on a temporary client.db for the saved-server
// tests, with a direct connection for arranging and inspecting rows.

#include "db/src/service.hpp"
#include "db/src/sqlite.hpp"
#include "db/tests/support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnik::db::test {

// Outside the private keyring session of with_keyring.sh, the session bus
// points nowhere, so that removing a server in a test can never reach the
// user's own keyring.
inline bool isolate_keyring() {
    if (std::getenv("TARNIK_TEST_KEYRING") == nullptr)
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnik-test-bus", 1);
    return true;
}

class ServersStoreTest : public ::testing::Test {
protected:
    bool keyring_isolated = isolate_keyring();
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

    // A server row written straight into the file; gives its id.
    std::int64_t insert_server(std::string_view address, std::int64_t game_port,
                               std::int64_t custom_order = 0) const {
        auto c = direct();
        c.execute("INSERT INTO server (address, game_port, query_port, name, custom_order, "
                  "created_at) VALUES (?1, ?2, ?3, ?4, ?5, 1000)",
                  address, game_port, game_port + 1, std::string(address) + " name", custom_order);
        return c.last_insert_rowid();
    }

    std::int64_t insert_account(std::int64_t steam_id) const {
        auto c = direct();
        c.execute("INSERT INTO steam_account (steam_id, display_name, created_at) "
                  "VALUES (?1, 'player', 1000)",
                  steam_id);
        return c.last_insert_rowid();
    }

    std::int64_t count(std::string_view sql_from_where, std::int64_t id) const {
        auto c = direct();
        return c.query_one<std::int64_t>("SELECT count(*) " + std::string(sql_from_where), id);
    }
};

} // namespace tarnik::db::test
