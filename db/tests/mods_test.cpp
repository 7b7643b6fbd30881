// Workshop answers, mod hashes and PBO signing keys on a real client.db.

#include "db/src/mods.hpp"
#include "db/tests/store_db_fixture.hpp"

#include <algorithm>

namespace tarnik::db::test {
namespace {

using ModsStoreTest = StoreDbTest;

// Gives the rows a fixed order, so the comparisons below don't rest on the order in which the
// items are loaded.
std::vector<WorkshopItem> sorted(std::vector<WorkshopItem> v) {
    std::sort(v.begin(), v.end(),
              [](const auto& a, const auto& b) { return a.workshop_id < b.workshop_id; });
    return v;
}

// Item `b` leaves two optional values empty, which must come back as empty and not as 0. It also
// shows that overwriting `a` leaves other items alone.
TEST_F(ModsStoreTest, WorkshopAnswersAreStoredAndOverwrittenWhole) {
    WorkshopItem a{1559212036, true, "CF", 1700000000, 123456, 5000};
    WorkshopItem b{1564026768, true, "Community Online Tools", std::nullopt, std::nullopt, 5000};
    ok(run(store_workshop_items(db, {a, b})));
    EXPECT_EQ(sorted(ok(run(load_workshop_items(db)))), (std::vector<WorkshopItem>{a, b}));

    // A later answer that no longer finds the item overwrites every column.
    WorkshopItem gone{a.workshop_id, false, "", std::nullopt, std::nullopt, 9000};
    ok(run(store_workshop_items(db, {gone})));
    EXPECT_EQ(sorted(ok(run(load_workshop_items(db)))), (std::vector<WorkshopItem>{gone, b}));

    // An empty batch commits nothing.
    ok(run(store_workshop_items(db, {})));
    EXPECT_EQ(count("SELECT count(*) FROM workshop_item"), 2);
}

// The good item goes first, so an empty table afterwards proves that the whole batch was rolled
// back and not merely stopped at the bad one.
TEST_F(ModsStoreTest, FailingBatchKeepsNoItem) {
    WorkshopItem good{10, true, "good", std::nullopt, std::nullopt, 1};
    // The explicit length 9 keeps the zero byte inside the title. Without it the string would end
    // at "bad" and be an ordinary title.
    WorkshopItem bad{11, true, std::string("bad\0title", 9), std::nullopt, std::nullopt, 1};
    auto r = run(store_workshop_items(db, {good, bad}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    EXPECT_EQ(count("SELECT count(*) FROM workshop_item"), 0);
}

// Names that differ only in case count as one and the first spelling stays: "mod_V2" falls away
// beside "Mod_v2", and "third" from "data.PBO" joins "Data.pbo". A PBO without keys is still
// listed, with an empty key list.
TEST_F(ModsStoreTest, HashWithPbosRoundTripsWithCaseFoldedNames) {
    ModHash h{100, 7, 4096, 0xFFFFFFFFu, 5000, true};
    std::vector<ModPbo> pbos{
        {"Data.pbo", {"Mod_v2", "mod_V2", "Another"}},
        {"data.PBO", {"third"}}, // the same PBO: its keys join the first one's
        {"empty.pbo", {}},
    };
    ok(run(store_mod_hash(db, h, pbos)));

    EXPECT_EQ(ok(run(load_mod_hashes(db))), std::vector<ModHash>{h});
    std::vector<ModPboKeys> expected{
        {100, {{"Data.pbo", {"Another", "Mod_v2", "third"}}, {"empty.pbo", {}}}}};
    EXPECT_EQ(ok(run(load_mod_pbo_keys(db))), expected);

    // A later hashing with no PBOs leaves the row but no PBO or key rows.
    ModHash again{100, 8, 10, std::nullopt, 6000, true};
    ok(run(store_mod_hash(db, again, {})));
    EXPECT_EQ(ok(run(load_mod_hashes(db))), std::vector<ModHash>{again});
    EXPECT_TRUE(ok(run(load_mod_pbo_keys(db))).empty());
    // Key rows whose PBO is gone wouldn't have to show in the loaded list, so the table is counted
    // directly.
    EXPECT_EQ(count("SELECT count(*) FROM mod_pbo_key"), 0);
}

// Mod 1 swaps old.pbo for new.pbo, mod 3 is new, and mod 2, which isn't in the batch, must keep
// kept.pbo.
TEST_F(ModsStoreTest, SeveralModsStoredAtOnceEachReplaceOnlyTheirOwnPbos) {
    ok(run(store_mod_hash(db, {1, 1, 1, 1, 1, true}, {{"old.pbo", {"k"}}})));
    ok(run(store_mod_hash(db, {2, 1, 1, 2, 1, true}, {{"kept.pbo", {"k"}}})));
    ok(run(store_mod_hashes(db, {{{1, 2, 2, 10, 2, true}, {{"new.pbo", {"a", "b"}}}},
                                 {{3, 2, 2, 30, 2, true}, {{"x.pbo", {}}, {"y.pbo", {"c"}}}}})));
    EXPECT_EQ(count("SELECT hash FROM mod_hash WHERE workshop_id = 1"), 10);
    EXPECT_EQ(count("SELECT hash FROM mod_hash WHERE workshop_id = 3"), 30);
    std::vector<ModPboKeys> expected{
        {1, {{"new.pbo", {"a", "b"}}}},
        {2, {{"kept.pbo", {"k"}}}},
        {3, {{"x.pbo", {}}, {"y.pbo", {"c"}}}},
    };
    EXPECT_EQ(ok(run(load_mod_pbo_keys(db))), expected);
}

// Mod 300 is stored first but listed after 200. Ignoring case puts "a.pbo" before "Z.pbo"; a
// binary comparison would turn them round.
TEST_F(ModsStoreTest, PboKeysComeByModThenNameIgnoringCase) {
    ok(run(store_mod_hash(db, {300, {}, {}, 1, 1, true}, {{"b.pbo", {"k"}}})));
    ok(run(store_mod_hash(db, {200, {}, {}, 1, 1, true}, {{"Z.pbo", {"y", "X"}}, {"a.pbo", {}}})));
    std::vector<ModPboKeys> expected{
        {200, {{"a.pbo", {}}, {"Z.pbo", {"X", "y"}}}},
        {300, {{"b.pbo", {"k"}}}},
    };
    EXPECT_EQ(ok(run(load_mod_pbo_keys(db))), expected);
}

// -1 and 4294967296 lie just outside the 32-bit range on either side and read as no hash. 0 lies
// inside it, so it must stay a real hash and not be taken for a missing one.
TEST_F(ModsStoreTest, StoredValuesOutOfRangeReadAsNoHashAndOldRowsAsKeysNotRead) {
    exec("INSERT INTO mod_hash (workshop_id, hash, computed_at) VALUES (1, -1, 1), "
         "(2, 4294967296, 1), (3, 0, 1)");
    auto hashes = ok(run(load_mod_hashes(db)));
    std::sort(hashes.begin(), hashes.end(),
              [](const auto& a, const auto& b) { return a.workshop_id < b.workshop_id; });
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[0].hash, std::nullopt);
    EXPECT_EQ(hashes[1].hash, std::nullopt);
    EXPECT_EQ(hashes[2].hash, 0u);
    // Rows from before the key names were read carry the column's default.
    EXPECT_FALSE(hashes[0].keys_read);
}

// A request made after the stop must come back with an error that the caller can show, and not
// wait for an answer.
TEST_F(ModsStoreTest, StoppedServiceAnswersServiceStopped) {
    run(stop_database_service(db));
    auto r = run(load_workshop_items(db));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "the database service has stopped");
    db = DatabaseService();
}

} // namespace
} // namespace tarnik::db::test
