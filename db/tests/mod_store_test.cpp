// Mod backups, kept collections, last use, unsubscribed mods and the
// installed-mods check's result on a real client.db.

#include "db/src/mod_store.hpp"
#include "db/tests/store_db_fixture.hpp"

#include <algorithm>

namespace tarnik::db::test {
namespace {

using ModStoreTest = StoreDbTest;

// Mod 5 starts with two rows, one active and one not, and storing one backup must leave a single
// row for it while mod 3 keeps its own.
TEST_F(ModStoreTest, BackupOfAnUpdateReplacesEveryOlderRowOfTheMod) {
    // Two versions taken over from the previous version, one of another mod.
    exec("INSERT INTO mod_backup (workshop_id, mod_hash, backup_path, created_at, is_active, "
         "move_operation) VALUES (5, 1, '/b/5a', 1, 1, 1), (5, 2, '/b/5b', 2, 0, 1), "
         "(3, 4294967296, '/b/3', 3, 0, 1)");
    // 0xFFFFFFFF is the highest 32-bit hash and must come back unchanged. The planted 4294967296
    // is one above it.
    ModBackup b{5, 0xFFFFFFFFu, "/b/5c", "/mods/5", 10, 2048, std::nullopt};
    ok(run(store_mod_backup(db, b)));

    auto backups = ok(run(load_mod_backups(db)));
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].workshop_id, 3);
    EXPECT_EQ(backups[0].mod_hash, 0u); // out of range reads as 0
    EXPECT_EQ(backups[1], b);
    // Both planted rows of mod 5 had move_operation 1, so this can only match the newly stored
    // row.
    EXPECT_EQ(count("SELECT count(*) FROM mod_backup WHERE workshop_id = 5 AND is_active = 0 "
                    "AND move_operation = 0"),
              1);
}

// Mod 6 is the control: it survives the forgetting of mod 5, and its used_at is still empty at the
// end.
TEST_F(ModStoreTest, UseAndForgetTouchEveryRowOfTheMod) {
    exec("INSERT INTO mod_backup (workshop_id, mod_hash, backup_path, created_at) VALUES "
         "(5, 1, '/a', 1), (5, 2, '/b', 1), (6, 1, '/c', 1)");
    ok(run(record_mod_backup_use(db, 5, 777)));
    EXPECT_EQ(count("SELECT count(*) FROM mod_backup WHERE used_at = 777"), 2);

    ok(run(forget_mod_backup(db, 5)));
    ok(run(forget_mod_backup(db, 404))); // nothing to forget is no error
    auto left = ok(run(load_mod_backups(db)));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].workshop_id, 6);
    EXPECT_EQ(left[0].used_at, std::nullopt);
}

// In binary order "B" comes before "b", which puts 20 first. The two collections titled "b" then
// follow by id, 10 before 30.
TEST_F(ModStoreTest, CollectionsAreReplacedWholeAndListedByBinaryTitle) {
    ok(run(store_mod_collection(db, 30, "b", {1, 2, 3}, 100)));
    ok(run(store_mod_collection(db, 20, "B", {4}, 100)));
    ok(run(store_mod_collection(db, 10, "b", {5}, 100)));
    // Keeping 30 again: fewer items, a repeated one and a 0 that is left out.
    ok(run(store_mod_collection(db, 30, "b", {2, 2, 0, 9}, 200)));

    auto cols = ok(run(load_mod_collections(db)));
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].workshop_id, 20);
    EXPECT_EQ(cols[1].workshop_id, 10);
    EXPECT_EQ(cols[2].workshop_id, 30);
    // Sorted here so that the test doesn't depend on the order of the items.
    std::sort(cols[2].items.begin(), cols[2].items.end());
    EXPECT_EQ(cols[2].items, (std::vector<std::int64_t>{2, 9}));

    ok(run(forget_mod_collection(db, 30)));
    // Counts the table itself, because item rows left behind by a forgotten collection might not
    // show in the loaded list.
    EXPECT_EQ(count("SELECT count(*) FROM mod_collection_item WHERE collection_id = 30"), 0);
    EXPECT_EQ(ok(run(load_mod_collections(db))).size(), 2u);
}

// The error comes from the database, and items 1 and 2 must not stay behind without their
// collection.
TEST_F(ModStoreTest, CollectionWithoutValidIdStoresNothing) {
    auto r = run(store_mod_collection(db, 0, "zero", {1, 2}, 1));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    EXPECT_EQ(count("SELECT count(*) FROM mod_collection_item"), 0);
}

// Mod 1 keeps 500 although 400 is recorded later, mod 2 moves on from 500 to 900, and mod 3 starts
// at 400.
TEST_F(ModStoreTest, LastUseNeverMovesBack) {
    ok(run(record_mods_last_used(db, {1, 2}, 500)));
    ok(run(record_mods_last_used(db, {1, 3}, 400)));
    ok(run(record_mods_last_used(db, {2}, 900)));
    auto uses = ok(run(load_mods_last_used(db)));
    std::sort(uses.begin(), uses.end(),
              [](const auto& a, const auto& b) { return a.workshop_id < b.workshop_id; });
    EXPECT_EQ(uses, (std::vector<ModLastUse>{{1, 500}, {2, 900}, {3, 400}}));
}

// The 0 is skipped without failing the call, so 5 and 2 are still marked. Marking 5 twice gives
// one entry, and unmarking 77, which was never marked, is no error.
TEST_F(ModStoreTest, UnsubscribedMarksSkipInvalidIdsAndRepeatQuietly) {
    ok(run(mark_mods_unsubscribed(db, {0, 5, 2}, true)));
    ok(run(mark_mods_unsubscribed(db, {5}, true)));
    EXPECT_EQ(ok(run(load_unsubscribed_mods(db))), (std::vector<std::int64_t>{2, 5}));
    ok(run(mark_mods_unsubscribed(db, {5, 77}, false)));
    EXPECT_EQ(ok(run(load_unsubscribed_mods(db))), std::vector<std::int64_t>{2});
}

TEST_F(ModStoreTest, CheckResultIsAbsentUntilStoredThenReplacedWhole) {
    EXPECT_EQ(ok(run(load_mod_check_result(db))), std::nullopt);
    // With no settings rows at all the answer is still "no result" and not an error.
    exec("DELETE FROM app_setting");
    EXPECT_EQ(ok(run(load_mod_check_result(db))), std::nullopt);

    // A check that found nothing is a result of its own, different from no check.
    ok(run(store_mod_check_result(db, {}, {}, 1000, 0)));
    EXPECT_EQ(ok(run(load_mod_check_result(db))), (ModCheckResult{1000, 0, {}, {}}));

    // Mod 4 is given twice and its later title "gamma" wins over "first". Titles come back in
    // binary order, "Alpha" before "alpha", and the repeated "/lib/b" is kept once.
    ok(run(store_mod_check_result(
        db, {{3, "beta"}, {9, "alpha"}, {2, "Alpha"}, {4, "first"}, {4, "gamma"}},
        {"/lib/b", "/lib/a", "/lib/b"}, 2000, 42)));
    ModCheckResult expected{2000, 42, {"Alpha", "alpha", "beta", "gamma"}, {"/lib/a", "/lib/b"}};
    EXPECT_EQ(ok(run(load_mod_check_result(db))), expected);

    ok(run(store_mod_check_result(db, {{1, "only"}}, {}, 3000, 1)));
    EXPECT_EQ(ok(run(load_mod_check_result(db))), (ModCheckResult{3000, 1, {"only"}, {}}));
}

} // namespace
} // namespace tarnik::db::test
