// The Discover cache, state and view choices on a real client.db.

#include "db/src/discover_state.hpp"
#include "db/src/discover_store.hpp"
#include "db/tests/store_db_fixture.hpp"

#include <atomic>
#include <limits>
#include <set>
#include <thread>

namespace tarnik::db::test {
namespace {

// Fills in only what the tests need to tell listings apart. The port is the same unless given, so
// two listings with one address are also on one place.
DiscoverListing listing(std::int64_t id, std::string address, std::uint16_t port = 2302) {
    DiscoverListing l;
    l.id = id;
    l.address = std::move(address);
    l.game_port = port;
    l.name = "Listing " + std::to_string(id);
    return l;
}

// Runs the store and load calls against a real database and unwraps their results, so a test can
// compare plain values. Tests that expect a store to fail call store_discover_listings themselves
// and look at its error.
class DiscoverCache : public StoreDbTest {
protected:
    // With complete set, the batch stands for the whole cache and listings it lacks are removed;
    // otherwise it only adds and updates. The result counts the listings stored, then those
    // removed: {1, 1} is one of each.
    StoredListings store(std::vector<DiscoverListing> ls, bool complete) {
        return ok(run(store_discover_listings(db, std::move(ls), complete)));
    }
    std::vector<DiscoverListing> listings() { return ok(run(load_discover_listings(db))); }
    // Keeps the order of the load, which the tests expect to be ascending by id whatever the order
    // of storing.
    std::vector<std::int64_t> ids() {
        std::vector<std::int64_t> out;
        for (const auto& l : listings())
            out.push_back(l.id);
        return out;
    }
    // Every recorded address of a listing, as "address:port".
    std::set<std::string> history(std::int64_t id) {
        // The set makes the order of the rows irrelevant but compares letters exactly, so one
        // place kept in two spellings would show as two entries.
        std::set<std::string> out;
        for (const auto& a : ok(run(load_discover_addresses(db))))
            if (a.listing_id == id)
                out.insert(a.address + ":" + std::to_string(a.game_port));
        return out;
    }
};

TEST_F(DiscoverCache, AListingComesBackAsItWasStored) {
    DiscoverListing l = listing(7, "Host.Example", 2402);
    l.query_port = 2403;
    l.country = "DE";
    l.mode = 3;
    l.roleplay = true;
    l.ai = true;
    l.map = "Chernarus";
    l.dlc_flags = 4;
    l.passworded = true;
    l.language = "Deutsch";
    l.group_name = "G";
    l.group_id = 11;
    l.wipe_at = 1'700'000'000'000;
    // The last minute of a day: 24 * 60 - 1. The next test shows that 1440 is no longer kept.
    l.reboot_utc_min = 1439;
    l.reboot_every_min = 240;
    l.website = "https://w.example";
    l.discord = "abc";
    l.about = "About";
    l.listed_at = 1;
    l.answered_at = 2;
    l.offline_days = 3;
    l.added_by = 76561198000000001u;
    l.updated_at = 4;
    l.mine = true;
    // The ids take in a negative one for a mod known by name only and the largest signed 64-bit
    // value, and the last mod has an empty name. None of them may be dropped or reordered.
    l.mods = {
        {1559212036, "A"}, {-1, "named only"}, {std::numeric_limits<std::int64_t>::max(), ""}};
    l.owners = {{76561198000000001u, "owner"}};
    EXPECT_EQ(store({l}, true), (StoredListings{1, 0}));
    // Compares whole listings, so a field forgotten in either the write or the read fails here.
    EXPECT_EQ(listings(), std::vector<DiscoverListing>{l});
}

TEST_F(DiscoverCache, ValuesTheTableCantHoldAreAdjustedNotRefused) {
    DiscoverListing odd = listing(1, "a");
    // Each value lies just outside or far from what its column takes. Optional ones (mode, reboot
    // times) come back as none, while the numbers that must have a value (flags, days offline)
    // come back as 0 instead of -3 and -1.
    odd.mode = 7;
    odd.reboot_utc_min = 1440;
    odd.reboot_every_min = 0;
    odd.dlc_flags = -3;
    odd.offline_days = -1;
    // SQLite integers are signed 64-bit, so the largest unsigned id can't be stored as it is and
    // comes back as 9223372036854775807. The last owner below is limited in the same way.
    odd.added_by = std::numeric_limits<std::uint64_t>::max();
    odd.owners = {{30, "c"}, {10, "a"}, {20, "b"}, {std::numeric_limits<std::uint64_t>::max(), ""}};
    DiscoverListing zero = listing(2, "b");
    // Together with the 7 above this tries mode on both sides of its range.
    zero.mode = 0;
    store({odd, zero}, true);
    const auto back = listings();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].mode, std::nullopt);
    EXPECT_EQ(back[1].mode, std::nullopt);
    EXPECT_EQ(back[0].reboot_utc_min, std::nullopt);
    EXPECT_EQ(back[0].reboot_every_min, std::nullopt);
    EXPECT_EQ(back[0].dlc_flags, 0);
    EXPECT_EQ(back[0].offline_days, 0);
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(back[0].added_by, max);
    // Owners come back by Steam id, not in the order stored.
    EXPECT_EQ(back[0].owners,
              (std::vector<DiscoverListingOwner>{{10, "a"}, {20, "b"}, {30, "c"}, {max, ""}}));
}

