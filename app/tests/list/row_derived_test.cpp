// What the publish keeps of the rows from one build to the next: each row's
// records are remade when the row changes (only a touched row's, after a
// change known to touch it alone; every changed row's, after any other
// change), they follow the rows that come, go or move, and the figures
// that follow the clock move with it in every row that has them.

#include "app/src/list/publish.hpp"
#include "app/src/list/row_derived.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/view.hpp"

#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::app;

namespace {

constexpr std::int64_t base_ms = 1'750'000'000'000;

ListRow row(std::int64_t id, std::string name, std::optional<std::string> map) {
    db::SavedServer s;
    s.id = id;
    s.name = std::move(name);
    s.address = "192.0.2." + std::to_string(id);
    s.game_port = 2302;
    s.custom_order = id;
    s.last_known.map = std::move(map);
    s.last_known.players = 10;
    s.last_known.max_players = 60;
    return ListRow(std::move(s));
}

struct Derived {
    ListDerived derived;
    std::vector<std::uint8_t> changed;

    void update(const std::vector<ListRow>& rows, std::int64_t now, bool all,
                std::vector<std::size_t> touched = {}) {
        update_list_derived(derived, rows, base_ms, now, all, touched, changed);
    }

    // Each view is the one a row's record is made as now.
    void expect_current(const std::vector<ListRow>& rows, std::int64_t now) const {
        ASSERT_EQ(derived.views.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(derived.views[i], make_server_row_view(rows[i], base_ms, now)) << "row " << i;
    }
};

TEST(RowDerived, TheFirstBuildMakesEveryRowAndNamesEachMapOnce) {
    const std::vector<ListRow> rows = {row(1, "Alpha", "chernarusplus"), row(2, "Bravo", "enoch"),
                                       row(3, "Charlie", std::nullopt),
                                       row(4, "Delta", "ChernarusPlus")};
    Derived d;
    d.update(rows, base_ms, true);
    EXPECT_EQ(d.changed, (std::vector<std::uint8_t>{1, 1, 1, 1}));
    d.expect_current(rows, base_ms);
    EXPECT_EQ(derived_map_names(d.derived), (std::vector<std::string>{"Chernarus", "Livonia"}));

    // Nothing changed: nothing is remade or reported.
    d.update(rows, base_ms, true);
    EXPECT_EQ(d.changed, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(RowDerived, ATouchedRowIsRemadeAloneAndAFullBuildFindsEveryChange) {
    std::vector<ListRow> rows = {row(1, "Alpha", "enoch"), row(2, "Bravo", "enoch"),
                                 row(3, "Charlie", "enoch")};
    Derived d;
    d.update(rows, base_ms, true);

    rows[1].server.last_known.players = 33;
    rows[1].ping_ms = 42;
    d.update(rows, base_ms, false, {1, 1});
    EXPECT_EQ(d.changed, (std::vector<std::uint8_t>{0, 1, 0}));
    EXPECT_EQ(d.derived.views[1].players, 33);
    EXPECT_EQ(d.derived.views[1].ping, 42);

    // A touched row whose record came out the same reports no change.
    d.update(rows, base_ms, false, {1});
    EXPECT_EQ(d.changed, (std::vector<std::uint8_t>{0, 0, 0}));

    // A change made elsewhere (an edit, a group renamed, a play time) is
    // found by comparing every row.
    rows[2].server.notes = "wipes on Fridays";
    rows[0].group_name = "Friends";
    rows[0].play_seconds = 7200;
    d.update(rows, base_ms, true);
    EXPECT_EQ(d.changed, (std::vector<std::uint8_t>{1, 0, 1}));
    d.expect_current(rows, base_ms);
    EXPECT_EQ(d.derived.rows[0].rules.group_name, "Friends");
}

TEST(RowDerived, RecordsFollowTheRowsThatComeGoOrMove) {
    std::vector<ListRow> rows = {row(1, "Alpha", "enoch"), row(2, "Bravo", "namalsk"),
                                 row(3, "Charlie", "chernarusplus")};
    Derived d;
    d.update(rows, base_ms, true);

    // Bravo goes, Delta comes, Alpha moves to the end.
    rows.erase(rows.begin() + 1);
    rows.push_back(row(4, "Delta", "deerisle"));
    std::rotate(rows.begin(), rows.begin() + 1, rows.end());
    d.update(rows, base_ms, true);
    d.expect_current(rows, base_ms);
    EXPECT_EQ(d.changed, (std::vector<std::uint8_t>{0, 1, 0})) << "only Delta is new";
    EXPECT_EQ(derived_map_names(d.derived),
              (std::vector<std::string>{"Chernarus", "Deer Isle", "Livonia"}));

    // A touched build on rows it doesn't know the count of checks them all.
    rows.pop_back();
    d.update(rows, base_ms, false, {0});
    d.expect_current(rows, base_ms);
    EXPECT_EQ(derived_map_names(d.derived), (std::vector<std::string>{"Chernarus", "Deer Isle"}));
}

TEST(RowDerived, TheFiguresThatFollowTheClockMoveInEveryRowThatHasThem) {
    std::vector<ListRow> rows = {row(1, "Alpha", "enoch"), row(2, "Bravo", "enoch")};
    rows[0].server.reboot_interval_minutes = 60;
    rows[0].server.reboot_last_at = base_ms - 3'600'000 + 30'000;
    Derived d;
    d.update(rows, base_ms, true);
    EXPECT_EQ(d.derived.clock_rows, (std::vector<std::size_t>{0}));
    const auto first_reboot = d.derived.rows[0].next_reboot_ms;
    ASSERT_TRUE(first_reboot);
    EXPECT_FALSE(d.derived.rows[1].next_reboot_ms);

    // A minute on, the reboot came: the untouched row shows the next one.
    const std::int64_t later = base_ms + 60'000;
    d.update(rows, later, false, {1});
    EXPECT_EQ(d.changed, (std::vector<std::uint8_t>{1, 0}));
    d.expect_current(rows, later);
    EXPECT_EQ(*d.derived.rows[0].next_reboot_ms, *first_reboot + 3'600'000);

    // A touched row that gains a schedule follows the clock from then on;
    // one that loses it no longer does.
    rows[1].server.wipe_at = later - 1000;
    rows[0].server.reboot_interval_minutes.reset();
    d.update(rows, later, false, {0, 1});
    EXPECT_EQ(d.derived.clock_rows, (std::vector<std::size_t>{1}));
    EXPECT_FALSE(d.derived.rows[0].next_reboot_ms);
    EXPECT_TRUE(d.derived.views[1].wiped_recently);

    const std::int64_t fortnight_on = later + 14 * 86'400'000LL;
    d.update(rows, fortnight_on, false);
    EXPECT_EQ(d.changed, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_FALSE(d.derived.views[1].wiped_recently);
}

TEST(RowDerived, TheSearchTextIsMadeAtTheFirstSearchAndAgainAfterAChange) {
    std::vector<ListRow> rows = {row(1, "Alpha", "enoch")};
    Derived d;
    d.update(rows, base_ms, true);
    EXPECT_TRUE(row_filter_texts(d.derived.rows[0], false).search_text.empty())
        << "made only for a search";
    EXPECT_NE(row_filter_texts(d.derived.rows[0], true).search_text.find("alpha"),
              std::string::npos);

    rows[0].server.name = "Zulu PvE";
    d.update(rows, base_ms, false, {0});
    const auto& text = row_filter_texts(d.derived.rows[0], true).search_text;
    EXPECT_EQ(text.find("alpha"), std::string::npos);
    EXPECT_NE(text.find("zulu pve"), std::string::npos);
    EXPECT_EQ(text, row_search_text(server_row_of(rows[0])));
}

TEST(RowDerived, AChangedTimeBaseRemakesEveryRow) {
    const std::vector<ListRow> rows = {row(1, "Alpha", "enoch")};
    ListDerived derived;
    std::vector<std::uint8_t> changed;
    update_list_derived(derived, rows, base_ms, base_ms, true, {}, changed);
    update_list_derived(derived, rows, base_ms + 5000, base_ms, false, {}, changed);
    EXPECT_EQ(changed, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(derived.views[0], make_server_row_view(rows[0], base_ms + 5000, base_ms));
}

} // namespace
