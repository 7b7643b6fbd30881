// The rules of the mod-fix bar, its task list, the outcome notice, the sort
// menu and the join panel's heading, as tables of cases.

#include "task_fixtures.hpp"

#include "ui/servers/fix_bar_rules.hpp"
#include "ui/tasks/task_rules.hpp"

#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

// A fix in the bar's state `phase`: 1.2 GB still to download, and 800 MB
// free when it is short of space (2 GB otherwise).
Task bar_of(int phase, int steam_wait = 0, int total = 1, bool short_of_space = false) {
    // The step carries the reason for waiting on Steam, which only the phase 4 rows vary. What is
    // left to download is 1,500,000,000 less 300,000,000 bytes, so 800 MB free falls short and 2
    // GB is enough.
    TaskView v = fix_task_in(phase);
    v.step = steam_wait;
    v.total = total;
    v.bytes_total = 1'500'000'000;
    v.bytes_done = 300'000'000;
    v.free_bytes = short_of_space ? 800'000'000 : 2'000'000'000;
    v.free_place = "/home";
    return Task(v);
}

// The bar's parts as one line, in the row's order.
std::string parts_line(const FixBarParts& p) {
    // The icon always leads, then the name of each part that is on, separated by single spaces.
    // Cancel appears under one of two names, so a wrong "Cancel all" shows up as a different line.
    std::string s = p.icon.toStdString();
    const std::pair<bool, const char*> parts[] = {
        {p.progress, "progress"}, {p.total_size, "total"},
        {p.launch, "launch"},     {p.retry, "retry"},
        {p.start_steam, "start"}, {p.skip, "skip"},
        {p.details, "details"},   {p.cancel, p.cancel_all ? "cancel-all" : "cancel"},
        {p.close, "close"},       {p.space_strip, "strip"}};
    for (const auto& [on, name] : parts)
        if (on)
            s += std::string(" ") + name;
    return s;
}

} // namespace

