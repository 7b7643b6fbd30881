#include "app/src/list/bar.hpp"
#include "app/src/list/mod_names.hpp"

#include <gtest/gtest.h>

using namespace tarnik::app;

namespace {

FixBarItem item(std::optional<std::uint64_t> size, std::uint64_t done, std::int32_t state,
                std::uint64_t id = 0, std::string name = "m") {
    FixBarItem i;
    i.size = size;
    i.done = done;
    i.item_state = static_cast<tarnik::ui::FixItemState>(state);
    i.id = id;
    i.name = std::move(name);
    return i;
}

} // namespace

TEST(FixBar, AnEmptyRecordShowsNothingToDo) {
    const FixBarView v = fix_bar_view(FixBarRecord{});
    EXPECT_EQ(v.current_name, "");
    EXPECT_EQ(v.current_position, 0);
    EXPECT_EQ(v.current_percent, 0);
    EXPECT_EQ(v.done_count + v.failed_count + v.item_count + v.percent, 0);
    EXPECT_EQ(v.total_text, "0 B");
    EXPECT_EQ(v.remaining_text, "0 B");
    EXPECT_EQ(v.free_text, "");
    EXPECT_FALSE(v.space_short);
}

TEST(FixBar, FiguresReadOnlyWhatTheItemsKnow) {
    struct Case {
        const char* what;
        std::vector<FixBarItem> items;
        std::uint64_t remaining;
        std::int32_t percent;
    };
    const Case cases[] = {
        {"unknown size adds nothing", {item(100, 50, 1), item(std::nullopt, 70, 1)}, 50, 50},
        {"a done item of unknown size adds nothing",
         {item(100, 0, 0), item(std::nullopt, 0, 3)},
         100,
         0},
        {"bytes past the size add nothing", {item(100, 150, 2), item(100, 20, 1)}, 80, 85},
        {"done counts whole", {item(100, 10, 3), item(300, 0, 0)}, 300, 25},
    };
    for (const auto& c : cases) {
        FixBarRecord r;
        r.items = c.items;
        EXPECT_EQ(remaining_bytes(r), c.remaining) << c.what;
        EXPECT_EQ(fix_bar_percent(r), c.percent) << c.what;
    }
}

TEST(FixBar, TheCurrentItemAndFreeSpace) {
    FixBarRecord r;
    r.free_bytes = 1'000'000'000;
    r.current_item = 7; // done already: passed over
    r.items = {item(200'000'000, 0, 3, 7, "done"), item(1'000'000'000, 0, 0, 8, "waiting"),
               item(400'000'000, 100'000'000, 2, 9, "busy"), item(std::nullopt, 0, 4, 10, "x")};
    const FixBarView v = fix_bar_view(r);
    EXPECT_EQ(v.current_name, "busy");
    EXPECT_EQ(v.current_position, 3);
    EXPECT_EQ(v.current_percent, 25);
    EXPECT_TRUE(v.space_short); // 1.3 GB to come, 1.0 GB free
    EXPECT_EQ(v.free_text, "1.0 GB");
    EXPECT_EQ(v.remaining_text, "1.3 GB");
    EXPECT_EQ(v.total_text, "1.6 GB");
    EXPECT_EQ(v.done_count, 1);
    EXPECT_EQ(v.failed_count, 1);
    EXPECT_EQ(v.item_count, 4);

    const auto rows = fix_bar_rows(r.items);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (FixBarRow{"done", "200 MB", 100, 0, tarnik::ui::FixItemState::Done, true}));
    EXPECT_EQ(rows[1],
              (FixBarRow{"waiting", "1.0 GB", 0, 0, tarnik::ui::FixItemState::Queued, false}));
    EXPECT_EQ(rows[2].percent, 25);
    EXPECT_EQ(rows[3], (FixBarRow{"x", "", 0, 0, tarnik::ui::FixItemState::Failed, true}));
}

TEST(ModNames, PickedOutcomesByNameOrId) {
    const std::map<std::uint64_t, std::int32_t> outcomes = {{30, 3}, {10, 1}, {20, 2}, {40, 0}};
    const std::vector<ModName> mods = {{20, "Twenty"}, {10, "Ten"}, {10, "Ten again"}};
    auto failed = [](std::int32_t s) { return s == 1 || s == 2; };
    EXPECT_EQ(mod_names_matching(outcomes, mods, failed),
              (std::vector<std::string>{"Ten", "Twenty"}));
    EXPECT_EQ(mod_names_matching(outcomes, mods, [](std::int32_t s) { return s == 3; }),
              (std::vector<std::string>{"30"}));
    EXPECT_TRUE(mod_names_matching({}, mods, failed).empty());
    EXPECT_TRUE(mod_names_matching(outcomes, mods, [](std::int32_t) { return false; }).empty());
}

TEST(FixBar, TheWindowsRecordCarriesTheSummary) {
    FixBarRecord r;
    r.server_name = "Namalsk";
    r.disk = "/home";
    r.free_bytes = 100'000'000;
    r.bar_state = 1;
    r.items = {item(200'000'000, 50'000'000, 1, 7, "busy"), item(50'000'000, 0, 0, 8, "next")};
    const auto bar = status_bar_record(fix_bar_view(r));
    EXPECT_EQ(bar.phase, 1);
    EXPECT_EQ(bar.fix_subject, "Namalsk");
    EXPECT_FALSE(bar.no_subject);
    EXPECT_EQ(bar.current_name, "busy");
    EXPECT_EQ(bar.current_index, 1);
    EXPECT_EQ(bar.percent, 25);
    EXPECT_EQ(bar.total, 2);
    EXPECT_TRUE(bar.short_of_space);
    EXPECT_EQ(bar.needed_text, "200 MB");
    EXPECT_EQ(bar.free_text, "100 MB");
    EXPECT_EQ(bar.free_place, "/home");
    EXPECT_EQ(bar.total_text, "250 MB");

    // Without a server's name the lines leave its place out.
    r.server_name.clear();
    EXPECT_TRUE(status_bar_record(fix_bar_view(r)).no_subject);

    const auto rows = download_row_records(fix_bar_rows(r.items));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "busy");
    EXPECT_EQ(rows[0].percent, 25);
    EXPECT_TRUE(rows[0].started);
    EXPECT_FALSE(rows[1].started);
}
