// The screen catalogues (Launching, Says, Bar, App, Mc, MW, CheckWords, SW,
// Ov, DW, Presence, TrackWords, Fund) as tables of cases, in English.

#include "task_fixtures.hpp"

#include "ui/words/app_global.hpp"
#include "ui/words/bar.hpp"
#include "ui/words/check_words.hpp"
#include "ui/words/dw.hpp"
#include "ui/words/fund.hpp"
#include "ui/words/launching.hpp"
#include "ui/words/mc.hpp"
#include "ui/words/mw.hpp"
#include "ui/words/ov.hpp"
#include "ui/words/presence.hpp"
#include "ui/words/says.hpp"
#include "ui/words/sw.hpp"
#include "ui/words/track_words.hpp"

#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {
// Calls the functions that turn codes, counts and names into the interface's texts, colours, flags
// and heights, and compares the results with exact expected values, so a change of wording there
// needs the same change here. This helper turns a QString into a UTF-8 std::string, which gtest
// compares by content with a plain literal and prints readably on a mismatch. Small lambdas fill
// the argument structs so that a case names just the fields it depends on. Several tests change
// one object step by step, so inside them later expectations rest on earlier assignments. Codes
// outside the known range are passed on purpose, to pin the fallback text.
std::string s(const QString& q) {
    return q.toStdString();
}
} // namespace

TEST(Launching, ProgressTitlesAndExplanations) {
    // A launch's task in a LaunchPhase (its step), with its download's figures.
    const auto launch = [](int step, int done, int total, int percent) {
        TaskView t;
        t.kind = TaskKind::Launch;
        t.step = step;
        t.done = done;
        t.total = total;
        t.percent = percent;
        return Task(t);
    };
    // Step 2 is the one here whose text carries the figures: done 2, total 5 and percent 40 become
    // "2 of 5 mods · 40%". The other steps pass zeros because their texts show no numbers.
    EXPECT_EQ(s(launching_progress(launch(2, 2, 5, 40))), "Downloading 2 of 5 mods · 40%");
    EXPECT_EQ(s(launching_progress(launch(1, 0, 0, 0))), "Checking mods…");
    EXPECT_EQ(s(launching_progress(launch(8, 0, 0, 0))), "Waiting for you to sign in…");
    // Steps 0 and 9 have no text of their own and fall back to the bare title, so an unexpected
    // step still shows something readable.
    EXPECT_EQ(s(launching_progress(launch(0, 0, 0, 0))), "Launch");
    EXPECT_EQ(s(launching_progress(launch(9, 0, 0, 0))), "Launch");

    EXPECT_EQ(s(launching_failure_title(7)), "DayZ didn't start");
    EXPECT_EQ(s(launching_failure_title(17)), "Your Steam account is playing on another PC");
    EXPECT_EQ(s(launching_failure_title(2)), "Couldn't launch");

    // Kind 2 has no sentence of its own and hands the detail through as it came; with kind 0 and
    // an empty detail the result is empty too.
    EXPECT_EQ(s(launching_failure_detail(2, "as the service put it")), "as the service put it");
    EXPECT_EQ(s(launching_failure_detail(0, "")), "");
    EXPECT_EQ(s(launching_failure_detail(12, "")), "You don't own a DLC this server requires: .");
    // For kind 3 the detail isn't a whole sentence but the list of mod names, set into the middle
    // of a fixed one.
    EXPECT_EQ(
        s(launching_failure_detail(3, "CF, VPP")),
        "These mods couldn't be downloaded: CF, VPP. Check that Steam is running and signed in.");
    // Kind 7 has a fixed sentence, so whatever detail arrives with it must not leak into the text.
    EXPECT_EQ(s(launching_failure_detail(7, "ignored")),
              "No DayZ window appeared within 5 minutes, or DayZ closed before its window opened.");
    // The braces show that a passed-through detail isn't treated as a format pattern: it has to
    // come out character for character.
    EXPECT_EQ(s(launching_failure_detail(99, "{} stays {}")), "{} stays {}")
        << "an unknown kind shows its detail untouched";
}

