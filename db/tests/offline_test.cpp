// Offline profiles, modpacks and variants on a real client.db.

#include "db/src/offline.hpp"
#include "db/tests/store_db_fixture.hpp"

#include <fmt/format.h>

namespace tarnik::db::test {
namespace {

// Builds profiles in memory and reads them back in two ways: load goes through the store's own
// functions, while rows looks at the table directly to show the stored positions.
class OfflineStoreTest : public StoreDbTest {
protected:
    static OfflineProfileMod workshop(std::int64_t id) { return {id, std::nullopt, std::nullopt}; }
    // A local mod has workshop id 0 and is known by its path; local("/x") gets the display name
    // "name of /x".
    static OfflineProfileMod local(std::string path) { return {0, path, "name of " + path}; }

    static OfflineProfile profile(std::string name, ProfileKind kind = ProfileKind::Plain,
                                  std::vector<OfflineProfileMod> mods = {}) {
        OfflineProfile p;
        p.name = std::move(name);
        p.kind = kind;
        p.mods = std::move(mods);
        return p;
    }

    // Picks the profile out of the full list. A missing id records a failure and gives an empty
    // profile, so the checks that follow still run.
    OfflineProfile load(std::int64_t id) {
        for (auto& p : ok(run(load_offline_profiles(db))))
            if (p.id == id)
                return p;
        ADD_FAILURE() << "no profile " << id;
        return {};
    }

    // (sort_order, workshop_id, local_path) of a profile's rows, in order.
    std::string rows(std::int64_t id) {
        auto c = direct();
        // A missing path prints as "-" and each entry ends with a space: "0:10:- 1:0:/a " is
        // workshop mod 10 followed by the local mod /a.
        auto s = c.query("SELECT sort_order, workshop_id, ifnull(local_path, '-') "
                         "FROM offline_profile_mod WHERE profile_id = ?1 ORDER BY sort_order",
                         id);
        std::string out;
        while (s.step())
            out += fmt::format("{}:{}:{} ", s.i64(0), s.i64(1), s.text(2));
        return out;
    }
};

// Covers what a save changes on the way in: outer spaces go, text of spaces only becomes empty,
// and the branch is held between 0 and 2, so 7 is stored as 2 and -1 as 0.
TEST_F(OfflineStoreTest, SaveTrimsClampsAndReadsBack) {
    auto p = profile("  Chernarus solo  ");
    p.branch = 7;
    p.extra_args = "  -nosplash ";
    p.player_name = "   ";
    p.profile_path = " /home/u/profiles ";
    p.fix_mods_override = 2;
    p.auto_launch_override = false;
    p.overlay = true;
    p.is_diagnostics = true;
    p.parent_template_id = 99; // ignored: a plain profile has no parent
    auto id = ok(run(save_offline_profile(db, p)));

    auto got = load(id);
    EXPECT_EQ(got.name, "Chernarus solo");
    EXPECT_EQ(got.kind, ProfileKind::Plain);
    EXPECT_EQ(got.parent_template_id, std::nullopt);
    EXPECT_EQ(got.branch, 2);
    EXPECT_EQ(got.extra_args, "-nosplash");
    EXPECT_EQ(got.player_name, std::nullopt);
    EXPECT_EQ(got.profile_path, "/home/u/profiles");
    EXPECT_EQ(got.fix_mods_override, 2);
    EXPECT_EQ(got.auto_launch_override, false);
    EXPECT_EQ(got.overlay, true);
    EXPECT_TRUE(got.is_diagnostics);
    ASSERT_TRUE(got.saved_at);
    // A first save gives both times the same value.
    EXPECT_EQ(count("SELECT count(*) FROM offline_profile WHERE created_at = saved_at"), 1);

    got.branch = -1;
    got.name = "renamed";
    // `got` carries its id from loading, so this save updates the row and returns the same id
    // instead of adding a profile.
    EXPECT_EQ(ok(run(save_offline_profile(db, got))), id);
    EXPECT_EQ(load(id).branch, 0);
    EXPECT_EQ(load(id).name, "renamed");
}

// Two kinds of failure: the cases in the table are refused with a message for the user, while the
// override of 5 is turned down by the database. Unlike the branch, the override isn't clamped.
TEST_F(OfflineStoreTest, RefusalsWriteNothing) {
    struct Case {
        OfflineProfile p;
        const char* text;
    } cases[] = {
        {profile(" \t "), "refused: a profile needs a name"},
        {profile("v", ProfileKind::Variant), "refused: a variant needs its modpack"},
    };
    for (auto& c : cases) {
        auto r = run(save_offline_profile(db, c.p));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().display(), c.text);
    }
    EXPECT_EQ(count("SELECT count(*) FROM offline_profile"), 0);

