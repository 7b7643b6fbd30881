/*
 * Checks how the record of a mod fix becomes what the window shows. fix_task sums the record up as
 * one task, fix_mod_tasks gives a task for each mod, and remaining_bytes and fix_bar_percent work
 * out figures from the same items. Each test builds its own records through item() and shares no
 * state with the others. Sizes are mostly compared as displayed text, which also tells an unknown
 * size from zero. One test stands apart and covers picking mod names by their outcome.
 */
#include "app/src/list/bar.hpp"
#include "app/src/list/mod_names.hpp"
#include "rt/src/text.hpp"

#include <gtest/gtest.h>

#include <tuple>

using namespace tarnik::app;
using tarnik::ui::TaskOutcome;
using tarnik::ui::TaskPhase;
using tarnik::ui::TaskView;

namespace {

// A task's byte count as the window writes it.
std::string bytes_text(std::int64_t n) {
    // The count passes through known_bytes first, so an unknown size comes out as empty text and a
    // known zero as 0 B.
    return tarnik::format_byte_size(tarnik::ui::known_bytes(n));
}

// What a mod's line shows: its name, size, percent, failure and state.
using Line =
    std::tuple<std::string, std::string, std::int32_t, std::int32_t, TaskPhase, TaskOutcome>;
// Gathers the fields into one value so that a whole row is compared in a single check; kind and id
// are left out and checked separately.
Line line_of(const TaskView& t) {
    return {t.name, bytes_text(t.bytes_total), t.percent, t.reason, t.phase, t.outcome};
}

// The state is given as a number. In the rows, 0 shows as queued, 1 as working, 2 as finishing, 3
// as ended and done, and 4 as ended and failed. Passing std::nullopt as the size makes it unknown.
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
    const TaskView v = fix_task(FixBarRecord{});
    EXPECT_EQ(v.kind, tarnik::ui::TaskKind::ModFix);
    EXPECT_EQ(v.phase, TaskPhase::None);
    EXPECT_EQ(v.name, "");
    EXPECT_EQ(v.current, 0);
    EXPECT_EQ(v.item_percent, 0);
    EXPECT_EQ(v.done + v.failed + v.total + v.percent, 0);
    EXPECT_EQ(bytes_text(v.bytes_total), "0 B");
    EXPECT_EQ(bytes_text(tarnik::ui::task_bytes_left(v)), "0 B");
    // Free space that hasn't been measured is unknown and gives empty text, unlike the totals
    // above, which are a known zero.
    EXPECT_EQ(bytes_text(v.free_bytes), "");
    EXPECT_FALSE(tarnik::ui::task_short_of_space(v));
}

TEST(FixBar, FiguresReadOnlyWhatTheItemsKnow) {
    struct Case {
        const char* what;
        std::vector<FixBarItem> items;
        std::uint64_t remaining;
        std::int32_t percent;
    };
    // In the first case the item of 100 with 50 done leaves 50 and gives 50 percent; the 70 bytes
    // of the item without a size count nowhere. In the last case the done item counts as its full
    // 100 although its own count says 10, so 100 of 400 gives 25 percent and 300 remain.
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
    const TaskView v = fix_task(r);
    // The item under way is chosen over the waiting one, although the waiting one comes first in
    // the list.
    EXPECT_EQ(v.name, "busy");
    // The place counts from 1, so the third item gives 3.
    EXPECT_EQ(v.current, 3);
    EXPECT_EQ(v.item_percent, 25);
    // The waiting mod needs 1.0 GB and the busy one 300 MB more; the done mod and the failed one
    // of unknown size add nothing.
    EXPECT_TRUE(tarnik::ui::task_short_of_space(v)); // 1.3 GB to come, 1.0 GB free
    EXPECT_EQ(bytes_text(v.free_bytes), "1.0 GB");
    EXPECT_EQ(bytes_text(tarnik::ui::task_bytes_left(v)), "1.3 GB");
    // The total covers the done mod too: 200 MB, 1.0 GB and 400 MB. The item without a size adds
    // nothing.
    EXPECT_EQ(bytes_text(v.bytes_total), "1.6 GB");
    EXPECT_EQ(v.done, 1);
    EXPECT_EQ(v.failed, 1);
    EXPECT_EQ(v.total, 4);

    const auto rows = fix_mod_tasks(r.items);
    ASSERT_EQ(rows.size(), 4u);
    // A done mod shows 100 percent even though its byte count is 0.
    EXPECT_EQ(line_of(rows[0]),
              (Line{"done", "200 MB", 100, 0, TaskPhase::Ended, TaskOutcome::Done}));
    EXPECT_EQ(line_of(rows[1]),
              (Line{"waiting", "1.0 GB", 0, 0, TaskPhase::Queued, TaskOutcome::None}));
    EXPECT_EQ(rows[2].percent, 25);
    EXPECT_EQ(rows[2].phase, TaskPhase::Finishing);
    // A failed mod of unknown size has empty size text and stays at 0 percent.
    EXPECT_EQ(line_of(rows[3]), (Line{"x", "", 0, 0, TaskPhase::Ended, TaskOutcome::Failed}));
    // Each mod is a task of its own, keyed by its place in the batch.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, tarnik::ui::TaskKind::ModDownload);
        EXPECT_EQ(rows[i].id, static_cast<std::int32_t>(i + 1));
    }
}

