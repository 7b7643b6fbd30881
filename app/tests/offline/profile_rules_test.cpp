// The mod-list rules of offline profiles: kinds and modpacks, moving and
// adding mods, the load order, the Workshop id a typed text gives, and the
// mod picker.

#include "app/src/offline/profile_rules.hpp"

#include <gtest/gtest.h>

namespace tarnik::app::offline {
namespace {

using db::OfflineProfile;
using db::OfflineProfileMod;
using db::ProfileKind;

// A mod known by its Workshop id alone, with no local path and no stored name, so a shown name has
// to come from the installed list or from the id.
OfflineProfileMod ws(std::int64_t id) {
    return OfflineProfileMod{id, std::nullopt, std::nullopt};
}

// The parent stays empty unless a test gives one; only a variant needs it.
OfflineProfile profile(std::int64_t id, ProfileKind kind, std::vector<OfflineProfileMod> mods,
                       std::optional<std::int64_t> parent = std::nullopt) {
    OfflineProfile p;
    p.id = id;
    p.name = "P" + std::to_string(id);
    p.kind = kind;
    p.mods = std::move(mods);
    p.parent_template_id = parent;
    return p;
}

// Local mods have id 0 and appear as 0 here, so these lists check order and membership but not
// paths.
std::vector<std::int64_t> ids(const std::vector<OfflineProfileMod>& mods) {
    std::vector<std::int64_t> out;
    for (const auto& m : mods)
        out.push_back(m.workshop_id);
    return out;
}

// A modpack (1) with mods 1, 2, 3, and the working copy a variant of it.
ProfileEditing with_variant(std::vector<OfflineProfileMod> own) {
    ProfileEditing s;
    // Modpack 5 is the other choice where modpack 1 can't be taken. It is empty, so following it
    // brings in no mods.
    s.profiles = {profile(1, ProfileKind::Modpack, {ws(1), ws(2), ws(3)}),
                  profile(5, ProfileKind::Modpack, {})};
    s.selected = profile(2, ProfileKind::Variant, std::move(own), 1);
    return s;
}

TEST(ProfileRules, LoadOrderClasses) {
    // Class 0 loads first and 3 last. "cf" has to stand as a word of its own, so "cfgmod" falls to
    // 3, and "ÜBER CORE" shows that case doesn't matter, even beside a letter outside ASCII.
    const std::pair<const char*, int> cases[] = {
        {"cf", 0},
        {"CF Tools", 0},
        {"Community Framework", 0},
        {"cfgmod", 3},
        {"Expansion Core", 1},
        {"Mod-Core Scripts", 1},
        {"Dabs Framework", 1},
        {"Community Online Tools", 1},
        {"Weapons Bundle", 2},
        {"Licensed Map", 2},
        {"Banov", 3},
        {"ÜBER CORE", 1},
    };
    for (const auto& [name, cls] : cases)
        EXPECT_EQ(load_order_class(name), cls) << name;

    ProfileEditing s;
    s.installed = {{1, {"Banov", {}, true}},
                   {2, {"CF", {}, true}},
                   {3, {"Alpha", {}, true}},
                   {4, {"Some Core", {}, true}}};
    s.selected = profile(9, ProfileKind::Plain, {ws(1), ws(2), ws(3), ws(4)});
    EXPECT_TRUE(auto_order_mods(s));
    // The sort goes by class and keeps ties in the order they had: CF (0), Some Core (1), then
    // Banov and Alpha, both 3. Alpha stays behind Banov, so the name doesn't break a tie.
    EXPECT_EQ(ids(s.selected->mods), (std::vector<std::int64_t>{2, 4, 1, 3}));
}

TEST(ProfileRules, KindsAndModpacks) {
    // Leaving the modpack keeps its mods first, then its own that it lacks.
    auto s = with_variant({ws(2), ws(7), OfflineProfileMod{0, "/m/@L", std::nullopt}});
    // The kind arrives as an index: 0 plain, 1 modpack, 2 variant. Mod 2 is in both lists and is
    // kept once, at the modpack's place; 7 and the local mod follow.
    EXPECT_TRUE(set_kind(s, 0));
    EXPECT_EQ(s.selected->kind, ProfileKind::Plain);
    EXPECT_FALSE(s.selected->parent_template_id);
    EXPECT_EQ(ids(s.selected->mods), (std::vector<std::int64_t>{1, 2, 3, 7, 0}));

    // Becoming a variant takes the first modpack that isn't itself.
    s.selected->id = 1;
    // With id 1 the working copy is modpack 1 itself, so the choice falls on modpack 5.
    EXPECT_TRUE(set_kind(s, 2));
    EXPECT_EQ(s.selected->parent_template_id, 5);
    EXPECT_TRUE(set_modpack(s, 7)); // out of range: the modpack stays
    EXPECT_EQ(s.selected->parent_template_id, 5);

    ProfileEditing alone;
    alone.selected = profile(3, ProfileKind::Plain, {});
    // True means that there was a working copy to edit, not that it changed: the kind stays plain
    // here and for the unknown index 9 below.
    EXPECT_TRUE(set_kind(alone, 2));
    EXPECT_EQ(alone.selected->kind, ProfileKind::Plain) << "no modpack to follow";
    EXPECT_TRUE(set_kind(alone, 9));
    EXPECT_EQ(alone.selected->kind, ProfileKind::Plain);
    EXPECT_TRUE(set_kind(alone, 1));
    EXPECT_EQ(alone.selected->kind, ProfileKind::Modpack);
    ProfileEditing none;
    EXPECT_FALSE(set_kind(none, 1)) << "no working copy: nothing to edit";
}

TEST(ProfileRules, MovingAndRemovingByPageRow) {
    // Rows 0 to 2 are the modpack's; 3 and 4 the variant's own.
    auto s = with_variant({ws(7), ws(8)});
    // A page row minus this count is the index among the variant's own mods. Row 3 is own index 0,
    // mod 7, and the target 10 lies past the end, so it lands last.
    EXPECT_EQ(modpack_inherited_count(s), 3);
    EXPECT_TRUE(move_mod(s, 3, 10));
    EXPECT_EQ(ids(s.selected->mods), (std::vector<std::int64_t>{8, 7}));
    EXPECT_TRUE(move_mod(s, 4, 0)); // above the own rows: to the first of them
    EXPECT_EQ(ids(s.selected->mods), (std::vector<std::int64_t>{7, 8}));
    EXPECT_TRUE(move_mod(s, 1, 4)); // a modpack row doesn't move
    EXPECT_EQ(ids(s.selected->mods), (std::vector<std::int64_t>{7, 8}));
    // Row 2 belongs to the modpack and nothing is removed; row 4 is own index 1, which is mod 8.
    EXPECT_TRUE(remove_mod(s, 2));
    EXPECT_TRUE(remove_mod(s, 4));
    EXPECT_EQ(ids(s.selected->mods), (std::vector<std::int64_t>{7}));

    EXPECT_EQ(ids(effective_profile(s, *s.selected).mods), (std::vector<std::int64_t>{1, 2, 3, 7}));
    ProfileEditing none;
    EXPECT_FALSE(move_mod(none, 0, 1));
    EXPECT_FALSE(remove_mod(none, 0));
}

TEST(ProfileRules, WorkshopIdFromTypedText) {
    // Spaces around the text and one plus sign are accepted, a minus isn't. In a link the
    // parameter's whole name must be "id", so "appid=221100" gives nothing. The highest id is
    // 9223372036854775807, the largest signed 64-bit number, because profiles store ids in that
    // type.
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"12345", 12345},
        {" +12345 ", 12345},
        {"https://steamcommunity.com/sharedfiles/filedetails/?id=12345&searchtext=x", 12345},
        {"steam://url/?appid=221100&id=9", 9},
        {"?appid=221100", std::nullopt},
        {"id=77", 77},
        {"-12345", std::nullopt},
        {"0", std::nullopt},
        {"12ab", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"?id=", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"9223372036854775807", 9223372036854775807ull},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, id] : cases)
        EXPECT_EQ(workshop_id_from_text(text), id) << text;
}