TEST_F(DiscoverCache, AListingOnAnotherOnesPlaceTakesItOver) {
    DiscoverListing five = listing(5, "old.example");
    // One mod and one owner, so the counts further down can show whether the rows of an absorbed
    // listing are left behind.
    five.mods = {{1, "m"}};
    five.owners = {{9, "o"}};
    store({five}, true);
    store({listing(5, "host.example")}, false); // 5 moved: two addresses now
    // 7 arrives on 5's place, written in other letters.
    store({listing(7, "HOST.example")}, false);
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{7}));
    // 5's addresses are 7's now; the same place in other letters is one.
    EXPECT_EQ(history(7), (std::set<std::string>{"HOST.example:2302", "old.example:2302"}));
    // Listing 7 came without mods and owners. It takes over 5's addresses but not these, so both
    // tables end up empty.
    EXPECT_EQ(count("SELECT count(*) FROM discover_listing_mod"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM discover_listing_owner"), 0);

    // Two on one place in one batch: the later one absorbs the earlier.
    store({listing(20, "same.example"), listing(21, "same.example")}, false);
    auto now = ids();
    EXPECT_EQ(now, (std::vector<std::int64_t>{7, 21}));

    // Later in the same batch, one that was absorbed comes back on a place
    // of its own, and one given twice is kept as it was given last.
    DiscoverListing first = listing(30, "twice.example");
    first.mods = {{1, "a"}, {2, "b"}};
    DiscoverListing last = listing(30, "twice.example");
    last.mods = {{3, "c"}};
    // Traced in order: 41 takes 40's place and absorbs it, then 40 returns on own.example and is a
    // listing again. Of the two entries for 30 the last one counts, so its mods are {3, "c"} alone
    // and not all three.
    store({listing(40, "shared.example"), listing(41, "shared.example"), listing(40, "own.example"),
           first, last},
          false);
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{7, 21, 30, 40, 41}));
    // The listings come by id (7, 21, 30, 40, 41), so index 2 is listing 30 and index 3 is listing
    // 40.
    EXPECT_EQ(listings().at(2).mods, last.mods);
    EXPECT_EQ(listings().at(3).address, "own.example");
}

TEST_F(DiscoverCache, AMovedListingKeepsItsHistoryAndItsNewMods) {
    DiscoverListing l = listing(3, "first.example");
    // Five mods first and three afterwards: if the old rows weren't removed, those with load order
    // 3 and 4 would outlive the second store.
    for (int i = 0; i < 5; ++i)
        l.mods.push_back({100 + i, "m" + std::to_string(i)});
    store({l}, true);
    l.address = "second.example";
    l.mods = {{200, "x"}, {201, "y"}, {202, "z"}};
    store({l}, true);
    EXPECT_EQ(history(3), (std::set<std::string>{"first.example:2302", "second.example:2302"}));
    EXPECT_EQ(listings().at(0).mods, l.mods);
    // Reads the load orders from the table itself: "012" means that they count up from 0 without
    // gaps or leftovers.
    EXPECT_EQ(direct().query_one<std::string>(
                  "SELECT group_concat(load_order, '') FROM (SELECT load_order FROM "
                  "discover_listing_mod WHERE listing_id = 3 ORDER BY load_order)"),
              "012");
}

