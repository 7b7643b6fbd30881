// The orders the services sort their lists in before posting them.

#include "app/src/view/server_view_rules.hpp"
#include "app/src/view/view_sort.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace tarnik::app;

namespace {

// The name is copied into name_lower before it is moved away; the other order would leave
// name_lower empty. The text is copied unchanged, so tests pass names that are already lower-case.
// Values not set here keep their defaults, which lets a test leave one missing.
ServerRow server(std::int64_t id, std::string name) {
    ServerRow r;
    r.id = id;
    r.name_lower = name; // the list service lower-cases names once
    r.name = std::move(name);
    r.saved_order = id;
    return r;
}

// sorted_indices gives positions into rows and leaves rows itself alone, so each position is
// turned back into a server id that the expectations can name.
std::vector<std::int64_t> ids_in_order(const std::vector<ServerRow>& rows, ServerSort sort,
                                       bool descending) {
    auto order = sorted_indices(rows, [&](const ServerRow& a, const ServerRow& b) {
        return compare_server_rows(a, b, sort, descending, 0);
    });
    std::vector<std::int64_t> ids;
    for (auto i : order)
        ids.push_back(rows[i].id);
    return ids;
}

} // namespace

TEST(ViewSort, SavedServersMissingValuesStayLastAndTiesKeepTheCustomOrder) {
    auto a = server(1, "alpha");
    auto b = server(2, "bravo");
    auto c = server(3, "charlie");
    // Zero players is a real value, unlike b's unset count. Descending gives 40, 0, none, and
    // ascending gives 0, 40, none, so server 2 ends both lists.
    a.players = 0;
    c.players = 40; // b never answered
    const std::vector<ServerRow> rows{a, b, c};
    EXPECT_EQ(ids_in_order(rows, ServerSort::Players, true), (std::vector<std::int64_t>{3, 1, 2}));
    EXPECT_EQ(ids_in_order(rows, ServerSort::Players, false), (std::vector<std::int64_t>{1, 3, 2}));

    auto h1 = server(1, "a");
    auto h2 = server(2, "b");
    auto h3 = server(3, "c");
    // Zero is treated differently here than for players: ascending gives 60, 3600, then the zero,
    // and descending gives 3600, 60, and the zero again last.
    h1.play_seconds = 0; // counts as missing
    h2.play_seconds = 3600;
    h3.play_seconds = 60;
    const std::vector<ServerRow> hours{h1, h2, h3};
    EXPECT_EQ(ids_in_order(hours, ServerSort::HoursPlayed, false),
              (std::vector<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(ids_in_order(hours, ServerSort::HoursPlayed, true),
              (std::vector<std::int64_t>{2, 3, 1}));

    auto m1 = server(1, "a");
    auto m2 = server(2, "b");
    // Only m2 has a map, so it comes first although m1 leads both in the input and in the custom
    // order.
    m2.map = "chernarusplus";
    EXPECT_EQ(ids_in_order({m1, m2}, ServerSort::Map, true), (std::vector<std::int64_t>{2, 1}));

    // Equal pings: the custom order decides, never reversed; then the ids.
    auto u = server(9, "same");
    auto l = server(4, "same");
    u.saved_order = 1;
    l.saved_order = 2;
    EXPECT_EQ(ids_in_order({u, l}, ServerSort::Ping, true), (std::vector<std::int64_t>{9, 4}));
    // With the saved orders equal as well, the smaller id wins, so 4 now comes before 9 although
    // it is passed second and the sort is descending.
    l.saved_order = 1;
    EXPECT_EQ(ids_in_order({u, l}, ServerSort::Ping, true), (std::vector<std::int64_t>{4, 9}));
}

TEST(ViewSort, ModsByColumn) {
    auto mod = [](std::string name, std::uint64_t id) {
        ModSortRow m;
        m.name = std::move(name);
        m.workshop_id = id;
        return m;
    };
    auto installed = mod("Installed", 1);
    installed.installed = true;
    installed.installed_size = 500;
    installed.workshop_size = 9000; // not read for an installed mod
    installed.installed_at = 100;
    auto listed = mod("listed", 2);
    listed.workshop_size = 700;
    listed.installed_at = 50; // not installed: no date
    auto unknown = mod("Unknown", 3);
    // The twins differ only in letter case and id, and the larger id is passed first, so 5 before
    // 8 in the results can't come from the input order.
    auto twin_b = mod("Twin", 8);
    auto twin_a = mod("twin", 5);
    const std::vector<ModSortRow> rows{installed, listed, unknown, twin_b, twin_a};

    struct Case {
        std::int32_t column;
        bool descending;
        std::vector<std::uint64_t> ids;
    };
    // Rows without a value in the column fall back to ascending name order in both directions: 5,
    // 8, 3 follow the sizes whichever way these run. Only the name column reverses its ties too.
    const Case cases[] = {
        {0, false, {1, 2, 5, 8, 3}},  // names, lower-cased; twins by Workshop id
        {0, true, {3, 8, 5, 2, 1}},   // reversed name, the twins' ids too
        {42, false, {1, 2, 5, 8, 3}}, // unknown column sorts as name
        {2, false, {1, 2, 5, 8, 3}},  // sizes 500, 700; no size last
        {2, true, {2, 1, 5, 8, 3}},   // descending; no size still last
        {3, true, {1, 2, 5, 8, 3}},   // only the installed mod has a date
    };
    for (const auto& c : cases) {
        auto order = sorted_indices(rows, [&](const ModSortRow& a, const ModSortRow& b) {
            return compare_mod_rows(a, b, c.column, c.descending);
        });
        std::vector<std::uint64_t> ids;
        for (auto i : order)
            ids.push_back(rows[i].workshop_id);
        EXPECT_EQ(ids, c.ids) << "column " << c.column << " descending " << c.descending;
    }
}

TEST(ViewSort, SmallerOrders) {
    // The first number of each pair decides, so 1 with 99 precedes 2 with 1; the second number
    // counts only when the first ones are equal.
    EXPECT_TRUE(compare_kind_number(1, 99, 2, 1) < 0);
    EXPECT_TRUE(compare_kind_number(2, 1, 2, 5) < 0);
    // Case is ignored beyond ASCII too, so the accented capital equals its small letter.
    EXPECT_TRUE(compare_names_lower("Ábc", "ábc") == 0);
    EXPECT_TRUE(compare_names_lower("ab", "abc") < 0); // a prefix first

    struct Named {
        std::string name;
        int tag;
    };
    std::vector<Named> named{{"b", 0}, {"A", 1}, {"a", 2}};
    sort_by_name(named, [](const Named& n) -> const std::string& { return n.name; });
    EXPECT_EQ(named[0].tag, 1); // equal names keep their order
    EXPECT_EQ(named[1].tag, 2);

    // The expected order is -5, -0.0, 0.0, 1, 3, NaN. A plain less-than can't give it: it treats
    // the two zeros as equal, and NaN breaks the ordering std::sort relies on.
    std::vector<double> samples{3.0, -0.0, std::nan(""), -5.0, 0.0, 1.0};
    sort_samples(samples);
    EXPECT_EQ(samples[0], -5.0);
    // The sign bit is tested because -0.0 == 0.0 holds, so comparing values couldn't tell which
    // zero came first.
    EXPECT_TRUE(std::signbit(samples[1]));
    EXPECT_EQ(samples[3], 1.0);
    EXPECT_EQ(samples[4], 3.0);
    EXPECT_TRUE(std::isnan(samples[5]));
}