// One finding is put to three functions: its headline, its explanation and the label of its store
// action. An empty string means that the function has nothing to say for that finding. What
// subject, detail, number, limit and queue mean depends on the kind.
TEST(Says, FindingsByKind) {
    auto f = [](int kind, QString subject = {}, QString detail = {}, int number = 0, int limit = 0,
                int queue = 0) {
        // The fields are filled by position, and number, limit and queue are all ints, so a
        // reordering of FindingFields could still compile while the cases test the wrong field.
        return FindingFields{kind, subject, detail, number, limit, queue};
    };
    // Kind 0, and 16 and -1 on either side of the kinds used below, must give empty texts from all
    // three functions.
    for (int kind : {0, 16, -1}) {
        EXPECT_EQ(s(says_launch_readiness(f(kind))), "");
        EXPECT_EQ(s(says_join_readiness(f(kind))), "");
        EXPECT_EQ(s(says_store_action(f(kind))), "");
    }
    // A kind may have a headline and no explanation, so the two have to be checked separately.
    EXPECT_EQ(s(says_launch_readiness(f(14))), "This server needs a password");
    EXPECT_EQ(s(says_join_readiness(f(14))), "");

    EXPECT_EQ(s(says_launch_readiness(f(1, "Livonia"))), "Livonia isn't owned");
    EXPECT_EQ(s(says_join_readiness(f(1, "Livonia"))),
              "The server needs the Livonia DLC. DayZ refuses the join without it.");
    // For kind 1 the number decides whether there is a store page to offer: 0 gives no label, 1
    // gives "Store page". The subject alone isn't enough.
    EXPECT_EQ(s(says_store_action(f(1, "Livonia", {}, 0))), "");
    EXPECT_EQ(s(says_store_action(f(1, "Livonia", {}, 1))), "Store page");
    // Without a subject the headline and the explanation switch to wording that names no DLC,
    // instead of leaving a gap in the sentence.
    EXPECT_EQ(s(says_launch_readiness(f(1))), "A DLC isn't owned");
    EXPECT_EQ(s(says_join_readiness(f(1))),
              "The server needs a DLC Tarnik can't identify. DayZ refuses the join without it.");
    // Just a truly empty subject counts as missing. Two spaces are kept, and with the space before
    // "isn't" they make three at the start.
    EXPECT_EQ(s(says_launch_readiness(f(1, "  "))), "   isn't owned") << "spaces are not empty";
    EXPECT_EQ(s(says_launch_readiness(f(10))), "Couldn't check the server's DLC");

    EXPECT_EQ(s(says_launch_readiness(f(3))), "A DayZ update is waiting in Steam");
    EXPECT_EQ(s(says_join_readiness(f(3))), "DayZ starts the old version until Steam installs it.");
    // With both versions given, kind 3 speaks of a mismatch: the subject is the server's version
    // and the detail is this PC's. Without them it speaks only of the waiting update. The store
    // action is the same either way.
    EXPECT_EQ(s(says_launch_readiness(f(3, "1.26", "1.25"))),
              "The server runs 1.26; your DayZ is 1.25");
    EXPECT_EQ(s(says_join_readiness(f(3, "1.26", "1.25"))),
              "DayZ refuses a join between versions. An update is waiting in Steam.");
    EXPECT_EQ(s(says_store_action(f(3))), "Update in Steam");
    EXPECT_EQ(s(says_store_action(f(3, "1.26", "1.25"))), "Update in Steam");

    // The number picks singular or plural, and for kind 6 a detail is added after a dot: 3 with
    // "abc" gives "3 mods to download · abc", while an empty detail leaves the dot out as well.
    EXPECT_EQ(s(says_launch_readiness(f(6, {}, {}, 1))), "1 mod to download");
    EXPECT_EQ(s(says_launch_readiness(f(6, {}, "abc", 3))), "3 mods to download · abc");
    EXPECT_EQ(s(says_launch_readiness(f(7, {}, {}, 2))), "2 mods aren't ready");
    EXPECT_EQ(s(says_launch_readiness(f(7, {}, {}, 1))), "1 mod isn't ready");

    // For kind 11 the number is the age of the last answer in seconds. 600 becomes "10 min ago"; 0
    // leaves the age out of the sentence, commas included.
    EXPECT_EQ(s(says_join_readiness(f(11, {}, {}, 0))),
              "No reply to two tries of 2 seconds. Its mod list couldn't be checked, so the mods "
              "from its last answer are used.");
    EXPECT_EQ(s(says_join_readiness(f(11, {}, {}, 600))),
              "No reply to two tries of 2 seconds. Its mod list couldn't be checked, so the mods "
              "from its last answer, 10 min ago, are used.");

    // Here the number is no count but a choice of cause: 0 for a crash, 1 for a failed start.
    EXPECT_EQ(s(says_launch_readiness(f(15, {}, {}, 0))),
              "Clearing DayZ's caches after the last crash");
    EXPECT_EQ(s(says_launch_readiness(f(15, {}, {}, 1))),
              "Clearing DayZ's caches after the last failed start");

    // State 3 and the unknown -1 share the vague wording, so a state without its own words never
    // claims something more exact.
    const std::pair<int, const char*> mod_states[] = {{0, "out of date"},
                                                      {1, "missing"},
                                                      {2, "doesn't match the server's"},
                                                      {3, "not ready"},
                                                      {-1, "not ready"}};
    // The expectations of a loop share one source line, so the state is added to the failure
    // message to tell which case broke.
    for (auto [state, word] : mod_states)
        EXPECT_EQ(s(says_mod_state(state)), word) << state;

    // Number, limit and queue read as players, places and waiting players. A queue of 0 drops its
    // clause rather than showing "0 in the queue".
    EXPECT_EQ(s(says_launch_readiness(f(12, {}, {}, 60, 60, 0))), "Full: 60 of 60");
    EXPECT_EQ(s(says_launch_readiness(f(12, {}, {}, 60, 60, 4))), "Full: 60 of 60, 4 in the queue");
    EXPECT_EQ(s(says_store_action(f(9, "Frostline"))), "Install in Steam");
    EXPECT_EQ(s(says_launch_readiness(f(9, "Frostline"))), "Frostline is owned but not installed");
}