TEST_F(DiscoverCache, OnlyACompleteStoreRemovesWhatItLacks) {
    DiscoverListing gone = listing(1, "gone.example");
    gone.mods = {{1, "m"}};
    gone.owners = {{2, "o"}};
    store({gone, listing(2, "kept.example")}, true);
    // Listing 1 isn't in this batch, but the batch isn't complete, so nothing is removed.
    EXPECT_EQ(store({listing(2, "kept.example")}, false), (StoredListings{1, 0}));
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(store({}, true), (StoredListings{0, 0})) << "an empty export deletes nothing";
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2}));

    exec("INSERT INTO discover_list (id) VALUES ('L'); "
         "INSERT INTO discover_list_item (list_id, listing_id) VALUES ('L', 1)");
    // Now the batch is complete and not empty, so listing 1 goes, and its mod, owner and address
    // rows with it. The list item that names it stays, so a list doesn't lose its entry when a
    // listing drops out of the cache.
    EXPECT_EQ(store({listing(2, "kept.example")}, true), (StoredListings{1, 1}));
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM discover_listing_mod) + "
                    "(SELECT count(*) FROM discover_listing_owner) + "
                    "(SELECT count(*) FROM discover_address WHERE listing_id = 1)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM discover_list_item"), 1) << "list items stay";
}

TEST_F(DiscoverCache, AFailureMidBatchLeavesTheOldCacheWhole) {
    DiscoverListing old = listing(1, "old.example");
    old.mods = {{1, "m"}};
    store({old, listing(2, "two.example")}, true);
    // The trigger makes the database itself refuse listing 3, which stands after the changed
    // listing 1 in the batch. What was already written for 1 then has to be undone.
    exec("CREATE TRIGGER refuse_third BEFORE INSERT ON discover_listing WHEN NEW.id = 3 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    DiscoverListing changed = old;
    changed.name = "changed";
    changed.mods = {};
    auto r = run(store_discover_listings(db, {changed, listing(3, "three.example")}, true));
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().display().find("refused"), std::string::npos) << r.error().display();
    // Listing 1 must have its old name and its mod again, and listing 2 must still be there
    // although the complete batch lacked it.
    const auto back = listings();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], old);

    // A listing the table refuses (a port of 0) fails the batch the same way.
    auto zero = run(store_discover_listings(db, {changed, listing(4, "four.example", 0)}, true));
    ASSERT_FALSE(zero);
    EXPECT_EQ(listings(), back);
}

// A reader running beside a store sees the whole old cache or the whole new
// one: every listing of a read carries the same generation in its name.
TEST_F(DiscoverCache, ReadersNeverSeeHalfAStore) {
    // Builds 500 listings that share one name per generation. Each has a mod as well, so a load
    // has to bring together rows of more than one table while a store replaces them.
    const auto generation = [](int g) {
        std::vector<DiscoverListing> ls;
        for (int i = 1; i <= 500; ++i) {
            auto l = listing(i, "host" + std::to_string(i) + ".example");
            l.name = "generation " + std::to_string(g);
            l.mods = {{i, "m"}};
            ls.push_back(std::move(l));
        }
        return ls;
    };
    // The cache has to be filled before the reader starts, since an empty read has no name at all
    // and would count as mixed.
    store(generation(0), true);
    std::atomic<bool> done{false};
    // Both threads use these counters, hence atomics. The reader only counts and leaves the
    // expectation to the main thread.
    std::atomic<int> mixed{0}, reads{0};
    std::thread reader([&] {
        while (!done) {
            auto r = run(load_discover_listings(db));
            std::set<std::string> names;
            if (r)
                for (const auto& l : *r)
                    names.insert(l.name);
            // A failed read, two generations in one read and a read with listings missing all
            // count. The size is needed because half a cache could still carry a single name.
            if (!r || names.size() != 1 || r->size() != 500)
                ++mixed;
            ++reads;
        }
    });
    for (int g = 1; g <= 10; ++g)
        store(generation(g), true);
    // Keeps the reader going until it has read at least 20 times, so that a count of 0 mixed reads
    // can't come from a reader that hardly ran.
    while (reads < 20)
        std::this_thread::yield();
    // The reader leaves its loop only once this is set, and it uses locals of this test, so it has
    // to be joined before they go.
    done = true;
    reader.join();
    EXPECT_EQ(mixed, 0);
}

