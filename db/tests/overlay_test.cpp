// Overlay layouts per owner with their fallbacks, and the global style.

#include "db/src/overlay.hpp"
#include "db/tests/store_db_fixture.hpp"

#include <fmt/format.h>

namespace tarnik::db::test {
namespace {

// Saves overlay layouts and styles through save_overlay_layout on a fixture database and reads
// them back through the load and count calls. SetUp inserts a group, a server in that group and a
// profile, whose row ids then serve as layout owners. The save and texts helpers run the database
// calls and unwrap their results, so a test can state a layout as a few strings. The tests cover
// which owner's lines win, how values are brought into range, what a failed save leaves behind and
// what the counts include.
class OverlayStoreTest : public StoreDbTest {
protected:
    std::int64_t server = 0, group = 0, profile = 0;

    void SetUp() override {
        // The group comes first because the server row needs its id. Each id is read right after
        // its insert, since last_insert_rowid reports only the connection's latest one.
        auto c = direct();
        c.exec("INSERT INTO server_group (name, created_at) VALUES ('g', 1)");
        group = c.last_insert_rowid();
        c.execute("INSERT INTO server (address, game_port, group_id, created_at) "
                  "VALUES ('1.2.3.4', 2302, ?1, 1)",
                  group);
        server = c.last_insert_rowid();
        c.exec("INSERT INTO offline_profile (name, created_at) VALUES ('p', 1)");
        profile = c.last_insert_rowid();
    }

    static std::vector<OverlayItem> lines(std::initializer_list<const char*> texts) {
        std::vector<OverlayItem> out;
        // Every line starts with slot 0, so a slot number read back was given by the save.
        for (auto t : texts)
            out.push_back({0, t, 0, 12, 12});
        return out;
    }

    void save(OverlayOwner owner, std::vector<OverlayItem> items, OverlayStyle style = {}) {
        ok(run(save_overlay_layout(db, owner, style, std::move(items))));
    }