TEST(Bar, DownloadAndModFixLines) {
    // The fix's task in the bar's state `state`, keeping the other fields.
    Task b(fix_task_in(0));
    const auto in_state = [&b](int state) {
        // A fresh fixture supplies the phase and outcome for the wanted state, and just those two
        // are copied. Assigning the whole fixture to b would wipe the subject, sizes and counts
        // set below.
        const Task t(fix_task_in(state));
        b.phase = t.phase;
        b.outcome = t.outcome;
    };
    b.subject = "Namalsk";
    b.bytes_total = 1'200'000'000;
    b.name = "CF";
    b.total = 5;

    in_state(2);
    // In state 2 the download line counts the finished mods and doesn't mention the total. The
    // size uses decimal units: 1,200,000,000 bytes is "1.2 GB".
    b.done = 1;
    EXPECT_EQ(s(bar_download_status(b)), "1 mod updated · 1.2 GB");
    b.done = 4;
    EXPECT_EQ(s(bar_download_status(b)), "4 mods updated · 1.2 GB");
    EXPECT_EQ(s(bar_mod_fix_status(b)), "Mods ready · Namalsk");

    in_state(3);
    // In state 3 the two lines read different fields: the download line shows done against total,
    // 3 of 5, and the fix line shows the failed count, 1. The two need not add up to the total.
    b.done = 3;
    b.failed = 1;
    EXPECT_EQ(s(bar_download_status(b)), "3 of 5 updated · 1.2 GB");
    EXPECT_EQ(s(bar_mod_fix_status(b)), "1 mod failed · Namalsk");
    // An empty subject must take its separating dot with it. The name is put back afterwards
    // because the Steam cases below expect it.
    b.subject.clear();
    EXPECT_EQ(s(bar_mod_fix_status(b)), "1 mod failed");
    b.subject = "Namalsk";

    in_state(4);
    struct Wait {
        int steam_wait;
        const char* download;
        const char* fix;
    };
    // In state 4 the task's step holds the reason for the wait. Reason 0 and the unknown 7 share
    // one pair of texts. Reason 4 is the odd one out: its fix line is a full sentence without the
    // subject.
    const Wait waits[] = {
        {0, "The mods download once Steam is open and you're signed in.",
         "Starting Steam · Namalsk"},
        {7, "The mods download once Steam is open and you're signed in.",
         "Starting Steam · Namalsk"},
        {1, "The mods download as soon as you're signed in.", "Sign in to Steam · Namalsk"},
        {2, "Start Steam yourself; the mods download once you're signed in.",
         "Steam didn't start · Namalsk"},
        {3, "Start Steam to download the mods.", "Steam was closed · Namalsk"},
        {4, "Close the game there, then Retry.", "Your Steam account is playing on another PC"},
        {5, "Steam isn't answering Tarnik; the mods download once it does.",
         "Waiting for Steam · Namalsk"},
    };
    for (const Wait& w : waits) {
        b.step = w.steam_wait;
        EXPECT_EQ(s(bar_download_status(b)), w.download) << w.steam_wait;
        EXPECT_EQ(s(bar_mod_fix_status(b)), w.fix) << w.steam_wait;
    }

    // Outside phase 4 the Steam-wait reason changes nothing.
    in_state(0);
    b.step = 3;
    // With a current item set, the line shows its position, name and percentage: current 2 wins
    // over done, which is still 3 from the block above. Once current is 0 the line falls back to
    // done, giving "3 of 5".
    b.current = 2;
    b.item_percent = 40;
    EXPECT_EQ(s(bar_download_status(b)), "2 of 5 · CF · 40%");
    b.current = 0;
    EXPECT_EQ(s(bar_download_status(b)), "3 of 5");
    EXPECT_EQ(s(bar_mod_fix_status(b)), "Updating mods · Namalsk");
    // Without a subject the fix line has nothing to name, so it gives the total instead, in the
    // singular when the total is 1.
    b.subject.clear();
    EXPECT_EQ(s(bar_mod_fix_status(b)), "Downloading 5 mods");
    b.total = 1;
    EXPECT_EQ(s(bar_mod_fix_status(b)), "Downloading 1 mod");
}

TEST(Bar, RowStatesAndFailureReasons) {
    // One mod's task in a phase, with an outcome and a FixFailure.
    const auto mod = [](TaskPhase phase, TaskOutcome outcome = TaskOutcome::None, int reason = 0) {
        // The reason matters for the failed rows; the defaults let the other phases be written
        // with the phase alone.
        TaskView t;
        t.kind = TaskKind::ModDownload;
        t.phase = phase;
        t.outcome = outcome;
        t.reason = reason;
        return Task(t);
    };
    EXPECT_EQ(s(bar_download_state(mod(TaskPhase::Ended, TaskOutcome::Failed, 5))),
              "Failed: the Steam helper stopped");
    EXPECT_EQ(s(bar_download_state(mod(TaskPhase::Ended, TaskOutcome::Failed, 6))),
              "Failed: the Steam helper couldn't be started");
    EXPECT_EQ(s(bar_download_state(mod(TaskPhase::Ended, TaskOutcome::Failed, 3))),
              "Failed: Steam refused it");
    EXPECT_EQ(s(bar_download_state(mod(TaskPhase::Queued))), "Queued");
    // A phase with no words of its own reads as "Queued", the same as the real queued phase.
    EXPECT_EQ(s(bar_download_state(mod(static_cast<TaskPhase>(9)))), "Queued");
    EXPECT_EQ(s(bar_download_state(mod(TaskPhase::Finishing))), "Installing");
    // An unknown reason gives the same words as reason 5, so a failed row always has something
    // after "Failed:".
    EXPECT_EQ(s(bar_failure_reason(-1)), "the Steam helper stopped");
}