TEST_F(DiscoverCache, ListsAreReplacedWhole) {
    // Tries four things at once: an item given twice and out of order (9, 3, 3), a list without an
    // id, a list without items, and two lists with the same name.
    const std::vector<DiscoverList> lists = {
        {"b", "", "Same", "x", {9, 3, 3}, true, false},
        {"", "", "no id", "", {1}, true, true},
        {"a", "alias", "Same", "y", {}, false, true},
        {"c", "", "Alpha", "", {12345}, false, false},
    };
    ASSERT_TRUE(run(replace_discover_lists(db, lists)));
    auto back = ok(run(load_discover_lists(db)));
    // The list without an id is dropped and {9, 3, 3} becomes {3, 9}. Lists come by name, Alpha
    // before Same, and of the two called Same, a comes before b although b was given first.
    EXPECT_EQ(back, (std::vector<DiscoverList>{{"c", "", "Alpha", "", {12345}, false, false},
                                               {"a", "alias", "Same", "y", {}, false, true},
                                               {"b", "", "Same", "x", {3, 9}, true, false}}));
    // The new set takes the place of the old one: three lists become one, and the only item row
    // left is the new list's.
    ASSERT_TRUE(run(replace_discover_lists(db, {{"d", "", "D", "", {1}, true, true}})));
    EXPECT_EQ(ok(run(load_discover_lists(db))).size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM discover_list_item"), 1);
}

using DiscoverStateStore = StoreDbTest;

// Two writers share one row. The account's write owns the Steam id and user name; the fetch's
// write owns the version, the time and the admin right. Each has to leave the other's columns
// alone, since a sign-in and a fetch can overlap.
TEST_F(DiscoverStateStore, TheStateRowKeepsWhatEachWriterOwns) {
    // Before anything was saved the state reads as the default one, not as an error.
    EXPECT_EQ(ok(run(load_discover_state(db))), DiscoverState{});
    DiscoverState s;
    // The two empty texts are treated differently: an empty version comes back as an empty text,
    // an empty install id as none.
    s.version = "";
    s.fetched_at = 5;
    s.steam_id = std::numeric_limits<std::uint64_t>::max();
    s.user_name = "Ann";
    s.is_admin = true;
    s.install_id = "";
    ASSERT_TRUE(run(save_discover_state(db, s)));
    EXPECT_EQ(count("SELECT steam_id FROM discover_state"),
              std::numeric_limits<std::int64_t>::max());
    auto back = ok(run(load_discover_state(db)));
    EXPECT_EQ(back.version, "");
    EXPECT_EQ(back.install_id, std::nullopt);
    EXPECT_EQ(back.steam_id, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));

    // A sign-in saved while a fetch ran survives the fetch's write.
    ASSERT_TRUE(run(save_discover_account(db, 765u, "Bob")));
    // The parts are the version, the fetch time and the admin right. With the right unknown, the
    // stored true stays.
    auto fetched = ok(run(save_discover_fetch(db, {"h@1", 99, std::nullopt})));
    EXPECT_EQ(fetched.steam_id, 765u);
    EXPECT_EQ(fetched.user_name, "Bob");
    EXPECT_TRUE(fetched.is_admin) << "an unknown right keeps the stored one";
    EXPECT_EQ(fetched.version, "h@1");
    EXPECT_EQ(fetched.fetched_at, 99);
    // The state that the call returns, merged from both writers, equals what a fresh load gives.
    EXPECT_EQ(fetched, ok(run(load_discover_state(db))));
    // No version clears the stored "h@1", unlike an unknown admin right, which keeps what was
    // there. A known false does replace the stored true.
    fetched = ok(run(save_discover_fetch(db, {std::nullopt, 100, false})));
    EXPECT_FALSE(fetched.is_admin);
    EXPECT_EQ(fetched.version, std::nullopt);
    // Signing out is the same write with both values empty.
    ASSERT_TRUE(run(save_discover_account(db, std::nullopt, std::nullopt)));
    back = ok(run(load_discover_state(db)));
    EXPECT_EQ(back.fetched_at, 100) << "a sign-in's write leaves the fetch's columns";
    EXPECT_EQ(back.steam_id, std::nullopt);

    // Both put a missing row back.
    exec("DELETE FROM discover_state");
    EXPECT_EQ(ok(run(save_discover_fetch(db, {"v", 1, std::nullopt}))).version, "v");
    exec("DELETE FROM discover_state");
    ASSERT_TRUE(run(save_discover_account(db, 1u, "n")));
    EXPECT_EQ(ok(run(load_discover_state(db))).user_name, "n");
}

