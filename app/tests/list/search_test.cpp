#include "app/src/launch/launch_status_view.hpp"
#include "app/src/list/command.hpp"
#include "app/src/list/search.hpp"
#include "db/src/servers_mods.hpp"

#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::app;

using Words = std::vector<std::string>;

TEST(SearchWords, SplitsAtUnicodeWhiteSpaceAndLowerCases) {
    struct Case {
        const char* text;
        Words want;
    } cases[] = {
        {"", {}},
        {"  \t", {}},
        {"  Dead   Falls ", {"dead", "falls"}},
        {"dead\u00A0falls", {"dead", "falls"}},   // no-break space
        {"dead\u200Bfalls", {"dead\u200Bfalls"}}, // zero-width space is not white space
        {"a\u3000b\u2028c\u0085d\u202Fe", {"a", "b", "c", "d", "e"}},
        {"\u00C4RGER \u00DCber", {"\u00E4rger", "\u00FCber"}}, // not only ASCII
        {"\r\nPvE\v\f", {"pve"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search_words(c.text), c.want) << '"' << c.text << '"';
}

TEST(LaunchStatusView, CopiesFieldsAndNarrowsTheTarget) {
    LaunchStatus s;
    s.text = "@CF";
    s.target_id = -3'000'000'000;
    s.phase = 2;
    s.counters[launch_counter_downloaded] = 3;
    s.counters[launch_counter_mods_total] = 5;
    s.counters[launch_counter_percent] = 4'000'000'000u; // held at the signed maximum
    auto v = launch_status_view(s);
    EXPECT_EQ(v.detail, "@CF");
    EXPECT_EQ(v.server_id, -1);
    EXPECT_EQ(v.phase, 2);
    EXPECT_EQ(v.downloaded, 3);
    EXPECT_EQ(v.mods_total, 5);
    EXPECT_EQ(v.percent, 2147483647);
    EXPECT_TRUE(v.offline);

    s.target_id = -4; // an offline profile
    EXPECT_EQ(launch_status_view(s).server_id, -4);
    EXPECT_TRUE(launch_status_view(s).offline);
    s.target_id = 42;
    EXPECT_EQ(launch_status_view(s).server_id, 42);
    EXPECT_FALSE(launch_status_view(s).offline);
}

TEST(ServerModRefs, KeepLoadOrderAndOnlyHashesThatFit) {
    std::vector<db::ServerMod> mods = {
        {1559212036, "@CF", 7},     {2, "", 5'000'000'000},     {3, "@Big", -1},
        {4, "@None", std::nullopt}, {5, "@Top", 4'294'967'295},
    };
    EXPECT_EQ(server_mod_refs(mods), (std::vector<ServerModRef>{{"@CF", 1559212036, 7},
                                                                {"", 2, 0},
                                                                {"@Big", 3, 0},
                                                                {"@None", 4, 0},
                                                                {"@Top", 5, 4294967295u}}));
}

namespace {

std::vector<ModsScreenRow> mod_rows() {
    // One row per state 0 to 7, then two rows in collections.
    std::vector<ModsScreenRow> rows;
    for (int s = 0; s < 8; ++s)
        rows.push_back({s, std::nullopt, "Mod " + std::to_string(s), 100u + s});
    rows.push_back({2, "Base", "\u00C9cole Weapons", 1559212036});
    rows.push_back({2, "base", "Zed Pack", 9});
    return rows;
}

std::vector<std::size_t> order_of(const ModsScreenView& view) {
    return visible_mod_order(mod_rows(), view, {});
}

} // namespace

TEST(VisibleModOrder, StateChipPassesItsStateOnly) {
    struct Case {
        std::int32_t chip;
        std::vector<std::size_t> want;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {7}},
        {2, {3}},
        {3, {2, 8, 9}},
        {4, {4}},
        {5, {5}},
        {6, {6}},
    };
    for (const auto& c : cases) {
        ModsScreenView v;
        v.state_chip = c.chip;
        EXPECT_EQ(order_of(v), c.want) << "chip " << c.chip;
    }
}

TEST(VisibleModOrder, CollectionAndSearchFilters) {
    ModsScreenView v;
    v.collections = ModsScreenView::Collections::Named;
    v.collection = "Base";
    EXPECT_EQ(order_of(v), (std::vector<std::size_t>{8})) << "names compare case-sensitively";
    v.collections = ModsScreenView::Collections::None;
    EXPECT_EQ(order_of(v).size(), 8u);

    v = {};
    v.search = "  1559 ";
    EXPECT_EQ(order_of(v), (std::vector<std::size_t>{8})) << "the Workshop id matches";
    v.search = "\u00C9COLE";
    EXPECT_EQ(order_of(v), (std::vector<std::size_t>{8})) << "names compare lower-cased";
    v.search = "mod 10";
    EXPECT_TRUE(order_of(v).empty());
}

TEST(VisibleModOrder, SortIsStableUnderTheScreensComparison) {
    ModsScreenView v;
    v.sort_column = 2;
    v.descending = true;
    // Compares the state only, so rows of one state keep their list order.
    const ModRowLess by_state = [](std::int32_t column, bool descending, const ModsScreenRow& a,
                                   const ModsScreenRow& b) {
        EXPECT_EQ(column, 2);
        return descending ? a.state > b.state : a.state < b.state;
    };
    EXPECT_EQ(visible_mod_order(mod_rows(), v, by_state),
              (std::vector<std::size_t>{7, 6, 5, 4, 3, 2, 8, 9, 1, 0}));
}