    auto bad = profile("bad override");
    bad.fix_mods_override = 5;
    auto r = run(save_offline_profile(db, bad));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    EXPECT_EQ(count("SELECT count(*) FROM offline_profile"), 0);
}

// The second 20 is dropped and the positions close up, so /a gets 2 and /neg gets 3. The id -5 is
// stored as 0, which makes that entry a local mod.
TEST_F(OfflineStoreTest, ModListKeepsFirstOfRepeatedIdsAndNegativeIdsAsLocal) {
    auto p = profile("mods", ProfileKind::Plain,
                     {workshop(10), workshop(20), local("/a"), workshop(20), {-5, "/neg", "neg"}});
    auto id = ok(run(save_offline_profile(db, p)));
    EXPECT_EQ(rows(id), "0:10:- 1:20:- 2:0:/a 3:0:/neg ");
}

// The variant receives the mods the pack had before this save, not the new list with 30. They are
// placed in front by taking 100000 from their position: /L was at 1 and lands at -99999. Mod 10
// isn't added again because the variant already has it, and the variant's own rows keep their
// positions.
TEST_F(OfflineStoreTest, ModpackTurnedPlainHandsItsModsToVariants) {
    auto pack = ok(run(save_offline_profile(
        db, profile("pack", ProfileKind::Modpack, {workshop(10), local("/L")}))));
    auto variant = profile("variant", ProfileKind::Variant, {workshop(10), workshop(11)});
    variant.parent_template_id = pack;
    auto v = ok(run(save_offline_profile(db, variant)));
    EXPECT_EQ(load(v).kind, ProfileKind::Variant);

    auto plain = load(pack);
    plain.kind = ProfileKind::Plain;
    plain.mods = {workshop(30)};
    ok(run(save_offline_profile(db, plain)));

    EXPECT_EQ(rows(v), "-99999:0:/L 0:10:- 1:11:- ");
    EXPECT_EQ(load(v).kind, ProfileKind::Plain);
    EXPECT_EQ(rows(pack), "0:30:- ");
}

// Deleting the pack hands its mods over just as turning it plain does, so the variant ends with
// the same rows and becomes a plain profile.
TEST_F(OfflineStoreTest, DeletingModpackDetachesVariantsAndRemovesItsRows) {
    auto pack = ok(run(save_offline_profile(
        db, profile("pack", ProfileKind::Modpack, {workshop(10), local("/L")}))));
    auto variant = profile("variant", ProfileKind::Variant, {workshop(10), workshop(11)});
    variant.parent_template_id = pack;
    auto v = ok(run(save_offline_profile(db, variant)));
    // The overlay row is planted by hand to show that rows belonging to the pack in other tables
    // go with it.
    exec(fmt::format("INSERT INTO overlay_item (profile_id, slot, template) VALUES ({}, 1, 'x')",
                     pack));

    ok(run(delete_offline_profile(db, pack)));
    EXPECT_EQ(rows(v), "-99999:0:/L 0:10:- 1:11:- ");
    EXPECT_EQ(load(v).kind, ProfileKind::Plain);
    EXPECT_EQ(count("SELECT count(*) FROM offline_profile"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM overlay_item"), 0);

    // Unknown ids change nothing and do not fail.
    ok(run(delete_offline_profile(db, 424242)));
    ok(run(set_offline_profile_favourite(db, 424242, true)));
    ok(run(mark_offline_profile_launched(db, 424242, 5)));
    EXPECT_EQ(count("SELECT count(*) FROM offline_profile"), 1);
}

// Here /L is at position 0, which shifts to -100000, the very position the planted row holds. The
// clash must undo the whole deletion: both profiles remain and the variant keeps its kind.
TEST_F(OfflineStoreTest, DetachingOntoTakenShiftedPositionsFailsAndChangesNothing) {
    auto pack =
        ok(run(save_offline_profile(db, profile("pack", ProfileKind::Modpack, {local("/L")}))));
    auto variant = profile("variant", ProfileKind::Variant, {workshop(11)});
    variant.parent_template_id = pack;
    auto v = ok(run(save_offline_profile(db, variant)));
    exec(fmt::format("INSERT INTO offline_profile_mod (profile_id, sort_order, workshop_id, "
                     "local_path) VALUES ({}, -100000, 0, '/earlier')",
                     v));

    auto r = run(delete_offline_profile(db, pack));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    EXPECT_EQ(count("SELECT count(*) FROM offline_profile"), 2);
    EXPECT_EQ(load(v).kind, ProfileKind::Variant);
}

// The early variant comes before any modpack, so its parent id 77 counts for nothing and it
// becomes plain. The late one is linked to the id newly given to the pack, not to 55.
TEST_F(OfflineStoreTest, ImportLinksVariantsToTheLastModpackAndSharesOneTime) {
    auto first = profile("early variant", ProfileKind::Variant, {workshop(1)});
    first.parent_template_id = 77;
    auto pack = profile("pack", ProfileKind::Modpack, {workshop(2)});
    pack.id = 55; // an import always makes new profiles
    auto late = profile("late variant", ProfileKind::Variant, {workshop(3)});
    auto ids = ok(run(import_offline_profiles(db, {first, pack, late})));
    ASSERT_EQ(ids.size(), 3u);

    EXPECT_EQ(load(ids[0]).kind, ProfileKind::Plain);
    EXPECT_EQ(load(ids[1]).kind, ProfileKind::Modpack);
    EXPECT_EQ(load(ids[2]).kind, ProfileKind::Variant);
    EXPECT_EQ(load(ids[2]).parent_template_id, ids[1]);
    // Each count is at least 1 once profiles exist, so a sum of 2 means one shared created_at and
    // one shared saved_at.
    EXPECT_EQ(count("SELECT count(DISTINCT created_at) + count(DISTINCT saved_at) "
                    "FROM offline_profile"),
              2);
}

// A valid profile comes first in both imports, so the empty table at the end shows that it was
// taken back, whether the second one was refused by name or by the database.
TEST_F(OfflineStoreTest, ImportIsAllOrNothing) {
    auto r = run(import_offline_profiles(db, {profile("fine"), profile("  ")}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "refused: a profile needs a name");

    auto bad = profile("bad override");
    // Just above 2, which a save accepts.
    bad.fix_mods_override = 3;
    r = run(import_offline_profiles(db, {profile("fine"), bad}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    EXPECT_EQ(count("SELECT count(*) FROM offline_profile"), 0);
}

// A binary order would list "Beta" first, so its place between the other two shows that case is
// ignored.
TEST_F(OfflineStoreTest, ListsByNameIgnoringCaseAndWorkshopIdsInLoadOrder) {
    auto g = ok(run(save_offline_profile(
        db, profile("gamma", ProfileKind::Plain, {workshop(9), local("/x"), workshop(3)}))));
    ok(run(save_offline_profile(db, profile("Beta", ProfileKind::Plain, {local("/only")}))));
    auto a = ok(run(save_offline_profile(db, profile("alpha", ProfileKind::Plain, {workshop(4)}))));
    ok(run(set_offline_profile_favourite(db, a, true)));
    ok(run(mark_offline_profile_launched(db, a, 1234)));

    auto list = ok(run(load_offline_profiles(db)));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "alpha");
    EXPECT_EQ(list[1].name, "Beta");
    EXPECT_EQ(list[2].name, "gamma");
    EXPECT_TRUE(list[0].is_favourite);
    EXPECT_EQ(list[0].last_launched_at, 1234);
    EXPECT_EQ(list[2].mods.size(), 3u);
    EXPECT_EQ(list[2].mods[1].local_display_name, "name of /x");

    auto ids = ok(run(load_offline_profile_workshop_ids(db)));
    // Workshop ids keep their load order, 9 before 3, without the local mod between them. "Beta"
    // has only a local mod and is left out. Here gamma comes before alpha, so this list, unlike
    // the one above, isn't ordered by name.
    std::vector<ProfileWorkshopIds> expected{{g, "gamma", {9, 3}}, {a, "alpha", {4}}};
    EXPECT_EQ(ids, expected);
}

} // namespace
} // namespace tarnik::db::test
