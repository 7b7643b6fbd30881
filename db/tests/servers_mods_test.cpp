// A server's mods and keys, the user's order, and the Discover link's columns.

#include "db/src/servers.hpp"
#include "db/src/servers_discover_link.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/servers_order.hpp"
#include "db/tests/servers_fixture.hpp"

#include <algorithm>
#include <map>
#include <tuple>

namespace tarnik::db::test {
namespace {

// Covers what is kept along with a saved server: mods and keys, the user's order, the address
// policy and the schedule carried over from a listing. Tests arrange rows with the fixture, call
// the service, then read back through the loaders or with raw SQL, so stored columns such as
// load_order are checked as well as loaded values. The replace helper writes mods and then keys in
// one write body, and orders maps each server id to its custom_order.
class ServerModsTest : public ServersStoreTest {
protected:
    void replace(std::int64_t id, std::vector<ServerMod> mods, std::vector<std::string> keys) {
        // The body owns its lists, so it doesn't depend on the arguments' lifetime. Its return
        // type is deduced, so both SQL helpers must return the same type; a failure on the mods
        // returns before the keys are touched.
        auto body = [id, mods = std::move(mods), keys = std::move(keys)](Connection& c) {
            if (auto m = replace_server_mods_sql(c, id, mods); !m)
                return m;
            return replace_server_keys_sql(c, id, keys);
        };
        auto r = run(db.write(std::move(body)));
        ASSERT_TRUE(r.ok()) << r.error().display();
    }

