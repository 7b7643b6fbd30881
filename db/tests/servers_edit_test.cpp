// Adding, editing and removing saved servers on a real client.db.

#include "db/src/secret.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/servers_query.hpp"
#include "db/tests/servers_fixture.hpp"

namespace tarnik::db::test {
namespace {

// Changes go through the same calls the program uses, and the outcome is read back either as a
// loaded server or as row counts taken straight from the tables. The counts show leftovers in
// tables that a loaded server might not reveal.
class EditServersTest : public ServersStoreTest {
protected:
    // Returns the new ID, or 0 after recording a failure. The query port is the game port plus
    // one, so 65535 would wrap to 0, which add_server refuses.
    std::int64_t add(std::string address, std::uint16_t game_port) {
        auto r = run(add_server(db, NewServer{std::move(address), game_port,
                                              static_cast<std::uint16_t>(game_port + 1), "name",
                                              NameSource::Server, std::nullopt}));
        EXPECT_TRUE(r.ok()) << r.error().display();
        return r.ok() ? *r : 0;
    }

    // Picks the server out of the full list. Failures are recorded with non-fatal checks because
    // gtest's ASSERT macros can't be used in a function that returns a value; an unknown ID
    // therefore yields an empty server and the test runs on.
    SavedServer load(std::int64_t id) {
        auto r = run(load_saved_servers(db));
        EXPECT_TRUE(r.ok()) << r.error().display();
        for (auto& s : *r)
            if (s.id == id)
                return s;
        ADD_FAILURE() << "no server " << id;
        return {};
    }

    // An edit that keeps everything as add() left it.
    static ServerEdit edit_of(const SavedServer& s) {
        // Wipe, reboot, notes, mode and launch fields are not copied and stay at ServerEdit's own
        // initial values. A test that has stored any of them must set them again or keep using the
        // same edit, as EditStoresEveryFieldAndShapesTwo does.
        ServerEdit e;
        e.id = s.id;
        e.address = s.address;
        e.game_port = s.game_port;
        // A server saved without a query port gets 1 here, because an edit with port 0 is refused.
        e.query_port = s.query_port.value_or(1);
        e.name = s.name;
        e.name_source = s.name_source;
        e.group_id = s.group_id;
        e.branch = s.branch;
        e.address_changes = s.address_changes;
        return e;
    }

    // Gives the server a last-known row, a mod and a key.
    void gather_query_data(std::int64_t id) {
        // One answer, one mod and one key make exactly one row in each of the three tables, which
        // is why gathered_rows() is expected to be 3 afterwards.
        QueryResult q{id, 100,
                      QueryAnswer{"srv", "map", 1, 2, "v", "k", std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt},
                      QueryMods{{ServerMod{1559212036, "CF", 7}}, {"cf.bikey"}}};
        auto r = run(store_query_result(db, {q}));
        ASSERT_TRUE(r.ok()) << r.error().display();
    }