// Names come out in the order of the ids in the outcomes map, so Ten precedes Twenty although the
// mods list starts with 20. Where an id is listed twice the first name is used, and an id without
// a name, such as 30, is written as its number.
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
    // 150 MB of the first mod and 50 MB of the second are still to come, 200 MB against 100 MB
    // free, so the task is short of space.
    r.items = {item(200'000'000, 50'000'000, 1, 7, "busy"), item(50'000'000, 0, 0, 8, "next")};
    const auto bar = fix_task(r);
    EXPECT_EQ(bar.phase, TaskPhase::Working);
    EXPECT_TRUE(bar.cancellable);
    EXPECT_EQ(bar.subject, "Namalsk");
    EXPECT_EQ(bar.name, "busy");
    EXPECT_EQ(bar.current, 1);
    EXPECT_EQ(bar.item_percent, 25);
    EXPECT_EQ(bar.total, 2);
    EXPECT_TRUE(tarnik::ui::task_short_of_space(bar));
    EXPECT_EQ(bytes_text(tarnik::ui::task_bytes_left(bar)), "200 MB");
    EXPECT_EQ(bytes_text(bar.free_bytes), "100 MB");
    EXPECT_EQ(bar.free_place, "/home");
    EXPECT_EQ(bytes_text(bar.bytes_total), "250 MB");

    // Without a server's name the lines leave its place out; so does the
    // Mods screen's own download, which names none.
    r.server_name.clear();
    EXPECT_EQ(fix_task(r).subject, "");
    // The name is put back first, so that the empty subject below can come only from the flag.
    r.server_name = "Namalsk";
    r.bar_flag = true;
    EXPECT_EQ(fix_task(r).subject, "");

    const auto rows = fix_mod_tasks(r.items);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "busy");
    EXPECT_EQ(rows[0].percent, 25);
    EXPECT_EQ(rows[0].phase, TaskPhase::Working);
    EXPECT_EQ(rows[1].phase, TaskPhase::Queued);

    // Each state of the fix as the task's phase and outcome; only a ready
    // fix can't be cancelled (its Launch and Dismiss take Cancel's place).
    struct Case {
        // State 0, with no fix at all, can't be cancelled either, while a failed fix still can.
        std::uint32_t bar_state;
        TaskPhase phase;
        TaskOutcome outcome;
        bool cancellable;
    };
    for (const Case& c : {Case{0, TaskPhase::None, TaskOutcome::None, false},
                          Case{1, TaskPhase::Working, TaskOutcome::None, true},
                          Case{2, TaskPhase::Ended, TaskOutcome::Done, false},
                          Case{3, TaskPhase::Ended, TaskOutcome::Failed, true},
                          Case{4, TaskPhase::Waiting, TaskOutcome::None, true}}) {
        r.bar_state = c.bar_state;
        // Set for each state, as the step is passed on in all of them and not just while the fix
        // waits.
        r.steam_wait = 3;
        const auto t = fix_task(r);
        EXPECT_EQ(t.phase, c.phase) << c.bar_state;
        EXPECT_EQ(t.outcome, c.outcome) << c.bar_state;
        EXPECT_EQ(t.cancellable, c.cancellable) << c.bar_state;
        EXPECT_EQ(t.step, 3) << "what the fix waits for goes with it";
    }
}