    std::map<std::int64_t, std::int64_t> orders() {
        std::map<std::int64_t, std::int64_t> out;
        auto c = direct();
        auto s = c.prepare("SELECT id, custom_order FROM server");
        while (s.step())
            out[s.i64(0)] = s.i64(1);
        return out;
    }
};

TEST_F(ServerModsTest, UnknownServerReadsEmpty) {
    auto mods = run(load_server_mods(db, 42));
    auto keys = run(load_server_keys(db, 42));
    ASSERT_TRUE(mods.ok() && keys.ok());
    EXPECT_TRUE(mods->empty());
    EXPECT_TRUE(keys->empty());
}

TEST_F(ServerModsTest, ReplacingRenumbersTheLoadOrderAndFoldsKeyCase) {
    auto id = insert_server("10.0.0.1", 2302);
    // The load order comes from the position in the list, not from the mod id: mod 3 gets 0, mod 1
    // gets 1 and mod 2 gets 2. Of two keys that differ only in case, the first spelling is kept.
    replace(id, {{3, "A", 1}, {1, "B", std::nullopt}, {2, "C", 3}},
            {"abc.bikey", "ABC.bikey", "Zed.bikey", "b.bikey"});
    EXPECT_EQ(count("FROM server_mod WHERE server_id = ?1 AND load_order IN (0, 1, 2)", id), 3);
    auto mods = run(load_server_mods(db, id));
    ASSERT_TRUE(mods.ok());
    EXPECT_EQ(*mods, (std::vector<ServerMod>{{3, "A", 1}, {1, "B", std::nullopt}, {2, "C", 3}}));
    auto keys = run(load_server_keys(db, id));
    ASSERT_TRUE(keys.ok());
    // Reading back ignores case as well: byte order would put "Zed.bikey" before "b.bikey".
    EXPECT_EQ(*keys, (std::vector<std::string>{"abc.bikey", "b.bikey", "Zed.bikey"}));

    // A replacement leaves nothing of the old lists: mod 2 moves from load order 2 to 0, and an
    // empty key list removes the keys.
    replace(id, {{2, "C", 3}}, {});
    EXPECT_EQ(count("FROM server_mod WHERE server_id = ?1 AND load_order = 0", id), 1);
    EXPECT_EQ(count("FROM server_mod WHERE server_id = ?1", id), 1);
    EXPECT_EQ(count("FROM server_key WHERE server_id = ?1", id), 0);
}

TEST_F(ServerModsTest, ModListsCoverServersWithModsOnly) {
    auto keys_only = insert_server("10.0.0.1", 2302);
    auto with_mods = insert_server("10.0.0.2", 2302);
    auto fetched = insert_server("10.0.0.3", 2302);
    replace(keys_only, {}, {"k.bikey"});
    replace(with_mods, {{1, "one", std::nullopt}, {2, "two", 2}}, {"x.bikey"});
    replace(fetched, {{9, "nine", 9}}, {});
    // The fetch time comes from server_last_known, so with_mods, which has no such row, gives
    // nullopt.
    direct().execute("INSERT INTO server_last_known (server_id, mods_fetched_at) VALUES (?1, 77)",
                     fetched);

    auto r = run(load_server_mod_lists(db));
    ASSERT_TRUE(r.ok()) << r.error().display();
    std::vector<ServerModList> expected{
        {with_mods,
         "10.0.0.2 name",
         {{1, "one", std::nullopt}, {2, "two", 2}},
         std::nullopt,
         {"x.bikey"}},
        {fetched, "10.0.0.3 name", {{9, "nine", 9}}, 77, {}},
    };
    EXPECT_EQ(*r, expected);
}

TEST_F(ServerModsTest, CustomOrderPutsTheGivenIdsFirst) {
    auto one = insert_server("10.0.0.1", 2302, 1);
    auto two = insert_server("10.0.0.2", 2302, 2);
    auto three = insert_server("10.0.0.3", 2302, 3);

    // Listed ids take their index (three 0, one 1), and the servers left out follow from the
    // list's length on, so two gets 2.
    ASSERT_TRUE(run(save_custom_order(db, {three, one})).ok());
    EXPECT_EQ(orders(), (std::map<std::int64_t, std::int64_t>{{one, 1}, {two, 2}, {three, 0}}));

    // An unknown id uses up its place; an id given twice keeps the later one.
    ASSERT_TRUE(run(save_custom_order(db, {three + 100, one})).ok());
    // The unknown id used up 0 and one has 1. The others keep their earlier order, in which three
    // (0) came before two (2), and so get 2 and 3.
    EXPECT_EQ(orders(), (std::map<std::int64_t, std::int64_t>{{one, 1}, {two, 3}, {three, 2}}));
    // Here two is first given 0 and then 2, one gets 1, and three starts after the list's three
    // places, at 3.
    ASSERT_TRUE(run(save_custom_order(db, {two, one, two})).ok());
    EXPECT_EQ(orders(), (std::map<std::int64_t, std::int64_t>{{one, 1}, {two, 2}, {three, 3}}));
}

TEST_F(ServerModsTest, AddressPoliciesRoundTripAndRefuseUnknownText) {
    auto a = insert_server("10.0.0.1", 2302);
    auto b = insert_server("10.0.0.2", 2302);
    ASSERT_TRUE(run(set_address_changes(db, a, AddressChanges::Follow)).ok());
    ASSERT_TRUE(run(set_kept_address(db, b, std::string("10.9.9.9"))).ok());
    ASSERT_TRUE(run(set_address_changes(db, 999, AddressChanges::Off)).ok()); // no row: no error

    auto r = run(load_address_policies(db));
    ASSERT_TRUE(r.ok()) << r.error().display();
    std::vector<AddressPolicy> got = *r;
    // Sorted by id so that the comparison doesn't depend on the order the loader gives.
    std::sort(got.begin(), got.end(), [](auto& x, auto& y) { return x.server_id < y.server_id; });
    EXPECT_EQ(got, (std::vector<AddressPolicy>{{a, AddressChanges::Follow, std::nullopt},
                                               {b, AddressChanges::Ask, "10.9.9.9"}}));

    ASSERT_TRUE(run(set_kept_address(db, b, std::nullopt)).ok());
    EXPECT_EQ(count("FROM server WHERE id = ?1 AND kept_address IS NULL", b), 1);

    {
        auto c = direct();
        c.exec("PRAGMA ignore_check_constraints = ON");
        c.execute("UPDATE server SET address_changes = 'Follow' WHERE id = ?1", a);
    }
    // One unreadable policy fails the whole load, though the row of b is still good.
    auto bad = run(load_address_policies(db));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().display(), "refused: unknown address-change setting \"Follow\"");
}

TEST_F(ServerModsTest, ListingScheduleFillsOnlyWhatTheServerDoesNotKeep) {
    auto id = insert_server("10.0.0.1", 2302);
    auto carry = [&](std::optional<std::int64_t> wipe, std::optional<std::int64_t> interval,
                     std::optional<std::string> base) {
        auto r = run(carry_listing_schedule(db, id, wipe, interval, std::move(base)));
        EXPECT_TRUE(r.ok());
        // True means that the row was changed. A failed call gives false too, but the expectation
        // above has then already failed the test.
        return r.ok() && *r;
    };
    auto row = [&] {
        auto c = direct();
        auto s = c.query("SELECT wipe_at, reboot_interval_minutes, reboot_base_time_local "
                         "FROM server WHERE id = ?1",
                         id);
        s.step();
        return std::tuple{s.opt_i64(0), s.opt_i64(1), s.opt_text(2)};
    };
    using Row = std::tuple<std::optional<std::int64_t>, std::optional<std::int64_t>,
                           std::optional<std::string>>;

    EXPECT_TRUE(carry(1000, 240, "06:00"));
    EXPECT_EQ(row(), (Row{1000, 240, "06:00"}));
    EXPECT_FALSE(carry(1000, 240, "06:00")); // the same values change nothing
    // An interval of 0 or less counts as none given, and nullopt leaves the stored value alone.
    EXPECT_FALSE(carry(std::nullopt, 0, std::nullopt));
    EXPECT_FALSE(carry(std::nullopt, -5, std::nullopt));
    EXPECT_EQ(row(), (Row{1000, 240, "06:00"}));

    // With wipe_own set the listing's wipe time is ignored, but the reboot fields still follow:
    // the next call keeps 1000 and changes 240 to 120.
    direct().execute("UPDATE server SET wipe_own = 1 WHERE id = ?1", id);
    EXPECT_FALSE(carry(2000, std::nullopt, std::nullopt));
    EXPECT_TRUE(carry(2000, 120, std::nullopt));
    EXPECT_EQ(row(), (Row{1000, 120, "06:00"}));

    // reboot_own covers both the interval and the base time, so with both marks set nothing is
    // left to fill.
    direct().execute("UPDATE server SET reboot_own = 1 WHERE id = ?1", id);
    EXPECT_FALSE(carry(3000, 60, "03:00"));
    EXPECT_EQ(row(), (Row{1000, 120, "06:00"}));
}

} // namespace
} // namespace tarnik::db::test
