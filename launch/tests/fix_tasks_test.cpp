// A mod fix's status as the window's tasks: the fix's figures (bytes still
// to come, the mod in work, the percent over the mods of known size), its
// states, and one task per mod.

#include "launch/src/fix_tasks.hpp"
#include "launch/src/mod_fix.hpp"
#include "rt/src/text.hpp"

#include <gtest/gtest.h>

#include <tuple>

using namespace tarnik::launch;
using tarnik::ui::TaskKind;
using tarnik::ui::TaskOutcome;
using tarnik::ui::TaskPhase;
using tarnik::ui::TaskView;

namespace {

// Builds one mod of a fix. Size, bytes and state come first because the figures need only these;
// id and name have defaults for the cases that don't look at them.
ModFixEntry item(std::optional<std::uint64_t> size, std::uint64_t done, ModFixState state,
                 std::uint64_t id = 0, std::string name = "m") {
    ModFixEntry e;
    e.size = size;
    e.bytes_done = done;
    e.state = state;
    e.id = id;
    e.name = std::move(name);
    return e;
}

using S = ModFixState;

// A task's byte count as the window writes it.
std::string bytes_text(std::int64_t n) {
    // An unknown count comes out as an empty text and a real zero as "0 B", so the checks below
    // can tell the two apart.
    return tarnik::format_byte_size(tarnik::ui::known_bytes(n));
}

// What a mod's line shows: its name, size, percent, failure and state.
using Line =
    std::tuple<std::string, std::string, std::int32_t, std::int32_t, TaskPhase, TaskOutcome>;
// Packs a row into one tuple, so that a single comparison covers all six values; the order must
// match Line.
Line line_of(const TaskView& t) {
    return {t.name, bytes_text(t.bytes_total), t.percent, t.reason, t.phase, t.outcome};
}

} // namespace

// A default status must give a task that draws as nothing, not as a fix stuck at 0.
TEST(FixTasks, AnEmptyStatusShowsNothingToDo) {
    const TaskView v = fix_tasks(ModFixStatus{}).fix;
    EXPECT_EQ(v.kind, TaskKind::ModFix);
    EXPECT_EQ(v.phase, TaskPhase::None);
    EXPECT_EQ(v.name, "");
    EXPECT_EQ(v.current, 0);
    EXPECT_EQ(v.item_percent, 0);
    // One sum stands for four checks, which works as long as none of the figures is negative.
    EXPECT_EQ(v.done + v.failed + v.total + v.percent, 0);
    EXPECT_EQ(bytes_text(v.bytes_total), "0 B");
    EXPECT_EQ(bytes_text(tarnik::ui::task_bytes_left(v)), "0 B");
    // Free space was never measured, so it is unknown and not zero; that is also why the task
    // doesn't count as short of space.
    EXPECT_EQ(bytes_text(v.free_bytes), "");
    EXPECT_FALSE(tarnik::ui::task_short_of_space(v));
}

// Both figures leave out mods whose size isn't known, since their share of the work can't be told.
TEST(FixTasks, FiguresReadOnlyWhatTheItemsKnow) {
    struct Case {
        const char* what;
        std::vector<ModFixEntry> items;
        std::uint64_t remaining;
        std::int32_t percent;
    };
    // In the first case 100 - 50 leaves 50 bytes and 50 of 100 is 50 percent; the 70 bytes of
    // unknown size count in neither. In the third, the mod with 150 of 100 bytes has 0 left, not
    // -50, so 80 remain, while the percent matches (150 + 20) / 200 = 85. In the last, the done
    // mod counts as its full 100 despite its 10 bytes, which gives 100 / 400 = 25 percent.
    const Case cases[] = {
        {"unknown size adds nothing",
         {item(100, 50, S::Downloading), item(std::nullopt, 70, S::Downloading)},
         50,
         50},
        {"a done item of unknown size adds nothing",
         {item(100, 0, S::Queued), item(std::nullopt, 0, S::Done)},
         100,
         0},
        {"bytes past the size add nothing",
         {item(100, 150, S::Installing), item(100, 20, S::Downloading)},
         80,
         85},
        {"done counts whole", {item(100, 10, S::Done), item(300, 0, S::Queued)}, 300, 25},
    };
    for (const auto& c : cases) {
        ModFixStatus s;
        s.mods = c.items;
        const TaskView fix = fix_tasks(s).fix;
        // The expected count is unsigned and the task's is signed, hence the cast.
        EXPECT_EQ(tarnik::ui::task_bytes_left(fix), static_cast<std::int64_t>(c.remaining))
            << c.what;
        EXPECT_EQ(fix.percent, c.percent) << c.what;
    }
}