    // Owners are listed nearest first. An empty list leaves only the global layout to read.
    std::vector<std::string> texts(std::vector<OverlayOwner> owners) {
        std::vector<std::string> out;
        for (auto& i : ok(run(load_overlay_items(db, std::move(owners)))))
            out.push_back(i.template_text);
        return out;
    }
};

TEST_F(OverlayStoreTest, LinesFallBackFromServerToGroupToGlobal) {
    // The global layout isn't named in the chain, yet it is what shows when neither listed owner
    // has lines.
    auto chain = std::vector{OverlayOwner::server(server), OverlayOwner::group(group)};
    EXPECT_TRUE(texts(chain).empty());

    save(OverlayOwner::global(), lines({"global"}));
    EXPECT_EQ(texts(chain), std::vector<std::string>{"global"});

    // A nearer layout replaces the farther one as a whole: no "global" line is mixed in.
    save(OverlayOwner::group(group), lines({"group 1", "group 2"}));
    EXPECT_EQ(texts(chain), (std::vector<std::string>{"group 1", "group 2"}));

    save(OverlayOwner::server(server), lines({"server"}));
    EXPECT_EQ(texts(chain), std::vector<std::string>{"server"});

    // Saving no lines removes the owner's layout, so the next one shows.
    save(OverlayOwner::server(server), {});
    EXPECT_EQ(texts(chain), (std::vector<std::string>{"group 1", "group 2"}));
    // This call reads one owner without falling back, so it is empty while the chain shows the
    // group's lines.
    EXPECT_TRUE(ok(run(load_owner_overlay_items(db, OverlayOwner::server(server)))).empty());
}

TEST_F(OverlayStoreTest, SaveKeepsFourLinesNumberedByPlaceWithAnchorsInRange) {
    auto items = lines({"1", "2", "3", "4", "5", "6"});
    // Slot 9 must come back as 1, the line's place. Anchors are held to 0 to 8, so 12 becomes 8
    // and -3 becomes 0, while 7 stays; the negative offset is kept as given.
    items[0].slot = 9;
    items[0].anchor = 12;
    items[1].anchor = -3;
    items[2].anchor = 7;
    items[2].offset_x = -40;
    save(OverlayOwner::profile(profile), items);

    auto got = ok(run(load_owner_overlay_items(db, OverlayOwner::profile(profile))));
    std::vector<OverlayItem> expected{
        {1, "1", 8, 12, 12}, {2, "2", 0, 12, 12}, {3, "3", 7, -40, 12}, {4, "4", 0, 12, 12}};
    EXPECT_EQ(got, expected);
}

TEST_F(OverlayStoreTest, StyleDefaultsThenInsertThenUpdateWithinRange) {
    EXPECT_EQ(ok(run(load_overlay_style(db))), OverlayStyle{});

    OverlayStyle s;
    // These values lie outside the ranges: 200 is stored as 96, 0 minutes as 1, and the opacities
    // -1 and 2 as 0 and 1.
    s.font_size = 200;
    s.warn_minutes = 0;
    s.bg_opacity = -1;
    s.text_opacity = 2;
    s.text_colour = "#12ab34";
    s.warn_sound = true;
    save(OverlayOwner::global(), {}, s);
    OverlayStyle stored = s;
    stored.font_size = 96;
    stored.warn_minutes = 1;
    stored.bg_opacity = 0;
    stored.text_opacity = 1;
    EXPECT_EQ(ok(run(load_overlay_style(db))), stored);

    // Now the opposite ends: size 3 becomes 6 and 500 minutes become 240. The single row counted
    // below shows that this save updated the first one's row.
    s.font_size = 3;
    s.warn_minutes = 500;
    save(OverlayOwner::global(), {}, s);
    EXPECT_EQ(ok(run(load_overlay_style(db))).font_size, 6);
    EXPECT_EQ(ok(run(load_overlay_style(db))).warn_minutes, 240);
    EXPECT_EQ(count("SELECT count(*) FROM overlay_setting"), 1);

    // A column left NULL reads as its default.
    exec("UPDATE overlay_setting SET bg_colour = NULL, warn_colour = NULL");
    auto partial = ok(run(load_overlay_style(db)));
    EXPECT_EQ(partial.bg_colour, "#000000");
    EXPECT_TRUE(partial.warn_colour);
}

TEST_F(OverlayStoreTest, BadColourOrMissingOwnerRollsTheWholeSaveBack) {
    save(OverlayOwner::global(), lines({"kept"}));
    OverlayStyle bad;
    // A colour name instead of the "#12ab34" form fails in SQLite. The new line sent along with it
    // must not replace "kept".
    bad.text_colour = "white";
    auto r = run(save_overlay_layout(db, OverlayOwner::global(), bad, lines({"new"})));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);

    OverlayStyle changed;
    changed.font_size = 30;
    // No server has id 999. The changed font size travels in the same save, so it must be undone
    // with the lines.
    r = run(save_overlay_layout(db, OverlayOwner::server(999), changed, lines({"x"})));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);

    EXPECT_EQ(texts({}), std::vector<std::string>{"kept"});
    EXPECT_EQ(ok(run(load_overlay_style(db))).font_size, 15.0);
}

TEST_F(OverlayStoreTest, CountsLayoutsPerOwnerKindAndAllLines) {
    save(OverlayOwner::global(), lines({"a", "b"}));
    // The three counts are servers, groups and profiles; a global layout is in none of them.
    EXPECT_EQ(ok(run(count_overlay_layouts(db))), (OverlayLayoutCounts{0, 0, 0}));

    save(OverlayOwner::server(server), lines({"s1", "s2"}));
    save(OverlayOwner::profile(profile), lines({"p"}));
    EXPECT_EQ(ok(run(count_overlay_layouts(db))), (OverlayLayoutCounts{1, 0, 1}));
    // Lines are counted for all owners, the global one included: 2 + 2 + 1 = 5.
    EXPECT_EQ(ok(run(count_overlay_items(db))), 5);

    // Deleting the server deletes its lines.
    exec(fmt::format("DELETE FROM server WHERE id = {}", server));
    EXPECT_EQ(ok(run(count_overlay_layouts(db))), (OverlayLayoutCounts{0, 0, 1}));
}

} // namespace
} // namespace tarnik::db::test