TEST(FixBarRules, EachKindShowsItsOwnParts) {
    struct Case {
        int phase;
        int steam;
        int total;
        bool short_of_space;
        const char* parts;
    };
    // The success and failure rows are short of space as well, to prove that only the fixing bar
    // shows the strip. Cancel turns into "cancel-all" once the total is above one. While waiting
    // for Steam, reason 3 offers to start it and reason 4 to retry; a reason without a button of
    // its own, such as 9, leaves just Cancel.
    const Case cases[] = {
        {1, 0, 1, false, "refresh progress total details cancel"},
        {1, 0, 3, true, "refresh progress total details cancel-all strip"},
        {2, 0, 5, true, "tick launch details close"},
        {3, 0, 2, true, "warn retry skip details cancel-all"},
        {4, 1, 1, false, "warn cancel"},
        {4, 2, 1, false, "warn cancel"},
        {4, 3, 1, false, "warn start cancel"},
        {4, 4, 1, false, "warn retry cancel"},
        {4, 9, 1, false, "warn cancel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parts_line(fix_bar_parts(bar_of(c.phase, c.steam, c.total, c.short_of_space))),
                  c.parts)
            << "phase " << c.phase << " steam " << c.steam;

    // The text names what is still to be fetched, 1.2 GB, and not the full 1.5 GB.
    const FixBarParts strip = fix_bar_parts(bar_of(1, 0, 3, true));
    EXPECT_EQ(strip.space_text, "Not enough free space: 1.2 GB to download, 800 MB free on /home.");
    EXPECT_TRUE(fix_bar_parts(bar_of(2)).success);
    EXPECT_TRUE(fix_bar_parts(bar_of(3)).failure);
    EXPECT_TRUE(fix_bar_parts(bar_of(4)).warning);
    EXPECT_FALSE(fix_bar_parts(bar_of(1)).tinted_title) << "only fixing keeps the plain title";
}

TEST(FixBarRules, PercentIsClampedForDrawing) {
    for (auto [given, drawn] : {std::pair{-5, 0}, {0, 0}, {55, 55}, {100, 100}, {130, 100}}) {
        // The percent is set on the finished task, so the value out of range reaches the bar's
        // rules as it stands.
        Task b = bar_of(1);
        b.percent = given;
        EXPECT_EQ(fix_bar_parts(b).percent, drawn) << given;
    }
}

TEST(FixBarRules, HeightFollowsTheTaskListAndTheSpaceStrip) {
    struct Case {
        int phase;
        bool short_of_space;
        int rows;
        bool details_open;
        bool shown;
        double tray;
        double bar;
    };
    // The heights add up from a 41 px row, 23 px for the strip and the tray. One line gives a tray
    // of 61 and three give 117, 28 px for each further line; five lines stay at 117 because the
    // rest scroll. So fixing with the strip and three lines is 41 + 23 + 117 = 181. With no bar at
    // all, everything is 0 even though rows, strip and open details are asked for.
    const Case cases[] = {
        {0, true, 3, true, false, 0, 0},
        {1, false, 0, true, false, 0, 41},   // nothing to list
        {1, true, 2, false, false, 0, 64},   // the strip alone
        {3, true, 1, true, true, 61, 102},   // the strip is the fixing bar's only
        {2, false, 5, true, true, 117, 158}, // three lines in view
        {1, true, 3, true, true, 117, 181},
        {4, false, 3, true, false, 0, 41}, // hidden while waiting for Steam
    };
    for (const Case& c : cases) {
        // The last argument is the user's wish to see the details; whether they are shown also
        // depends on the state and on having rows.
        const FixBarLayout l = fix_bar_layout(static_cast<FixBarState>(c.phase), c.short_of_space,
                                              c.rows, c.details_open);
        EXPECT_EQ(l.details_shown, c.shown) << c.phase << " " << c.rows;
        EXPECT_EQ(l.tray_height, c.tray) << c.phase << " " << c.rows;
        EXPECT_EQ(l.bar_height, c.bar) << c.phase << " " << c.rows;
        EXPECT_EQ(l.state == FixBarState::None, c.phase <= 0);
    }
}

TEST(FixBarRules, OutcomeWordsByKind) {
    struct Case {
        int kind;
        const char* text;
        bool warning;
        bool path;
    };
    const Case cases[] = {
        {1, "Imported", false, true},
        {2, "Link copied, without the password", false, false},
        {3, "Link copied, with the password", false, false},
        {4, "Link copied", false, false},
        {5, "Exported", false, true},
        {6, "DayZ's caches are cleared", false, false},
        {7, "A launch or mod update is already running: launch again when it ends", true, false},
        {8, "Exported, without the password", false, false},
        {9, "Some of DayZ's caches couldn't be cleared; the log says which.", true, false},
        {10, "DayZ had no caches to clear", false, false},
        {11, "", false, false},
        {0, "", false, false},
    };
    for (const Case& c : cases) {
        // Every kind gets the same path, so a row that hides it does so because of its kind and
        // not because the path is empty.
        const OutcomeView v =
            outcome_view(static_cast<OutcomeKind>(c.kind), QStringLiteral("/tmp/a.tnk"));
        EXPECT_EQ(v.text, c.text) << c.kind;
        EXPECT_EQ(v.warning, c.warning) << c.kind;
        // The expected icon follows from the other columns: no text means no icon, otherwise a
        // warning or a tick.
        EXPECT_EQ(v.icon, c.text[0] == 0 ? "" : c.warning ? "warn" : "tick") << c.kind;
        EXPECT_EQ(v.show_path, c.path) << c.kind;
    }
    EXPECT_FALSE(outcome_view(OutcomeKind::Exported, QString()).show_path)
        << "an export without a path shows none";
}

TEST(FixBarRules, TaskLinesAndTheJoinHeading) {
    // A task line is the given width less 48, held to 960 at most: 600 gives 552, while 1400 would
    // give 1352 and is cut to 960.
    EXPECT_EQ(task_line_width(600), 552);
    EXPECT_EQ(task_line_width(1400), 960);
    EXPECT_EQ(join_answers_heading(1, "h:1"), "1 DayZ server answers at h:1. Which one?");
    EXPECT_EQ(join_answers_heading(2, "{}"), "2 DayZ servers answer at {}. Which one?")
        << "an address is filled in once, not read again";
}
// Every progress bar is a task line's: how full it is, held to 0 to 100 (a
// scan by its share of items, past its total full and no further), and how
// much is done in words once both sizes are known.
TEST(TaskRules, TheBarsFillAndTheAmountDone) {
    // Here -1 stands for a size that isn't known, and either one missing leaves the amount blank.
    // The first row's 50 percent wins over its byte share, which would be about 31. Scans leave
    // percent at 0 and are filled from done and total: 7 of 8 is 87.5 and is drawn as 87, 9 of 8
    // stops at 100, and a total of 0 gives 0.
    const struct {
        TaskKind kind;
        int percent, done, total;
        std::int64_t bytes_done, bytes_total;
        int bar;
        const char* amount;
    } cases[] = {
        {TaskKind::Update, 50, 0, 0, 12'000'000, 38'000'000, 50, "12 MB of 38 MB"},
        {TaskKind::Update, 130, 0, 0, -1, 38'000'000, 100, ""},
        {TaskKind::DataFolderMove, -5, 0, 0, 0, -1, 0, ""},
        {TaskKind::ModScan, 0, 7, 8, -1, -1, 87, ""},
        {TaskKind::ModScan, 0, 9, 8, -1, -1, 100, ""},
        {TaskKind::ModScan, 0, 5, 0, -1, -1, 0, ""},
        {TaskKind::ModScan, 0, -3, 8, -1, -1, 0, ""},
    };
    for (const auto& c : cases) {
        TaskView t;
        t.kind = c.kind;
        t.phase = TaskPhase::Working;
        t.percent = c.percent;
        t.done = c.done;
        t.total = c.total;
        t.bytes_done = c.bytes_done;
        t.bytes_total = c.bytes_total;
        const TaskLineParts p = task_line_parts(Task(t));
        EXPECT_EQ(p.percent, c.bar)
            << static_cast<int>(c.kind) << " " << c.percent << " " << c.done;
        EXPECT_EQ(task_amount(Task(t), QStringLiteral("{} of {}")).toStdString(), c.amount)
            << static_cast<int>(c.kind);
    }
    EXPECT_EQ(working_task(TaskKind::ModDownload, 42).percent, 42);
}