TEST(FixTasks, TheCurrentItemAndFreeSpace) {
    ModFixStatus s;
    s.free_bytes = 1'000'000'000;
    // The status names its current mod by id, not by its place in the list.
    s.current = 7; // done already: passed over
    // The four mods are one of each kind: done, waiting, in work, and failed with no known size.
    s.mods = {item(200'000'000, 0, S::Done, 7, "done"),
              item(1'000'000'000, 0, S::Queued, 8, "waiting"),
              item(400'000'000, 100'000'000, S::Installing, 9, "busy"),
              item(std::nullopt, 0, S::Failed, 10, "x")};
    const auto tasks = fix_tasks(s);
    const TaskView& v = tasks.fix;
    // With the named mod already done, the one being installed is chosen, although the queued one
    // stands before it.
    EXPECT_EQ(v.name, "busy");
    // Places count from 1, so the third mod is 3 and 0 is left to mean none.
    EXPECT_EQ(v.current, 3);
    // 100 MB of 400 MB.
    EXPECT_EQ(v.item_percent, 25);
    EXPECT_TRUE(tarnik::ui::task_short_of_space(v)); // 1.3 GB to come, 1.0 GB free
    EXPECT_EQ(bytes_text(v.free_bytes), "1.0 GB");
    // 1000 MB of the queued mod and 300 MB of the busy one; the done and the failed mod add
    // nothing.
    EXPECT_EQ(bytes_text(tarnik::ui::task_bytes_left(v)), "1.3 GB");
    // The total does include the done mod: 200 + 1000 + 400 MB.
    EXPECT_EQ(bytes_text(v.bytes_total), "1.6 GB");
    EXPECT_EQ(v.done, 1);
    EXPECT_EQ(v.failed, 1);
    EXPECT_EQ(v.total, 4);

    const auto& rows = tasks.mods;
    ASSERT_EQ(rows.size(), 4u);
    // A done mod shows 100 percent even though its own byte count is 0.
    EXPECT_EQ(line_of(rows[0]),
              (Line{"done", "200 MB", 100, 0, TaskPhase::Ended, TaskOutcome::Done}));
    EXPECT_EQ(line_of(rows[1]),
              (Line{"waiting", "1.0 GB", 0, 0, TaskPhase::Queued, TaskOutcome::None}));
    EXPECT_EQ(rows[2].percent, 25);
    // Installing comes after the download, so it is shown as Finishing and not as Working.
    EXPECT_EQ(rows[2].phase, TaskPhase::Finishing);
    // The unknown size leaves the text empty, and the reason is 0 because no failure was set on
    // this mod.
    EXPECT_EQ(line_of(rows[3]), (Line{"x", "", 0, 0, TaskPhase::Ended, TaskOutcome::Failed}));
    // Each mod is a task of its own, keyed by its place in the batch.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, TaskKind::ModDownload);
        // The id is the place counted from 1, not the mod's own id (7 to 10 here).
        EXPECT_EQ(rows[i].id, static_cast<std::int32_t>(i + 1));
    }
}

// One status is changed step by step through this test, so later checks depend on what the earlier
// lines left in it.
TEST(FixTasks, TheFixsTaskCarriesTheSummary) {
    ModFixStatus s;
    s.label = "Namalsk";
    s.space_on = "/home";
    // 150 MB and 50 MB are still to come, 200 MB against 100 MB free, so the task is short of
    // space.
    s.free_bytes = 100'000'000;
    s.server_id = 12;
    s.phase = ModFixPhase::Downloading;
    s.mods = {item(200'000'000, 50'000'000, S::Downloading, 7, "busy"),
              item(50'000'000, 0, S::Queued, 8, "next")};
    // The mod gets a failure but stays Queued: the reason must stay hidden until its state is
    // Failed, which the end of the test sets.
    s.mods[1].failure = ModFixFailure::SteamRefused;
    const auto bar = fix_tasks(s).fix;
    EXPECT_EQ(bar.phase, TaskPhase::Working);
    EXPECT_TRUE(bar.cancellable);
    EXPECT_EQ(bar.subject, "Namalsk");
    EXPECT_EQ(bar.subject_id, 12);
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
    s.label.clear();
    EXPECT_EQ(fix_tasks(s).fix.subject, "");
    s.label = "Namalsk";
    // The label is put back first, so an empty subject can only come from this flag.
    s.nothing_to_launch = true;
    EXPECT_EQ(fix_tasks(s).fix.subject, "");

    const auto rows = fix_tasks(s).mods;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "busy");
    EXPECT_EQ(rows[0].percent, 25);
    EXPECT_EQ(rows[0].phase, TaskPhase::Working);
    EXPECT_EQ(rows[1].phase, TaskPhase::Queued);
    EXPECT_EQ(rows[1].reason, 0) << "a failure's reason goes only with a failed mod";

    // Each phase of the fix as the task's phase and outcome; only a ready
    // fix can't be cancelled (its Launch and Dismiss take Cancel's place).
    struct Case {
        ModFixPhase phase;
        TaskPhase task_phase;
        TaskOutcome outcome;
        bool cancellable;
    };
    for (const Case& c :
         {Case{ModFixPhase::Idle, TaskPhase::None, TaskOutcome::None, false},
          Case{ModFixPhase::Downloading, TaskPhase::Working, TaskOutcome::None, true},
          Case{ModFixPhase::AskReady, TaskPhase::Ended, TaskOutcome::Done, false},
          Case{ModFixPhase::AskFailed, TaskPhase::Ended, TaskOutcome::Failed, true},
          Case{ModFixPhase::WaitingForSteam, TaskPhase::Waiting, TaskOutcome::None, true}}) {
        s.phase = c.phase;
        // The detail is set for each phase, Idle included, and must reach the task's step
        // unchanged.
        s.detail = 3;
        const auto t = fix_tasks(s).fix;
        const auto n = static_cast<int>(c.phase);
        EXPECT_EQ(t.phase, c.task_phase) << n;
        EXPECT_EQ(t.outcome, c.outcome) << n;
        EXPECT_EQ(t.cancellable, c.cancellable) << n;
        EXPECT_EQ(t.step, 3) << "what the fix waits for goes with it";
    }

    // Only the state changes here; the failure set at the start of the test now shows as the row's
    // reason.
    s.mods[1].state = S::Failed;
    EXPECT_EQ(fix_tasks(s).mods[1].reason, static_cast<std::int32_t>(ModFixFailure::SteamRefused));
}
