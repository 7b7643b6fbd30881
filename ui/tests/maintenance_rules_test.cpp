// The Maintenance page's and its dialogs' rules as tables of cases: the
// storage row by state and age, the last session's block and lines, the
// installed-mods check, the clean-up kinds, the move dialog by phase and
// the column and bar widths.

#include "ui/maintenance/maintenance_rules.hpp"
#include "ui/words/words.hpp"

#include <gtest/gtest.h>

#include <climits>

using namespace tarnik::ui;

namespace {

// Turns a QString into a std::string, so the expectations compare text with text and a mismatch
// prints readable words.
std::string s(const QString& q) {
    return q.toStdString();
}

// The measuring words, the all-clean line and the freeable parts belong to different states, so
// each row sets at most one of the three flags. State 7 has no enumerator behind it and must come
// back with nothing set rather than fall into a neighbour's branch.
TEST(MaintenanceRules, TheStorageRowShowsItsPartsByState) {
    struct Case {
        // Held as an int so that a row can name a state outside the enumeration; the cast happens
        // at the call.
        int state;
        bool measuring, all_clean, freeable;
        const char* measuring_text;
    };
    const Case cases[] = {
        {0, true, false, false, "Measuring…"}, {1, true, false, false, "Measuring… 3 of 4 places"},
        {2, false, false, true, ""},           {3, false, true, false, ""},
        {7, false, false, false, ""}, // a state it doesn't know: nothing
    };
    for (const auto& c : cases) {
        // The 3 is the number of places done, which shows up in state 1 as "3 of 4 places". Clock
        // and stamp are both 100, so the age plays no part in these rows.
        const auto p = maint_storage_parts(static_cast<StorageState>(c.state), 3, 100, 100);
        EXPECT_EQ(p.measuring, c.measuring) << c.state;
        EXPECT_EQ(p.all_clean, c.all_clean) << c.state;
        EXPECT_EQ(p.freeable, c.freeable) << c.state;
        EXPECT_EQ(s(p.measuring_text), c.measuring_text) << c.state;
    }
    // The clock reads 160 and the stamp 100, so the 60 seconds between them are the first age that
    // reads as a minute.
    EXPECT_EQ(s(maint_storage_parts(StorageState::AllClean, 0, 160, 100).all_clean_text),
              "All clean: nothing needs freeing up. Checked 1 min ago.");
    EXPECT_EQ(s(maint_storage_parts(StorageState::Freeable, 0, 100, 100).measured_text),
              "measured just now");
}

// Each unit starts exactly at its boundary: 59 s is still "just now", 60 s is a minute and 3600 s
// an hour. A negative difference must not print as a negative age.
TEST(MaintenanceRules, AnAgeUnderAMinuteOrNegativeIsJustNow) {
    struct Case {
        long long clock, then;
        const char* words;
    };
    // The last row's difference is far too large for an int. Held to 2147483647 seconds and
    // divided by 86400 it gives 24855 whole days; a plain narrowing could give a negative or
    // arbitrary age instead.
    const Case cases[] = {
        {59, 0, "just now"},  {60, 0, "1 min ago"},
        {0, 5, "just now"}, // the clock reads less than the stamp
        {3600, 0, "1 h ago"}, {LLONG_MAX / 2, 0, "24855 days ago"}, // held to 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(s(maint_age_words(c.clock, c.then)), c.words) << c.clock << " " << c.then;
}

// Units are cut down, not rounded: 3599 s is 59 minutes and 59 seconds and reads "59 min". The
// pairs sit on both sides of the minute and hour boundaries, and 86400 against 172800 checks the
// singular and plural of day.
TEST(MaintenanceRules, PlayTimesReadInWholeUnits) {
    const std::pair<int, const char*> cases[] = {{59, "59 s"},     {60, "1 min"},
                                                 {3599, "59 min"}, {3600, "1 h"},
                                                 {86400, "1 day"}, {172800, "2 days"}};
    for (const auto& [seconds, words] : cases)
        EXPECT_EQ(s(words_duration(seconds)), words) << seconds;
}

// A session fills the card or the row, not both, and an unknown state fills neither. Dismissing
// moves a crash (state 2) from the card to the row, while it changes nothing for a normal end or a
// failed start. The dismiss flag stays true for a dismissed crash.
TEST(MaintenanceRules, TheLastSessionTakesTheCardOrTheRow) {
    struct Case {
        int state;
        bool dismissed;
        int day;
        bool card, row, dismiss;
        const char* title;
        const char* line;
        const char* icon;
    };
    // The day picks the wording: 0 gives today, 1 yesterday and 2 the date itself. It is
    // capitalised where it opens a sentence and small after "DayZ closed unexpectedly,".
    const Case cases[] = {
        {0, false, 0, false, true, false, "", "No DayZ session through Tarnik 4 yet.", ""},
        {1, true, 0, false, true, false, "", "Today 21:34 to 22:10 on Alpha. It ended normally.",
         "tick"},
        {1, false, 1, false, true, false, "",
         "Yesterday 21:34 to 22:10 on Alpha. It ended normally.", "tick"},
        {1, false, 2, false, true, false, "", "5 Mar 21:34 to 22:10 on Alpha. It ended normally.",
         "tick"},
        {2, false, 0, true, false, true, "DayZ closed unexpectedly, today 21:34", "", ""},
        {2, true, 0, false, true, true, "", "DayZ closed unexpectedly, today 21:34. Dismissed.",
         "warn"},
        {2, false, 1, true, false, true, "DayZ closed unexpectedly, yesterday 21:34", "", ""},
        // A start that failed keeps its card, dismissed or not.
        {3, true, 2, true, false, false, "DayZ didn't start, 5 Mar 21:34", "", ""},
        {3, false, 0, true, false, false, "DayZ didn't start, today 21:34", "", ""},
        {9, false, 0, false, false, false, "", "", ""},
    };
    for (const auto& c : cases) {
        // A new session per row, so no value set for one case can reach the next.
        MaintSession m;
        m.state = static_cast<SessionState>(c.state);
        m.dismissed = c.dismissed;
        m.day = static_cast<SessionDay>(c.day);
        // Filled in for every row although just day 2 prints it; a date that leaked into a "today"
        // or "yesterday" text would fail the comparison.
        m.date = QStringLiteral("5 Mar");
        m.start = QStringLiteral("21:34");
        m.end = QStringLiteral("22:10");
        m.server = QStringLiteral("Alpha");
        const auto p = maint_session_parts(m);
        // Names the row in a failure by state, dismissal and day, since several rows share the
        // same state.
        const auto at = std::to_string(c.state) + (c.dismissed ? " dismissed" : "") + " day " +
                        std::to_string(c.day);
        EXPECT_EQ(p.card, c.card) << at;
        EXPECT_EQ(p.row, c.row) << at;
        EXPECT_EQ(p.dismiss, c.dismiss) << at;
        EXPECT_EQ(s(p.title), c.title) << at;
        EXPECT_EQ(s(p.line), c.line) << at;
        EXPECT_EQ(s(p.line_icon), c.icon) << at;
    }
}

// The mod outranks the report's lines: with both present the sentence names the mod, with lines
// alone it introduces them, and with neither it says there was no cause. The server is left empty
// here, which is why the expected texts read "on .".
TEST(MaintenanceRules, TheCauseLineNamesTheModThenTheLinesThenNeither) {
    struct Case {
        const char* mod;
        const char* lines;
        const char* cause;
    };
    const Case cases[] = {
        {"@Trader", "NULL pointer", "After 12 min on . DayZ's report points at the mod @Trader:"},
        {"@Trader", "", "After 12 min on . DayZ's report points at the mod @Trader:"},
        {"", "NULL pointer", "After 12 min on . DayZ's report says:"},
        {"", "", "After 12 min on . DayZ left no report that names a cause."},
        // A name that looks like a placeholder stays as it is.
        {"{}", "", "After 12 min on . DayZ's report points at the mod {}:"},
    };
    for (const auto& c : cases) {
        MaintSession m;
        m.state = SessionState::Crashed;
        // 779 seconds, one short of 13 minutes, must still read "12 min".
        m.seconds = 12 * 60 + 59;
        m.mod = QString::fromUtf8(c.mod);
        m.lines = QString::fromUtf8(c.lines);
        EXPECT_EQ(s(maint_session_parts(m).cause), c.cause) << c.mod << "|" << c.lines;
    }
}

// The two numbers are the check's phase and the count of unreadable mods. In phase 2 the count
// decides between success and warning: 0 gives the tick, 2 the warning. The known phases offer one
// button or the checking mark, and an unknown phase offers nothing.
TEST(MaintenanceRules, TheModCheckRowByState) {
    struct Case {
        int phase, unreadable;
        const char* icon;
        bool accent, warning, success, checking, try_again, check_again;
    };
    const Case cases[] = {
        {0, 0, "", false, false, false, false, false, true},
        {1, 0, "refresh", true, false, false, true, false, false},
        {2, 0, "tick", false, false, true, false, false, true},
        {2, 2, "warn", false, true, false, false, false, true},
        {3, 0, "", false, false, false, false, true, false},
        {9, 0, "", false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const auto p = maint_mod_check_parts(static_cast<CheckPhase>(c.phase), c.unreadable);
        const auto at = std::to_string(c.phase) + "/" + std::to_string(c.unreadable);
        EXPECT_EQ(s(p.icon), c.icon) << at;
        EXPECT_EQ(p.accent, c.accent) << at;
        EXPECT_EQ(p.warning, c.warning) << at;
        EXPECT_EQ(p.success, c.success) << at;
        EXPECT_EQ(p.checking, c.checking) << at;
        EXPECT_EQ(p.try_again, c.try_again) << at;
        EXPECT_EQ(p.check_again, c.check_again) << at;
    }
}

// Kinds 0 and 1 have their own words; any other number tried here, negative included, falls back
// to the words of kind 2. So an unknown kind still gets a readable row.
TEST(MaintenanceRules, CleanUpKindsAndTheTextsWithAValue) {
    const std::pair<int, const char*> kinds[] = {
        {0, " of mod backups no launch has used for 7 days"},
        {1, " of leftover mod files Steam no longer lists"},
        {2, " of Tarnik's caches and logs over 30 days old"},
        {7, " of Tarnik's caches and logs over 30 days old"},
        {-1, " of Tarnik's caches and logs over 30 days old"},
    };
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(s(maint_clean_kind_text(kind)), text) << kind;
    // With no value yet, the sentence keeps its fixed words and leaves the gap empty.
    EXPECT_EQ(s(maint_clean_title(QString())), "Free ?");
    EXPECT_EQ(s(maint_free_button(QStringLiteral("1.2 GB"))), "Free 1.2 GB");
    EXPECT_EQ(s(maint_move_subtitle(QString())),
              " · settings, offline profiles, mod backups and logs");
    EXPECT_EQ(s(maint_free_there(QString())), " free there.");
    // A value that looks like a placeholder must come out as it went in, and the path must still
    // land in its own place. Filling the text one value after another could put "/home" where the
    // "{}" stands.
    EXPECT_EQ(s(maint_files_use(QStringLiteral("{}"), QStringLiteral("/home"))),
              "Tarnik's files use {} on /home");
    // One takes the singular; zero and three take the plural.
    EXPECT_EQ(s(maint_cache_profiles(1)), "1 profile");
    EXPECT_EQ(s(maint_cache_profiles(0)), "0 profiles");
    EXPECT_EQ(s(maint_cache_profiles(3)), "3 profiles");
}

// Phase 1 is the question, 2 the running move and 3 its stop or failure. In phase 2 the Cancel
// button stops the move instead of just closing. Phase 5 is unknown and keeps the title, Cancel
// and the choice of another folder, but can't start anything.
TEST(MaintenanceRules, TheMoveDialogByPhase) {
    struct Case {
        int phase;
        const char* title;
        const char* note;
        const char* close;
        bool explanation, progress, failure, cancel_stops, choose_other, start;
    };
    const Case cases[] = {
        {1, "Move Tarnik's files?", "Not while DayZ runs.", "Cancel", true, false, false, false,
         true, true},
        {2, "Move Tarnik's files?", "", "Cancel", false, true, false, true, false, false},
        {3, "The move stopped", "", "Close", false, false, true, false, true, false},
        {5, "Move Tarnik's files?", "", "Cancel", false, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        const auto p = maint_move_parts(static_cast<MoveState>(c.phase));
        EXPECT_EQ(s(p.title), c.title) << c.phase;
        EXPECT_EQ(s(p.note), c.note) << c.phase;
        EXPECT_EQ(s(p.close_label), c.close) << c.phase;
        EXPECT_EQ(p.explanation, c.explanation) << c.phase;
        EXPECT_EQ(p.progress, c.progress) << c.phase;
        EXPECT_EQ(p.failure, c.failure) << c.phase;
        EXPECT_EQ(p.cancel_stops, c.cancel_stops) << c.phase;
        EXPECT_EQ(p.choose_other, c.choose_other) << c.phase;
        EXPECT_EQ(p.start, c.start) << c.phase;
    }
}

TEST(MaintenanceRules, WidthsFollowThePageAndHoldTheirBounds) {
    // The column is the page less 40 px, held between 0 and 960: 300 gives 260, 1200 would give
    // 1160 and is held to 960, and 20 would give -20 and is held to 0.
    const std::pair<double, double> columns[] = {
        {300, 260}, {800, 760}, {1000, 960}, {1200, 960}, {20, 0}};
    for (const auto& [w, col] : columns)
        EXPECT_EQ(maint_column_width(w), col) << w;
}

} // namespace
