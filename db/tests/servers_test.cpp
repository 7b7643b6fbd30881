// Loading saved servers: order, the last known state, and what a row that
// another program changed gives.

#include "db/src/servers.hpp"
#include "db/src/servers_text.hpp"
#include "db/tests/servers_fixture.hpp"

namespace tarnik::db::test {
namespace {

using LoadServersTest = ServersStoreTest;

// Checks what loading the saved servers gives: their order, each column, and the error when a row
// holds something the schema normally forbids. Tests write rows over the direct connection and
// load them through the service, as both use the same file. A single bad row fails the load
// instead of being left out of the list. The later tests call the find and require helpers inside
// a read body, and the last one checks the text helpers for trimming and quoting, which need no
// database.
TEST_F(LoadServersTest, EmptyListLoadsEmpty) {
    auto r = run(load_saved_servers(db));
    ASSERT_TRUE(r.ok()) << r.error().display();
    EXPECT_TRUE(r->empty());
}

TEST_F(LoadServersTest, OrdersByCustomOrderThenIdAndReadsEveryColumn) {
    // The server created first gets the highest order, so sorting by id alone would fail. The two
    // servers with order 3 must then come out by id.
    auto late = insert_server("10.0.0.1", 2302, 5);
    auto first = insert_server("10.0.0.2", 2302, 1);
    auto tie_a = insert_server("10.0.0.3", 2302, 3);
    auto tie_b = insert_server("10.0.0.4", 2302, 3);
    {
        auto c = direct();
        // insert_server fills in a query port each time, so the empty one has to be made here.
        c.execute("UPDATE server SET query_port = NULL WHERE id = ?1", first);
        // The times get different numbers (11, 12, 13 here and 21, 22, 23 below), so that two
        // swapped columns would show up in the comparison.
        c.execute(
            "UPDATE server SET name_source = 'discover', branch = 2, wipe_at = 11, "
            "address_changes = 'follow', reboot_last_at = 12, reboot_interval_minutes = 240, "
            "reboot_base_time_local = '06:00', reboot_show_countdown = 1, fix_mods_override = 2, "
            "auto_launch_after_fix = 1, password_state = 'needed', notes = 'n', "
            "last_played_at = 13, mode = 4, extra_args = '-x', auto_launch_override = 0 "
            "WHERE id = ?1",
            late);
        c.execute("INSERT INTO server_last_known (server_id, map, players, max_players, version, "
                  "keywords, server_time, time_acceleration, night_time_acceleration, "
                  "required_dlc_flags, last_reachable_at, queried_at, mods_fetched_at) VALUES "
                  "(?1, 'chernarusplus', 40, 60, '1.25', 'kw', '12:00', 4, 8.5, 3, 21, 22, 23)",
                  late);
    }

    auto r = run(load_saved_servers(db));
    ASSERT_TRUE(r.ok()) << r.error().display();
    ASSERT_EQ(r->size(), 4u);
    EXPECT_EQ((*r)[0].id, first);
    EXPECT_EQ((*r)[1].id, tie_a);
    EXPECT_EQ((*r)[2].id, tie_b);
    EXPECT_EQ((*r)[3].id, late);

    const auto& never = (*r)[0];
    EXPECT_EQ(never.query_port, std::nullopt);
    // Without a server_last_known row the server is still listed, with an empty state.
    EXPECT_EQ(never.last_known, LastKnown{});
    EXPECT_EQ(never.name_source, NameSource::Server);
    EXPECT_EQ(never.address_changes, AddressChanges::Ask);
    EXPECT_EQ(never.password_state, PasswordState::None);
    EXPECT_EQ(never.auto_launch_override, std::nullopt);

    const auto& s = (*r)[3];
    EXPECT_EQ(s.address, "10.0.0.1");
    EXPECT_EQ(s.game_port, 2302);
    EXPECT_EQ(s.query_port, 2303);
    EXPECT_EQ(s.name_source, NameSource::Discover);
    EXPECT_EQ(s.branch, 2);
    EXPECT_EQ(s.wipe_at, 11);
    EXPECT_EQ(s.address_changes, AddressChanges::Follow);
    EXPECT_EQ(s.reboot_last_at, 12);
    EXPECT_EQ(s.reboot_interval_minutes, 240);
    EXPECT_EQ(s.reboot_base_time_local, "06:00");
    EXPECT_TRUE(s.reboot_show_countdown);
    EXPECT_EQ(s.fix_mods_override, 2);
    EXPECT_TRUE(s.auto_launch_after_fix);
    EXPECT_EQ(s.password_state, PasswordState::Needed);
    EXPECT_EQ(s.notes, "n");
    EXPECT_EQ(s.custom_order, 5);
    EXPECT_EQ(s.last_played_at, 13);
    EXPECT_EQ(s.created_at, 1000);
    EXPECT_EQ(s.mode, 4);
    EXPECT_EQ(s.extra_args, "-x");
    // A stored 0 is a definite no, unlike the NULL of the first server, which loads as nullopt.
    EXPECT_EQ(s.auto_launch_override, false);
    LastKnown k{"chernarusplus", 40, 60, "1.25", "kw", "12:00", 4.0, 8.5, 3, 21, 22, 23};
    EXPECT_EQ(s.last_known, k);
}

// Rows that only a program ignoring the table's checks could write.
TEST_F(LoadServersTest, RowOutsideTheChecksFailsTheWholeLoad) {
    struct Case {
        const char* set;
        const char* text;
    };
    // Stored words must match in case, so 'Server' is unknown though 'server' is valid. The second
    // case puts a quote, a backslash and a line break into the value; the message shows them
    // escaped and so stays on one line.
    const Case cases[] = {
        {"name_source = 'Server'", "refused: unknown name source \"Server\""},
        {"address_changes = 'a\"b\\c\nd'", "refused: unknown address-change setting "
                                           "\"a\\\"b\\\\c\\nd\""},
        {"password_state = 'Stored'", "refused: unknown password state \"Stored\""},
        {"game_port = 0", "refused: game port 0 isn't 1 to 65535"},
        {"query_port = -1", "refused: query port -1 isn't 1 to 65535"},
        {"query_port = 65536", "refused: query port 65536 isn't 1 to 65535"},
    };
    insert_server("10.0.0.1", 2302);
    auto bad = insert_server("10.0.0.2", 2302);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        {
            auto conn = direct();
            // Lets this connection write values that the table's checks would refuse; the setting
            // isn't stored in the file.
            conn.exec("PRAGMA ignore_check_constraints = ON");
            // Puts valid values back into both rows first, so each case has exactly one fault and
            // its message can only come from that column.
            conn.exec("UPDATE server SET name_source = 'server', address_changes = 'ask', "
                      "password_state = 'none', game_port = 2302, query_port = 2303");
            conn.execute("UPDATE server SET " + std::string(c.set) + " WHERE id = ?1", bad);
        }
        auto r = run(load_saved_servers(db));
        // The first server is valid in every case, yet none of the list is returned.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, DbError::Kind::Refused);
        EXPECT_EQ(r.error().display(), c.text);
    }
}

TEST_F(LoadServersTest, ValueOfAnotherTypeIsAnSqliteError) {
    auto id = insert_server("10.0.0.1", 2302);
    direct().execute("INSERT INTO server_last_known (server_id, queried_at) VALUES (?1, 5)", id);
    {
        // A STRICT table keeps types; only a file written without it could
        // hold text here, so rebuild the row in a plain copy of the table.
        auto c = direct();
        c.exec("PRAGMA foreign_keys = OFF");
        c.exec("ALTER TABLE server_last_known RENAME TO slk_strict");
        c.exec("CREATE TABLE server_last_known (server_id INTEGER PRIMARY KEY, map TEXT, "
               "players INTEGER, max_players INTEGER, version TEXT, keywords TEXT, "
               "server_time TEXT, time_acceleration REAL, night_time_acceleration REAL, "
               "required_dlc_flags INTEGER, last_reachable_at INTEGER, queried_at INTEGER, "
               "mods_fetched_at INTEGER)");
        // In a table that isn't STRICT, INTEGER is only a preference: SQLite can't turn 'many'
        // into a number and keeps it as text. The loader finds this table by its name, and the old
        // one stays behind as slk_strict.
        c.execute("INSERT INTO server_last_known (server_id, players) VALUES (?1, 'many')", id);
    }
    auto r = run(load_saved_servers(db));
    ASSERT_FALSE(r.ok());
    // A value of the wrong type is an Sqlite error, while one of the right type but outside the
    // allowed set, as in the test above, is a refusal.
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
}

TEST_F(LoadServersTest, FindIgnoresAsciiCaseButNotThePort) {
    auto id = insert_server("Dayz.Example.org", 2302);
    auto found = [&](std::string address, std::uint16_t port) {
        auto body = [address, port](Connection& c) -> DbResult<std::optional<std::int64_t>> {
            return find_saved_server_id(c, address, port);
        };
        auto r = run(db.read(std::move(body)));
        EXPECT_TRUE(r.ok());
        // A failed read and an unknown address both give nullopt here; the expectation above tells
        // them apart.
        return r.ok() ? *r : std::nullopt;
    };
    EXPECT_EQ(found("dayz.EXAMPLE.org", 2302), id);
    // The address matches as before, and only the port differs, so the port is part of what
    // identifies a server.
    EXPECT_EQ(found("dayz.example.org", 2402), std::nullopt);
}

TEST_F(LoadServersTest, RequireGivesNotFoundForARemovedServer) {
    auto id = insert_server("10.0.0.1", 2302);
    direct().execute("DELETE FROM server WHERE id = ?1", id);
    // The row was deleted by another connection while the service was running, and the read still
    // has to notice that it is gone.
    auto r = run(db.read([id](Connection& c) { return require_saved_server(c, id); }));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), DbError::not_found("saved server", id));
    EXPECT_EQ(r.error().display(), "no saved server with ID " + std::to_string(id));
}

TEST(ServersTextTest, TrimsUnicodeWhiteSpaceOnly) {
    // The ends mix ASCII blanks with U+00A0, U+3000 and U+2009, while the space between a and b is
    // kept.
    EXPECT_EQ(trim_white_space(" \t\u00a0\u3000 a b \u2009\n"), "a b");
    EXPECT_EQ(trim_white_space("\u00a0"), "");
    EXPECT_EQ(trim_white_space("x\u200b"), "x\u200b"); // zero-width space is no white space
    // Bytes that aren't valid UTF-8 count as text: they stop the trimming on both sides and stay
    // in place. The final C2 could begin a no-break space, but its second byte is missing.
    EXPECT_EQ(trim_white_space("\xff a \xc2"), "\xff a \xc2");
    // Control characters appear as their code point in hex without leading zeros. U+0085 takes two
    // bytes in UTF-8 but gives one escape, so quoting goes by character and not by byte.
    EXPECT_EQ(quote_stored_text("a\x01\u0085"), "\"a\\u{1}\\u{85}\"");
}

} // namespace
} // namespace tarnik::db::test
