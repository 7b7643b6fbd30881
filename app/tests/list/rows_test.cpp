// Row lookups, the custom order and the length check for imported texts.

#include "app/tests/list/list_fixture.hpp"

#include "app/src/list/rows.hpp"

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

// The address is made from the id, so id 2 gives 192.0.2.2. The name stays empty, which the label
// check below relies on.
ListRow row(std::int64_t id, std::int64_t order) {
    db::SavedServer s;
    s.id = id;
    s.custom_order = order;
    s.address = "192.0.2." + std::to_string(id);
    s.game_port = 2302;
    return ListRow(std::move(s));
}

TEST(CustomOrder, MovesSwapNeighboursAndStopAtTheEnds) {
    ListState state;
    // Two servers share custom order 1; the id decides between them.
    set_rows(state, {row(30, 1), row(10, 0), row(20, 1)});
    using Ids = std::vector<std::int64_t>;
    // The starting order is 10, 20, 30, and true means up, so 30 changes places with 20.
    EXPECT_EQ(move_in_custom_order(state, 30, true), (Ids{10, 30, 20}));
    // This result starts again from 10, 20, 30: the call returns the new order and leaves the rows
    // as they were.
    EXPECT_EQ(move_in_custom_order(state, 10, false), (Ids{20, 10, 30}));
    EXPECT_FALSE(move_in_custom_order(state, 10, true)) << "the first can't move up";
    EXPECT_FALSE(move_in_custom_order(state, 30, false)) << "the last can't move down";
    EXPECT_FALSE(move_in_custom_order(state, 99, true));
    EXPECT_FALSE(move_in_custom_order(state, std::nullopt, true));
}

TEST(CustomOrder, ApplyingNeedsTheCustomSortAndSkipsUnknownIds) {
    ListState state;
    set_rows(state, {row(1, 0), row(2, 1), row(3, 2)});
    state.list_view.sort = sort_name;
    // Under another sort the order is refused and no row is touched.
    EXPECT_FALSE(apply_custom_order(state, std::vector<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(list_row_by_id(state, 3)->server.custom_order, 2);

    state.list_view.sort = sort_custom;
    // The unknown 77 still uses up position 1, so server 1 gets 2 and server 2 gets 3. The gap
    // does no harm, as only the relative order counts.
    EXPECT_TRUE(apply_custom_order(state, std::vector<std::int64_t>{3, 77, 1, 2}));
    EXPECT_EQ(list_row_by_id(state, 3)->server.custom_order, 0);
    EXPECT_EQ(list_row_by_id(state, 1)->server.custom_order, 2);
    EXPECT_EQ(list_row_by_id(state, 2)->server.custom_order, 3);
    EXPECT_FALSE(apply_custom_order(state, std::nullopt));
}

TEST(RowLookups, VisiblePositionsAndIdsStayInsideTheList) {
    ListState state;
    set_rows(state, {row(1, 0), row(2, 1), row(3, 2)});
    // Visible entries are indexes into rows: 2 is server 3 and 0 is server 1.
    state.visible = {2, 0};
    EXPECT_EQ(list_visible_row_id(state, 0), 3);
    EXPECT_EQ(list_visible_row_id(state, 1), 1);
    EXPECT_FALSE(list_visible_row_id(state, 2));
    EXPECT_FALSE(list_visible_row_id(state, -1));
    EXPECT_EQ(visible_position_of(state, 1), 1);
    EXPECT_FALSE(visible_position_of(state, 2)) << "not visible";
    EXPECT_EQ(server_label(state, 2), (ServerLabel{"", "192.0.2.2:2302"}));
    EXPECT_EQ(server_label(state, 9), ServerLabel{});

    // Removing a row keeps the index and the visible positions in step.
    state.selected_server = 1;
    // Server 3 moves from index 2 to 1 when the row before it goes, so its visible entry has to be
    // lowered too. The selection is cleared because it named the removed server.
    ASSERT_TRUE(remove_row(state, 1));
    EXPECT_EQ(list_visible_row_id(state, 0), 3);
    EXPECT_FALSE(list_visible_row_id(state, 1));
    EXPECT_FALSE(state.selected_server);
    EXPECT_EQ(list_row_by_id(state, 3)->server.id, 3);
}

TEST(ImportedTexts, LengthCountsCharactersNotBytes) {
    std::string two_byte;
    for (int i = 0; i < 200; ++i)
        two_byte += "é";
    EXPECT_FALSE(exceeds_256_chars(std::string(256, 'a')));
    EXPECT_TRUE(exceeds_256_chars(std::string(257, 'a')));
    // These are 200 characters in 400 bytes, so a count of bytes would wrongly refuse them.
    EXPECT_FALSE(exceeds_256_chars(two_byte));
    EXPECT_FALSE(exceeds_256_chars(std::nullopt));
}

} // namespace