TEST(Bar, ModFixSizes) {
    struct Case {
        const char* what;
        int phase;
        bool details_open;
        int tasks;
        bool shown, running, tasks_open;
        double tasks_height, fix_height;
    };
    // The open height is 64 plus the task area. One task takes 61 and three take 117, so a further
    // row adds 28; five tasks also give 117 because three rows are shown at most, and 64 + 117 =
    // 181. Closed details leave 41, and a bar that isn't shown has height 0 even when its details
    // are marked open.
    const Case cases[] = {
        {"no fix", 0, true, 5, false, false, false, 0, 0},
        {"running, details closed", 1, false, 2, true, false, false, 0, 41},
        {"running, details open, no tasks", 1, true, 0, true, true, false, 0, 64},
        {"running, five tasks show three", 1, true, 5, true, true, true, 117, 181},
        {"running, one task", 1, true, 1, true, true, true, 61, 125},
        {"a later phase keeps its details closed", 2, true, 3, true, false, false, 0, 41},
        {"a negative phase", -1, true, 3, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below, since five expectations run for every row of the
        // table.
        SCOPED_TRACE(c.what);
        const auto state = static_cast<FixBarState>(c.phase);
        EXPECT_EQ(bar_fix_shown(state), c.shown);
        EXPECT_EQ(bar_running_details(state, c.details_open), c.running);
        EXPECT_EQ(bar_tasks_open(state, c.details_open, c.tasks), c.tasks_open);
        EXPECT_DOUBLE_EQ(bar_tasks_height(state, c.details_open, c.tasks), c.tasks_height);
        EXPECT_DOUBLE_EQ(bar_fix_height(state, c.details_open, c.tasks), c.fix_height);
    }
}

TEST(App, NoticeWordsAndFailures) {
    EXPECT_EQ(s(app_toast_message(1, "2.1 GB")), "Freed 2.1 GB");
    EXPECT_EQ(s(app_toast_message(8, "")), "Exported to ");
    EXPECT_EQ(s(app_toast_message(15, "Namalsk")), "Saved Namalsk");
    EXPECT_EQ(s(app_toast_message(17, "/tmp/a.tnk")), "Saved /tmp/a.tnk");
    // Some kinds have a fixed message and must not show the posted text, while others, such as 1,
    // 15 and 17 above, build the message around it.
    EXPECT_EQ(s(app_toast_message(3, "ignored")), "Copied the latest log");
    EXPECT_EQ(s(app_toast_message(22, "ignored")),
              "The server couldn't be saved; the log says why.");
    EXPECT_EQ(s(app_toast_message(23, "ignored")),
              "The overlay couldn't be saved; the log says why.");
    EXPECT_EQ(s(app_toast_message(25, "ignored")),
              "Steam wasn't restarted: mods are downloading. Try again once they're done.");
    EXPECT_EQ(s(app_toast_message(26, "ignored")), "DayZ's caches are cleared");
    EXPECT_EQ(s(app_toast_message(28, "ignored")), "DayZ had no caches to clear");
    // These kinds have no message, and the text passed along must not appear on its own.
    for (int kind : {0, 11, 12, 13, 29, -1})
        EXPECT_EQ(s(app_toast_message(kind, "x")), "") << kind;
    // Runs through every kind from -1 to 29, so the list below is the complete set of failures in
    // that range. A new failure kind has to be added here as well as in the function.
    for (int kind = -1; kind <= 29; ++kind)
        EXPECT_EQ(app_toast_failed(kind), kind == 6 || kind == 7 || kind == 9 || kind == 18 ||
                                              kind == 22 || kind == 23 || kind == 24 ||
                                              kind == 25 || kind == 27)
            << kind;
}

TEST(App, MessageFollowsKindAndText) {
    App app(nullptr);
    // The text and the kind are posted separately, and the message depends on both. The text goes
    // first here, so it is already in place when the kind that uses it arrives.
    app.post_toast_text("2.1 GB");
    app.post_toast_kind(ToastKind::SpaceFreed);
    EXPECT_EQ(s(app.toast_message()), "Freed 2.1 GB");
    app.post_toast_kind(ToastKind::ExportFailed);
    EXPECT_TRUE(app.toast_failed());
    // Posting None empties the message and clears the failed flag although "2.1 GB" was posted and
    // never withdrawn: the kind decides whether the text is used.
    app.post_toast_kind(ToastKind::None);
    EXPECT_EQ(s(app.toast_message()), "");
    EXPECT_FALSE(app.toast_failed());
}

TEST(Mc, JoinedNamesAndSummaries) {
    EXPECT_EQ(s(mc_join_names(1, "CF", "", "", 0)), "CF");
    EXPECT_EQ(s(mc_join_names(0, "", "", "", 0)), "");
    EXPECT_EQ(s(mc_join_names(2, "C:", "D:", "", 0)), "C: and D:");
    EXPECT_EQ(s(mc_join_names(3, "a", "b", "c", 0)), "a, b and c");
    // The first argument says how many names there are, but a count of 5 with three names doesn't
    // produce "2 more". The last argument alone adds that ending, and then "and" moves from before
    // the last name to before the number.
    EXPECT_EQ(s(mc_join_names(5, "a", "b", "c", 0)), "a, b and c") << "only `more` decides";
    EXPECT_EQ(s(mc_join_names(4, "a", "b", "c", 1)), "a, b, c and 1 more");

    // A state with nothing set stands for no check yet and gives an empty summary. The same object
    // is then built up, so later summaries include fields set earlier.
    McState st;
    EXPECT_EQ(s(mc_mod_check_summary(st)), "");
    st.check_phase = 3;
    EXPECT_EQ(s(mc_mod_check_summary(st)),
              "Tarnik couldn't find Steam on this PC, so there are no mods to check.");
    st.check_phase = 1;
    st.libraries_reading = 1;
    EXPECT_EQ(s(mc_mod_check_summary(st)), "Checking… reading 1 Steam library");
    st.libraries_reading = 3;
    EXPECT_EQ(s(mc_mod_check_summary(st)), "Checking… reading 3 Steam libraries");

    // Phase 2 is a finished check. The day field picks the word before the time: 0 is today, 1 is
    // yesterday and 2 uses the date text instead, giving "3 Mar 14:05".
    st.check_phase = 2;
    st.check_day = 0;
    st.check_time_text = "14:05";
    st.check_date_text = "3 Mar";
    st.installed_count = 12;
    EXPECT_EQ(s(mc_mod_check_summary(st)), "Checked today 14:05: 12 mods installed, all showing.");
    st.check_day = 1;
    EXPECT_EQ(s(mc_checked_when(st)), "yesterday 14:05");
    st.check_day = 2;
    EXPECT_EQ(s(mc_checked_when(st)), "3 Mar 14:05");

    // An unlisted mod replaces "all showing" in the summary. The separate notice words the same
    // find differently, because it stands without the time and the installed count.
    st.unlisted_found = 1;
    st.unlisted_name_1 = "CF";
    EXPECT_EQ(s(mc_found_unlisted_mods(st)), "Found 1 installed mod Tarnik wasn't showing: CF");
    EXPECT_EQ(s(mc_mod_check_summary(st)),
              "Checked 3 Mar 14:05: 12 mods installed. Found 1 Tarnik wasn't showing: CF.");

    // The unlisted mod from above is still set here, which is what makes this a test of which of
    // the two messages wins.
    st.unreadable_library_count = 2;
    st.unreadable_library_1 = "/mnt/a";
    st.unreadable_library_2 = "/mnt/b";
    EXPECT_EQ(s(mc_mod_check_summary(st)),
              "Checked 3 Mar 14:05: 12 mods installed. Couldn't read your Steam libraries on "
              "/mnt/a and /mnt/b, so their mods were left as they were.")
        << "unreadable libraries win over unlisted mods";
    // Both counts drop to 1 together to check that every dependent word follows: "1 mod",
    // "library" and "its mods" in place of "their mods". The second path is still set but isn't
    // shown.
    st.unreadable_library_count = 1;
    st.installed_count = 1;
    EXPECT_EQ(s(mc_mod_check_summary(st)),
              "Checked 3 Mar 14:05: 1 mod installed. Couldn't read your Steam library on /mnt/a, "
              "so its mods were left as they were.");
}

TEST(MW, StatesActionsAndSorting) {
    // States 7, 8 and -1 all read as up to date. Red is passed as the caller's colour so that a
    // result which wrongly returned it would stand out.
    for (int state : {7, 8, -1}) {
        EXPECT_EQ(s(mw_mod_state(state)), "up to date");
        EXPECT_EQ(s(mw_mod_state_title(state)), "Up to date");
        EXPECT_EQ(s(mw_state_icon_name(state)), "dot");
        EXPECT_EQ(mw_state_color(state, true, Qt::red), QColor("#1F7536"));
        EXPECT_EQ(mw_state_color(state, false, Qt::red), QColor("#5FAD65"));
    }
    EXPECT_EQ(mw_state_color(1, true, Qt::red), QColor("#494B57"));
    EXPECT_EQ(mw_state_color(1, false, Qt::red), QColor("#B4B8BF"));
    // For these states the colour given by the caller comes back unchanged, unlike the fixed
    // colours above.
    EXPECT_EQ(mw_state_color(0, true, QColor("#123456")), QColor("#123456"));
    EXPECT_EQ(mw_state_color(2, false, QColor("#123456")), QColor("#123456"));
    EXPECT_EQ(s(mw_state_icon_name(3)), "up");
    EXPECT_EQ(s(mw_mod_state(3)), "out of date");

    // The label of action 0 depends on the mod's state: 2 means there is something to download,
    // while 3 and 0 read as an update.
    EXPECT_EQ(s(mw_action_label(0, 2)), "Download");
    EXPECT_EQ(s(mw_action_label(0, 3)), "Update");
    EXPECT_EQ(s(mw_action_label(0, 0)), "Update");
    EXPECT_EQ(s(mw_action_label(7, 0)), "Uninstall");
    EXPECT_EQ(s(mw_action_icon(7)), "trash");
    EXPECT_EQ(s(mw_action_hint(7)), "");
    EXPECT_EQ(s(mw_action_hint(0)), "");
    EXPECT_EQ(s(mw_action_icon(4)), "ext");

    ModRowFields row;
    struct Case {
        int action;
        int state;
        bool installed;
        const char* out;
    };
    // An empty result means there is no objection to the action. Action 0 is judged by state: 0
    // and 1 are already downloading, 5 to 7 have nothing to update, and 2 to 4 may go ahead.
    // Actions 2, 5 and 6 are refused when the mod isn't installed; 1, 3, 4 and 7 aren't.
    const Case results[] = {
        {0, 2, true, ""},
        {0, 3, true, ""},
        {0, 4, true, ""},
        {0, 0, true, "downloading"},
        {0, 1, true, "downloading"},
        {0, 5, true, "already up to date"},
        {0, 6, true, "already up to date"},
        {0, 7, true, "already up to date"},
        {2, 7, false, "not installed"},
        {5, 7, false, "not installed"},
        {6, 7, false, "not installed"},
        {6, 7, true, ""},
        {1, 7, false, ""},
        {3, 7, false, ""},
        {4, 7, false, ""},
        {7, 7, false, ""},
    };
    for (const Case& c : results) {
        row.state = c.state;
        row.installed = c.installed;
        EXPECT_EQ(s(mw_row_action_result(c.action, row)), c.out) << c.action << "/" << c.state;
    }

    // A column with a natural direction names it, as in "newest first"; others just add
    // "reversed", and nothing when in normal order. The unknown column 9 is described as the name
    // column.
    EXPECT_EQ(s(mw_sort_description(1, false)), "status");
    EXPECT_EQ(s(mw_sort_description(1, true)), "status, reversed");
    EXPECT_EQ(s(mw_sort_description(3, true)), "date installed, newest first");
    EXPECT_EQ(s(mw_sort_description(0, false)), "name, A to Z");
    EXPECT_EQ(s(mw_sort_description(9, true)), "name, reversed");
    EXPECT_EQ(s(mw_column_name(4)), "Servers");
    EXPECT_EQ(s(mw_sort_direction_name(2, true)), "largest first");
}

TEST(MW, DatesLinesAndResults) {
    struct DayCase {
        int days;
        const char* out;
    };
    // Days are counted up to 59; from 60 on they become whole months of 30 days, cut rather than
    // rounded: 89 / 30 is 2.97 and still gives 2 months, and 365 gives 12. A negative number means
    // never.
    for (const DayCase& c : {DayCase{-1, "never"},
                             {0, "today"},
                             {1, "1 day ago"},
                             {59, "59 days ago"},
                             {60, "2 months ago"},
                             {89, "2 months ago"},
                             {90, "3 months ago"},
                             {365, "12 months ago"}})
        EXPECT_EQ(s(mw_relative_day(c.days)), c.out) << c.days;
    EXPECT_EQ(s(mw_month_abbrev(1)), "Jan");
    // Any month outside 1 to 12 gives "Dec", so a bad value yields a wrong name but not a failure.
    for (int month : {0, 12, 13, -1})
        EXPECT_EQ(s(mw_month_abbrev(month)), "Dec") << month;
    EXPECT_EQ(s(mw_date_time({16, 12, 2026})), "16 Dec 2026");

    ModRowFields row;
    row.installed = true;
    row.installed_date_known = false;
    // The year 0 marks a Workshop date that isn't known, and its part of the line is left out. An
    // unknown install date is handled differently: it is spelled out as "installed unknown". Dates
    // are given as day, month, year.
    row.workshop_date = {1, 1, 0};
    row.days_since_used = -1;
    EXPECT_EQ(s(mw_mod_dates_line(row)), " · installed unknown · never used");
    row.installed_date_known = true;
    row.installed_date = {3, 4, 2025};
    row.workshop_date = {9, 5, 2025};
    row.days_since_used = 0;
    EXPECT_EQ(s(mw_mod_dates_line(row)),
              " · installed 3 Apr 2025 · Workshop 9 May 2025 · used today");
    // The install date is still set and marked as known, yet "not installed" takes its place: the
    // installed flag is looked at first.
    row.installed = false;
    EXPECT_EQ(s(mw_mod_dates_line(row)), " · not installed · Workshop 9 May 2025 · used today");
    EXPECT_EQ(s(mw_install_state(row)), "not installed");

    row.need = 2;
    row.need_count = 1;
    EXPECT_EQ(s(mw_mod_need_line(row)), "needed by 1 server");
    row.need = 3;
    row.need_count = 4;
    EXPECT_EQ(s(mw_mod_need_line(row)), "differs from 4 servers");
    // Need 1 shows the size from the detail and ignores the count, which is still 4 from the case
    // before.
    row.need = 1;
    row.detail = "1.5 GB";
    EXPECT_EQ(s(mw_mod_need_line(row)), "1.5 GB to download");
    for (int need : {0, 8}) {
        row.need = need;
        EXPECT_EQ(s(mw_mod_need_line(row)), "") << need;
    }

    // A count of 0 drops its part, and "nothing" appears when both are 0.
    EXPECT_EQ(s(mw_mod_users(0, 0)), "nothing");
    EXPECT_EQ(s(mw_mod_users(2, 1)), "2 servers, 1 profile");
    EXPECT_EQ(s(mw_mod_users(0, 3)), "3 profiles");
    EXPECT_EQ(s(mw_mod_users(-1, 0)), "-1 servers") << "a negative count is not 0";

    EXPECT_EQ(s(mw_bulk_action_result(9, 1, "x")), "");
    EXPECT_EQ(s(mw_bulk_action_result(3, 1, "x")), "Uninstalled 1 mod");
    EXPECT_EQ(s(mw_bulk_action_result(6, 2, "")), "2 damaged mods are downloading again");
    EXPECT_EQ(s(mw_bulk_action_result(10, 0, "")),
              "Uninstalling needs your Steam account: start Steam and sign in, then try again");
    // Code 4 names the mods from the text and doesn't show the count, 9.
    EXPECT_EQ(s(mw_bulk_action_result(4, 9, "CF")),
              "Steam didn't uninstall CF: you're still subscribed to them in Steam, or Steam "
              "didn't answer");
    for (int code : {0, 4})
        EXPECT_EQ(s(mw_collection_link_error(code, "")),
                  "Steam's Web API didn't answer. Try again in a minute.");
    EXPECT_EQ(s(mw_collection_link_error(1, "CF")),
              "That's a single mod (CF), not a collection. Paste a collection's link, or add the "
              "mod from the Workshop.");
}

TEST(CheckWords, RowsOfThePcCheck) {
    // The argument order puts the fields that most cases need first and differs from the struct's
    // own order. The struct takes several ints in a row, so a slip in this mapping would compile
    // unnoticed.
    auto row = [](int kind, int state, int steam_state = 0, QString title = {}, QString detail = {},
                  int count = 0, int names = 0, int profiles = 0) {
        return SetupCheckFields{title, detail, kind, count, names, profiles, state, steam_state};
    };
    // State 0 means the check is still running: a name or count that is already there must not be
    // shown yet, so "anna" and 5 stay hidden.
    EXPECT_EQ(s(check_words_pc_check(row(0, 0, 2, "anna"))), "Steam");
    EXPECT_EQ(s(check_words_line(row(2, 0, 0, {}, {}, 5))), "Checking…");
    // The unknown kind 7 takes the words of the last row, the Tarnik 3 setup.
    EXPECT_EQ(s(check_words_pc_check(row(7, 0))), "Your Tarnik 3 setup");

    EXPECT_EQ(s(check_words_pc_check(row(0, 1, 2))), "Steam: signed in");
    EXPECT_EQ(s(check_words_line(row(0, 1, 2))), "");
    EXPECT_EQ(s(check_words_pc_check(row(0, 1, 2, "anna"))), "Steam: signed in as anna");
    // Once Steam is found, the steam state picks the wording: 2 signed in, 1 open, 0 not running.
    // State 2 of the row means not installed, whatever the steam state.
    EXPECT_EQ(s(check_words_pc_check(row(0, 1, 1))), "Steam is open, not signed in");
    EXPECT_EQ(s(check_words_pc_check(row(0, 1, 0))), "Steam is installed, not running");
    EXPECT_EQ(s(check_words_line(row(0, 1, 0))),
              "Launch starts Steam for you and waits for you to sign in.");
    EXPECT_EQ(s(check_words_pc_check(row(0, 2))), "Steam isn't installed");

    EXPECT_EQ(s(check_words_pc_check(row(1, 1, 0, "1.25"))), "DayZ 1.25");
    EXPECT_EQ(s(check_words_pc_check(row(1, 1))), "DayZ");
    EXPECT_EQ(s(check_words_line(row(1, 1, 0, {}, ""))), "");
    EXPECT_EQ(s(check_words_line(row(1, 1, 0, {}, "/games/DayZ"))), "/games/DayZ");
    EXPECT_EQ(s(check_words_pc_check(row(1, 2))), "DayZ isn't installed");

    EXPECT_EQ(s(check_words_pc_check(row(2, 1, 0, {}, {}, 1))), "1 Workshop mod found");
    EXPECT_EQ(s(check_words_line(row(2, 1, 0, {}, {}, 1))),
              "Kept up to date for the servers that use them.");
    EXPECT_EQ(s(check_words_pc_check(row(2, 1))), "No Workshop mods yet");

    EXPECT_EQ(s(check_words_pc_check(row(3, 1))), "Your Tarnik 3 setup is here");
    // The counts here are servers 1, names 0 and profiles 2. The zero is kept as "0 player names",
    // unlike in lists that drop their empty parts.
    EXPECT_EQ(s(check_words_line(row(3, 1, 0, {}, {}, 1, 0, 2))),
              "1 server, 0 player names, 2 offline profiles and your settings came across. "
              "Passwords too, still only readable on this PC.");
}

TEST(SW, SettingsWords) {
    // The flag changes the name of section 7 between "Desktop" and "Windows".
    EXPECT_EQ(s(sw_section_name(7, true)), "Desktop & startup");
    EXPECT_EQ(s(sw_section_name(7, false)), "Windows & startup");
    EXPECT_EQ(s(sw_section_name(4, false)), "Mods & storage");
    for (int section : {10, 11, -1})
        EXPECT_EQ(s(sw_section_name(section, true)), "Diagnostics");
    EXPECT_EQ(s(sw_log_level_name(5)), "Critical only (normal)");
    EXPECT_EQ(s(sw_log_level_name(6)), "Critical only (normal)");
    EXPECT_EQ(s(sw_log_level_name(2)), "Information");
    EXPECT_EQ(s(sw_server_action_name(4)), "Nothing");
    EXPECT_EQ(s(sw_server_action_name(2)), "Update mods");
    struct Case {
        int seconds;
        const char* out;
    };
    // Rounded to the nearest minute or hour, not cut.
    for (const Case& c : {Case{59, "Measured just now."},
                          {-5, "Measured just now."},
                          {60, "Measured 1 min ago."},
                          {89, "Measured 1 min ago."},
                          {90, "Measured 2 min ago."},
                          {3599, "Measured 60 min ago."},
                          {3600, "Measured 1 h ago."},
                          {5400, "Measured 2 h ago."},
                          {86400, "Measured 24 h ago."}})
        EXPECT_EQ(s(sw_measured_ago(c.seconds)), c.out) << c.seconds;
}

TEST(DW, DiscoverWords) {
    struct Case {
        int in;
        const char* out;
    };
    // A countdown rounds up to the next full minute, then splits into hours: 3541 s is 59.02 min,
    // so 60 min, shown as "in 1 h"; 7261 s becomes 122 min, "in 2 h 2 min". Zero minutes after the
    // hours are left out.
    for (const Case& c : {Case{-1, "not set"},
                          {0, "in 0 min"},
                          {1, "in 1 min"},
                          {3540, "in 59 min"},
                          {3541, "in 1 h"},
                          {3600, "in 1 h"},
                          {3660, "in 1 h 1 min"},
                          {7200, "in 2 h"},
                          {7261, "in 2 h 2 min"}})
        EXPECT_EQ(s(dw_countdown(c.in)), c.out) << c.in;
    // Days turn into weeks at 14 and into months at 60. Months are rounded, not cut: 105 / 30 is
    // 3.5 and gives 4, where the mod list's mw_relative_day would give 3.
    for (const Case& c : {Case{-3, "not set"},
                          {0, "today"},
                          {1, "yesterday"},
                          {2, "2 days ago"},
                          {13, "13 days ago"},
                          {14, "2 weeks ago"},
                          {45, "6 weeks ago"},
                          {59, "8 weeks ago"},
                          {60, "2 months ago"},
                          {105, "4 months ago"}})
        EXPECT_EQ(s(dw_relative_date(c.in)), c.out) << c.in;
    EXPECT_EQ(s(dw_sort_key_name(0)), "Players");
    EXPECT_EQ(s(dw_sort_key_name(7)), "Players");
    EXPECT_EQ(s(dw_sort_key_name(6)), "Newest listing");
    // The words for a direction depend on the sort key as well as on the flag, so "first" is
    // preceded by latest, fastest or newest.
    EXPECT_EQ(s(dw_sort_order_name(5, true)), "latest first");
    EXPECT_EQ(s(dw_sort_order_name(2, false)), "fastest first");
    EXPECT_EQ(s(dw_sort_order_name(6, true)), "newest first");
    EXPECT_EQ(s(dw_server_type_name(6)), "Wipe");
    EXPECT_EQ(s(dw_server_type_name(0)), "All");
    EXPECT_EQ(s(dw_server_type_name(9)), "All");
    // The first argument picks the sentence and the second is an age in seconds. State 0 has no
    // sentence, so its 500 seconds aren't shown.
    EXPECT_EQ(s(dw_last_answer(0, 500)), "");
    EXPECT_EQ(s(dw_last_answer(1, 120)), "checked 2 min ago");
    EXPECT_EQ(s(dw_last_answer(2, 7200)), "for 2 h");
    EXPECT_EQ(s(dw_last_answer(3, 86400)), "last answered 1 day ago");
    EXPECT_EQ(s(dw_listing_state(1)), "Online");
    EXPECT_EQ(s(dw_listing_state(2)), "Not responding");
    EXPECT_EQ(s(dw_listing_state(0)), "Checking");
}

TEST(SmallCatalogues, OverlayPresenceTracksAndFunding) {
    EXPECT_EQ(s(ov_everywhere()), "Everywhere");
    EXPECT_EQ(s(ov_an_offline_profile()), "an offline profile");
    EXPECT_EQ(s(ov_night()), "night");
    EXPECT_EQ(s(presence_players_line("Namalsk", 1)), "Namalsk | 1 player");
    // Only exactly 1 takes the singular, so 0 reads "0 players".
    EXPECT_EQ(s(presence_players_line("Namalsk", 0)), "Namalsk | 0 players");
    EXPECT_EQ(s(presence_players_line("Namalsk", 2)), "Namalsk | 2 players");
    EXPECT_EQ(s(presence_playing_on("X")), "Playing on X");
    EXPECT_EQ(s(presence_in_app()), "In Tarnik");
    EXPECT_EQ(s(track_words_name(1)), "Beta");
    EXPECT_EQ(s(track_words_name(2)), "Test");
    EXPECT_EQ(s(track_words_name(3)), "Live");
    // An unknown track is shown as "Live", the same as track 3.
    EXPECT_EQ(s(track_words_name(-1)), "Live");
    EXPECT_EQ(s(fund_notice()),
              "Tarnik's hosting, domain and signing certificate are close to running out, and "
              "renewing them costs money it doesn't have. Without donations, Tarnik will stop.");
}