    // Sums the three tables, so 0 proves all of them empty for this server, and 3 means that
    // everything from gather_query_data() is still there.
    std::int64_t gathered_rows(std::int64_t id) {
        return count("FROM server_last_known WHERE server_id = ?1", id) +
               count("FROM server_mod WHERE server_id = ?1", id) +
               count("FROM server_key WHERE server_id = ?1", id);
    }
};

// An address made only of white space counts as missing, and that includes the no-break space, not
// just ASCII blanks. A port of 0 counts as missing too, unlike an absent query port, which
// add_server accepts.
TEST_F(EditServersTest, AddRefusesMissingAddressOrPort) {
    const std::string refusal = "refused: a server needs an address, a game port and a query port";
    const NewServer cases[] = {
        {" \t\u00a0", 2302, 2303, "", NameSource::User, std::nullopt},
        {"10.0.0.1", 0, 2303, "", NameSource::User, std::nullopt},
        {"10.0.0.1", 2302, 0, "", NameSource::User, std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = run(add_server(db, c));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().display(), refusal);
    }
    // The condition is always true and only uses up the bound value, so this counts every server:
    // no refused case may leave a row.
    EXPECT_EQ(count("FROM server WHERE ?1 = ?1", 0), 0);
}

TEST_F(EditServersTest, AddTrimsAndAppendsToTheUserOrder) {
    // The address starts with an em space, so trimming has to know Unicode blanks. Letter case
    // inside the address is kept.
    auto r = run(add_server(db, NewServer{"\u2003 Host.Example \t", 2302, 27016, "  Spaced  ",
                                          NameSource::User, std::nullopt}));
    ASSERT_TRUE(r.ok()) << r.error().display();
    auto s = load(*r);
    EXPECT_EQ(s.address, "Host.Example");
    EXPECT_EQ(s.name, "  Spaced  "); // the name is kept as given
    EXPECT_EQ(s.query_port, 27016);
    EXPECT_EQ(s.name_source, NameSource::User);
    EXPECT_EQ(s.custom_order, 0);
    EXPECT_GT(s.created_at, 0);

    // Tells "highest order plus one" from "number of servers": with a single server at 7 the next
    // one must get 8, where a count would give 1.
    direct().execute("UPDATE server SET custom_order = 7 WHERE id = ?1", *r);
    auto next = add("10.0.0.2", 2302);
    EXPECT_EQ(load(next).custom_order, 8);
}

TEST_F(EditServersTest, AddTakesAServerNamedByHostWithoutAQueryPort) {
    auto r = run(add_server(db, NewServer{"dayz.example.org", 2302, std::nullopt, "Host",
                                          NameSource::User, std::nullopt}));
    ASSERT_TRUE(r.ok()) << r.error().display();
    // The absent port is stored as absent and not replaced by a guess such as the game port plus
    // one.
    EXPECT_EQ(load(*r).query_port, std::nullopt);
    EXPECT_EQ(load(*r).address, "dayz.example.org");
}

TEST_F(EditServersTest, ANameFromALinkOrFileIsBoundedLikeAServersAnswer) {
    auto r = run(add_server(db, NewServer{"10.0.0.9", 2302, 2303, std::string(5000, 'x'),
                                          NameSource::User, std::nullopt}));
    ASSERT_TRUE(r.ok()) << r.error().display();
    // The limit is 1024 bytes, and a longer name is cut, not refused.
    EXPECT_EQ(load(*r).name, std::string(1024, 'x'));
    auto e = edit_of(load(*r));
    // The last character takes three bytes, 1026 in all, so a cut at 1024 would leave one stray
    // byte of it. The whole character has to go, leaving 1023 bytes of valid UTF-8. The same bound
    // applies to edits.
    e.name = std::string(1023, 'y') + "\xE2\x82\xAC";
    ASSERT_TRUE(run(update_server(db, e)));
    EXPECT_EQ(load(*r).name, std::string(1023, 'y'));
}

TEST_F(EditServersTest, AddRefusesTheSameAddressInAnyCaseOnTheSamePort) {
    auto id = add("host.example", 2302);
    auto r = run(add_server(
        db, NewServer{"HOST.Example", 2302, 2303, "", NameSource::Server, std::nullopt}));
    ASSERT_FALSE(r.ok());
    // The error carries the ID of the server already saved, which lets a caller point at it.
    EXPECT_EQ(r.error(), DbError::already_saved(id));
    EXPECT_EQ(r.error().display(), "that server is already saved (ID " + std::to_string(id) + ")");
    // The port is part of what makes a server the same: the address that was just refused is
    // accepted on 2402. A failed add() would have returned 0.
    EXPECT_NE(add("HOST.Example", 2402), 0);
}

TEST_F(EditServersTest, EditOfNameKeepsGatheredData) {
    auto id = add("10.0.0.1", 2302);
    gather_query_data(id);
    auto e = edit_of(load(id));
    e.name = "renamed";
    e.query_port = 27016;
    ASSERT_TRUE(run(update_server(db, e)).ok());
    // The query port isn't part of the server's identity either, so changing it along with the
    // name leaves the three gathered rows alone.
    EXPECT_EQ(gathered_rows(id), 3);
    EXPECT_EQ(load(id).name, "renamed");
    EXPECT_EQ(load(id).query_port, 27016);
}

TEST_F(EditServersTest, EditOfAddressOrPortDropsGatheredData) {
    auto id = add("host.example", 2302);
    // The edits build on one another, since each starts from the server as the last one left it.
    // The steps therefore change only letter case, then only the port, then only the host name.
    // Reordering them would mix these causes.
    const std::pair<std::string, std::uint16_t> changes[] = {
        {"Host.example", 2302}, // letter case alone counts
        {"Host.example", 2402},
        {"other.example", 2402},
    };
    for (const auto& [address, port] : changes) {
        // Filled again in each round, because the round before has emptied the tables and a count
        // of 0 would otherwise prove nothing.
        gather_query_data(id);
        auto e = edit_of(load(id));
        e.address = address;
        e.game_port = port;
        auto r = run(update_server(db, e));
        ASSERT_TRUE(r.ok()) << r.error().display();
        EXPECT_EQ(gathered_rows(id), 0) << address << ":" << port;
        EXPECT_EQ(load(id).address, address);
    }
}

TEST_F(EditServersTest, EditStoresEveryFieldAndShapesTwo) {
    auto id = add("10.0.0.1", 2302);
    auto group = direct();
    // The group has to exist first: the foreign key refuses an edit that names an unknown one.
    group.exec("INSERT INTO server_group (name, created_at) VALUES ('g', 1)");
    auto group_id = group.last_insert_rowid();

    ServerEdit e = edit_of(load(id));
    e.address = "  10.0.0.9 ";
    e.name_source = NameSource::User;
    e.group_id = group_id;
    e.branch = 1;
    e.wipe_at = 50;
    e.address_changes = AddressChanges::Off;
    e.reboot_last_at = 60;
    // An interval of zero is no interval and is read back as nullopt, as is the negative one
    // further down; 180 is stored as given.
    e.reboot_interval_minutes = 0;
    e.reboot_base_time_local = "04:00";
    e.reboot_show_countdown = true;
    e.fix_mods_override = 0;
    e.auto_launch_after_fix = true;
    e.notes = "notes";
    e.mode = 5;
    e.extra_args = " -nosplash \n";
    e.auto_launch_override = true;
    e.wipe_own = true;
    ASSERT_TRUE(run(update_server(db, e)).ok());

    auto s = load(id);
    EXPECT_EQ(s.address, "10.0.0.9");
    EXPECT_EQ(s.name_source, NameSource::User);
    EXPECT_EQ(s.group_id, group_id);
    EXPECT_EQ(s.branch, 1);
    EXPECT_EQ(s.wipe_at, 50);
    EXPECT_EQ(s.address_changes, AddressChanges::Off);
    EXPECT_EQ(s.reboot_last_at, 60);
    EXPECT_EQ(s.reboot_interval_minutes, std::nullopt);
    EXPECT_EQ(s.reboot_base_time_local, "04:00");
    EXPECT_TRUE(s.reboot_show_countdown);
    EXPECT_EQ(s.fix_mods_override, 0);
    EXPECT_TRUE(s.auto_launch_after_fix);
    EXPECT_EQ(s.notes, "notes");
    EXPECT_EQ(s.mode, 5);
    EXPECT_EQ(s.extra_args, "-nosplash");
    EXPECT_EQ(s.auto_launch_override, true);
    // The edit set wipe_own but left reboot_own absent, so the second flag still has the 0 it was
    // created with.
    EXPECT_EQ(count("FROM server WHERE id = ?1 AND wipe_own = 1 AND reboot_own = 0", id), 1);

    // Absent flags keep what is stored; present ones are stored.
    e.wipe_own.reset();
    // The other flag is now the present one. Both must read 1 afterwards: wipe_own kept from the
    // first edit, reboot_own stored by this one.
    e.reboot_own = true;
    e.reboot_interval_minutes = -5;
    ASSERT_TRUE(run(update_server(db, e)).ok());
    EXPECT_EQ(count("FROM server WHERE id = ?1 AND wipe_own = 1 AND reboot_own = 1", id), 1);
    EXPECT_EQ(load(id).reboot_interval_minutes, std::nullopt);
    e.reboot_interval_minutes = 180;
    ASSERT_TRUE(run(update_server(db, e)).ok());
    EXPECT_EQ(load(id).reboot_interval_minutes, 180);
}

TEST_F(EditServersTest, EditRefusalsChangeNothing) {
    auto id = add("10.0.0.1", 2302);
    auto other = add("10.0.0.2", 2302);
    const auto before = load(id);
    const std::string range = "refused: a mod-fix, branch or type value out of range";
    struct Case {
        // A plain function pointer is enough because the changes capture nothing; the IDs that
        // vary between runs appear only in the expected texts.
        void (*change)(ServerEdit&);
        std::string text;
    };
    const Case cases[] = {
        {[](ServerEdit& e) { e.mode = 6; }, range},
        {[](ServerEdit& e) { e.mode = 0; }, range},
        {[](ServerEdit& e) { e.branch = 3; }, range},
        {[](ServerEdit& e) { e.branch = -1; }, range},
        {[](ServerEdit& e) { e.fix_mods_override = 3; }, range},
        {[](ServerEdit& e) { e.address = "\n"; },
         "refused: a server needs an address, a game port and a query port"},
        {[](ServerEdit& e) { e.query_port = 0; },
         "refused: a server needs an address, a game port and a query port"},
        {[](ServerEdit& e) { e.address = "10.0.0.2"; },
         "that server is already saved (ID " + std::to_string(other) + ")"},
        {[](ServerEdit& e) { e.id += 100; }, "no saved server with ID " + std::to_string(id + 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = edit_of(before);
        // Every case also carries a valid new name, so an edit that wrote some fields before
        // refusing would show up in the comparison with the earlier server.
        e.name = "changed";
        c.change(e);
        auto r = run(update_server(db, e));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().display(), c.text);
        EXPECT_EQ(load(id), before);
    }
}

TEST_F(EditServersTest, FailedEditLeavesNothingBehind) {
    auto id = add("10.0.0.1", 2302);
    gather_query_data(id);
    auto e = edit_of(load(id));
    // A new address makes an edit drop the gathered rows. Combined with the failing group below,
    // it shows that the removal and the UPDATE stand or fall together: all three rows and the old
    // address must survive.
    e.address = "10.0.0.5";
    e.group_id = 999; // no such group: the foreign key refuses the UPDATE
    auto r = run(update_server(db, e));
    ASSERT_FALSE(r.ok());
    // The kind shows that the refusal came from the database itself and not from a check made
    // before writing.
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    EXPECT_EQ(gathered_rows(id), 3);
    EXPECT_EQ(load(id).address, "10.0.0.1");
}

TEST_F(EditServersTest, RemoveTakesWhatHangsOnTheServer) {
    auto id = add("10.0.0.1", 2302);
    // A second server with the same kinds of rows shows that the removal is limited to one ID and
    // doesn't simply empty the tables.
    auto kept = add("10.0.0.2", 2302);
    gather_query_data(id);
    gather_query_data(kept);
    auto account = insert_account(76561198000000001);
    {
        // The block closes this extra connection before remove_server() does its work.
        auto c = direct();
        c.execute("INSERT INTO play_time (account_id, server_id, seconds) VALUES (?1, ?2, 60)",
                  account, id);
        // Secrets are tied to a server only by its ID written as text in owner, hence to_string
        // here and the CAST in the counts below.
        c.execute("INSERT INTO secret (kind, owner, protected) VALUES ('server_password', ?1, "
                  "x'00'), ('server_password', ?2, x'00')",
                  std::to_string(id), std::to_string(kept));
    }
    ASSERT_TRUE(run(remove_server(db, id)).ok());
    EXPECT_EQ(gathered_rows(id), 0);
    EXPECT_EQ(count("FROM play_time WHERE server_id = ?1", id), 0);
    EXPECT_EQ(count("FROM secret WHERE owner = CAST(?1 AS TEXT)", id), 0);
    EXPECT_EQ(count("FROM secret WHERE owner = CAST(?1 AS TEXT)", kept), 1);
    EXPECT_EQ(gathered_rows(kept), 3);

    // Removing the same server twice is an error, not a silent success.
    auto again = run(remove_server(db, id));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), DbError::not_found("saved server", id));
}

TEST_F(EditServersTest, RemoveForgetsThePasswordInTheKeyring) {
    if (std::getenv("TARNIK_TEST_KEYRING") == nullptr)
        GTEST_SKIP() << "needs a private Secret Service: run it through db/tests/with_keyring.sh";
    auto id = add("10.0.0.1", 2302);
    auto kept = add("10.0.0.2", 2302);
    const auto store = direct().query_one<std::string>("SELECT store_id FROM store_identity");
    // In the keyring the owner is the store's ID, a slash and the server's ID, while the secret
    // table uses the bare server ID. The prefix keeps servers with equal IDs in different
    // databases apart, so this must match what remove_server() builds.
    auto owner = [&](std::int64_t server) { return store + "/" + std::to_string(server); };
    for (auto server : {id, kept}) {
        auto stored = run(store_keyring_item(SecretKind::ServerPassword, owner(server),
                                             "Tarnik: test", "hunter2"));
        ASSERT_TRUE(stored.ok()) << stored.error().text;
    }
    ASSERT_TRUE(run(remove_server(db, id)).ok());
    // A missing item is a successful read of nullopt. Checking for success first keeps a keyring
    // failure from passing as a forgotten password.
    auto gone = run(fetch_keyring_secret(SecretKind::ServerPassword, owner(id)));
    ASSERT_TRUE(gone.ok()) << gone.error().text;
    EXPECT_EQ(*gone, std::nullopt);
    // The other server's password must still be readable, so the removal may not match on the
    // store or the kind alone.
    auto other = run(fetch_keyring_secret(SecretKind::ServerPassword, owner(kept)));
    ASSERT_TRUE(other.ok()) << other.error().text;
    EXPECT_EQ(*other, "hunter2");
}

} // namespace
} // namespace tarnik::db::test