TEST(ProfileRules, AddingMods) {
    ProfileEditing s;
    s.selected = profile(1, ProfileKind::Plain, {ws(10)});
    // Mod 10 is in the list already: the answer is still true, but there is no second entry.
    EXPECT_TRUE(add_workshop_mod(s, 10));
    EXPECT_TRUE(add_workshop_mod(s, 11));
    EXPECT_EQ(ids(s.selected->mods), (std::vector<std::int64_t>{10, 11}));
    // The byte FF can't occur in UTF-8, so it becomes U+FFFD (EF BF BD). The name is the path's
    // last part, and id 0 marks a local mod.
    EXPECT_TRUE(add_local_mod(s, "/mods/@Local\xff"));
    EXPECT_EQ(s.selected->mods.back(),
              (OfflineProfileMod{0, "/mods/@Local\xEF\xBF\xBD", "@Local\xEF\xBF\xBD"}));
    EXPECT_EQ(mod_display_name(s, s.selected->mods.back()), "@Local\xEF\xBF\xBD");
    EXPECT_EQ(mod_display_name(s, ws(11)), "11");
    // Once mod 11 is in the installed table its name replaces the id as text; mod 10 isn't there
    // and still shows as "10".
    s.installed[11] = {"Eleven", 1000, true};
    EXPECT_EQ(workshop_mods_with_names(s, s.selected->mods),
              (std::vector<std::pair<std::int64_t, std::string>>{{10, "10"}, {11, "Eleven"}}));
}