TEST_F(DiscoverStateStore, ViewChoicesPerAccountOverTheGlobalOnes) {
    // The accounts have to exist as rows, because an account's view row is tied to its account and
    // is deleted with it at the end.
    exec("INSERT INTO steam_account (id, steam_id, display_name, created_at) VALUES "
         "(1, 765, 'a', 0), (2, 766, 'b', 0)");
    EXPECT_EQ(ok(run(load_discover_view(db, 1))), DiscoverView{});

    DiscoverView global;
    global.sort = "name";
    global.descending = false;
    global.cards = true;
    // One more than is kept: it comes back as 6. The empty language and the ping limit of 0 below
    // come back as none.
    global.chip = 7;
    global.language = "";
    global.list_id = "L";
    global.map = "Chernarus";
    global.max_ping = 0;
    global.hide_full = true;
    global.mine_only = true;
    ASSERT_TRUE(run(save_discover_view(db, std::nullopt, global)));
    auto stored = global;
    stored.chip = 6;
    stored.language = std::nullopt;
    stored.max_ping = std::nullopt;
    EXPECT_EQ(ok(run(load_discover_view(db, 1))), stored) << "an account without its own row";
    // Looks at the columns themselves, which shows that the values are adjusted when written and
    // not only when read.
    EXPECT_EQ(count("SELECT count(*) FROM discover_view WHERE language IS NULL AND "
                    "max_ping IS NULL AND chip = 6"),
              1);

    // An account's own row counts as a whole. What it leaves unset isn't filled in from the global
    // row, so the map "Chernarus" doesn't show through for account 1.
    DiscoverView own;
    // An unknown sort key isn't refused; the view comes back sorted by "players".
    own.sort = "not a sort key";
    own.max_ping = 80;
    ASSERT_TRUE(run(save_discover_view(db, 1, own)));
    own.sort = "players";
    EXPECT_EQ(ok(run(load_discover_view(db, 1))), own);
    // Account 2 has no row and account 1's save didn't touch the global one, so both loads still
    // give the global choices.
    EXPECT_EQ(ok(run(load_discover_view(db, 2))), stored);
    EXPECT_EQ(ok(run(load_discover_view(db, std::nullopt))), stored);

    // Columns that are NULL in the row read as the defaults: by players, descending, without
    // cards.
    exec("UPDATE discover_view SET sort = NULL, descending = NULL, cards = NULL "
         "WHERE account_id IS NULL");
    const auto defaults = ok(run(load_discover_view(db, 2)));
    EXPECT_EQ(defaults.sort, "players");
    EXPECT_TRUE(defaults.descending);
    EXPECT_FALSE(defaults.cards);

    // The one row left is the global one, which belongs to no account.
    exec("DELETE FROM steam_account WHERE id = 1");
    EXPECT_EQ(count("SELECT count(*) FROM discover_view"), 1) << "the account's row went with it";
}

} // namespace
} // namespace tarnik::db::test
