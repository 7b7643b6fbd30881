// The Discover cache, takeover and translation tables: what their keys and
// foreign keys keep and remove.

#include "db/tests/store_db_fixture.hpp"

namespace tarnik::db::test {
namespace {

using DiscoverTablesTest = StoreDbTest;

// The listing's mods, owners and addresses go with it through the foreign keys. A list item names
// a listing without depending on it and goes only with its list, so a list keeps its entries when
// the cache drops a listing.
TEST_F(DiscoverTablesTest, DeletingAListingTakesItsRowsButNotListItems) {
    exec("INSERT INTO discover_listing (id, address, game_port) VALUES (7, 'Host.example', 2302);"
         "INSERT INTO discover_listing_mod (listing_id, load_order, workshop_id) VALUES (7, 0, 1);"
         "INSERT INTO discover_listing_owner (listing_id, steam_id) VALUES (7, 765);"
         "INSERT INTO discover_address (listing_id, address, game_port) VALUES (7, 'old', 2302);"
         "INSERT INTO discover_list (id, name) VALUES ('L1', 'mine');"
         "INSERT INTO discover_list_item (list_id, listing_id) VALUES ('L1', 7);");
    exec("DELETE FROM discover_listing WHERE id = 7");
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM discover_listing_mod) + "
                    "(SELECT count(*) FROM discover_listing_owner) + "
                    "(SELECT count(*) FROM discover_address)"),
              0);
    // The item still names listing 7, which is gone; no key refuses that.
    EXPECT_EQ(count("SELECT count(*) FROM discover_list_item"), 1);

    exec("DELETE FROM discover_list WHERE id = 'L1'");
    EXPECT_EQ(count("SELECT count(*) FROM discover_list_item"), 0);
}

TEST_F(DiscoverTablesTest, AddressesCompareWithoutCaseAndMayRepeat) {
    // The table takes both listings although they differ only in case, so it doesn't itself keep
    // to one listing per place. The count of 2 also shows that a third spelling finds both.
    exec("INSERT INTO discover_listing (id, address, game_port) VALUES (1, 'host.example', 2302),"
         " (2, 'HOST.example', 2302);"
         "INSERT INTO discover_address (listing_id, address, game_port) VALUES (1, 'a.b', 1);");
    EXPECT_EQ(count("SELECT count(*) FROM discover_listing WHERE address = 'Host.Example' "
                    "AND game_port = 2302"),
              2);
    // Within one listing an address may stand only once per port, compared without case: 'A.B' on
    // port 1 clashes with the 'a.b' added above. The statement runs on a direct connection, so
    // that its exception reaches the expectation.
    auto c = direct();
    EXPECT_THROW(c.exec("INSERT INTO discover_address (listing_id, address, game_port) "
                        "VALUES (1, 'A.B', 1)"),
                 DbException);
}

TEST_F(DiscoverTablesTest, TakeoverAndTranslationChildrenGoWithTheirRow) {
    exec("INSERT INTO takeover (id, source_path, source_user_version, source_sha256, "
         "source_size, started_at, finished_at) VALUES (1, '/p', 3, 'ab', 10, 1, 2);"
         "INSERT INTO takeover_count VALUES (1, 'Servers', 4, 1);"
         "INSERT INTO translation (id, culture, key, value, created_at) "
         "VALUES (1, 'de-DE', 'k', 'v', 1);"
         "INSERT INTO translation_contributor (translation_id, name, contributed_at) "
         "VALUES (1, 'n', 1);");
    // Only the parent rows are deleted; the child rows have to follow through their keys.
    exec("DELETE FROM takeover; DELETE FROM translation;");
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM takeover_count) + "
                    "(SELECT count(*) FROM translation_contributor)"),
              0);
}

} // namespace
} // namespace tarnik::db::test