TEST(ProfileRules, ThePickerOffersWhatTheProfileLacks) {
    ProfileEditing s;
    // Mod 10 is left out because the profile has it, and mod 40 because its last field is false.
    // That leaves two rows, sorted by name; an unknown size shows as empty text, and 2'500'000
    // bytes as 2.5 MB, counted in millions.
    s.installed = {{10, {"Have It", 5, true}},
                   {20, {"zeta", 2'500'000, true}},
                   {30, {"Alpha", std::nullopt, true}},
                   {40, {"Beta", 1, false}}};
    s.selected = profile(1, ProfileKind::Plain, {ws(10)});
    s.pick_search = "old";
    open_mod_picker(s);
    EXPECT_EQ(s.pick_search, "");
    ASSERT_EQ(s.pick_rows.size(), 2u);
    EXPECT_EQ(s.pick_rows[0], (PickRow{"Alpha", "", 30, false}));
    EXPECT_EQ(s.pick_rows[1], (PickRow{"zeta", "2.5 MB", 20, false}));

    s.pick_search = "ZET";
    // The result holds indexes into pick_rows, while toggle_pick_row takes a position among the
    // visible rows: position 0 is zeta here, and position 1 is past the end.
    EXPECT_EQ(visible_pick_rows(s), std::vector<std::size_t>{1});
    EXPECT_TRUE(toggle_pick_row(s, 0));
    EXPECT_FALSE(toggle_pick_row(s, 1));
    s.pick_search = "3";
    EXPECT_EQ(visible_pick_rows(s), std::vector<std::size_t>{0}); // by its id
    // Zeta stays picked although the search for "3" now hides it, so mod 20 is added and the
    // visible Alpha isn't.
    EXPECT_TRUE(add_picked_mods(s));
    EXPECT_EQ(ids(s.selected->mods), (std::vector<std::int64_t>{10, 20}));
    EXPECT_TRUE(add_picked_mods(s)) << "twice adds nothing twice";
    EXPECT_EQ(ids(s.selected->mods), (std::vector<std::int64_t>{10, 20}));

    s.selected.reset();
    open_mod_picker(s);
    EXPECT_EQ(s.pick_rows.size(), 3u) << "without a profile every installed mod is offered";
}

} // namespace
} // namespace tarnik::app::offline
