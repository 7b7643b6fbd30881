// The Offline screen's rules as tables of cases: the launch bar in each
// phase, the keys, where a dragged mod lands, where a menu opens and what
// its rows send, and the words of rows, fields and a launch's end.

#include "ui/offline/offline_screen_rules.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <Qt>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarnik::ui;

namespace {

// Each row feeds one phase and Steam state to offline_launch_bar and checks the whole bar. The
// idle wording depends on Steam alone, so phase 0 with Steam off reads "Start Steam and launch".
// Phases 1 to 3 show the checking line, 7 and 8 offer Cancel, and 4 to 6 show neither. A negative
// phase counts as idle.
TEST(OfflineLaunchBar, LabelIconAndPiecesFollowThePhaseAndSteam) {
    struct Case {
        int phase;
        bool steam;
        const char* label;
        // `idle` also decides the icon expected below: "play" when true, "refresh" otherwise.
        // `hint` is compared with the bar's key_hint.
        bool idle, hint, cancel, checking;
    };
    const Case cases[] = {
        {0, true, "Launch Local", true, true, false, false},
        {0, false, "Start Steam and launch", true, true, false, false},
        {-1, true, "Launch Local", true, true, false, false},
        {1, true, "Checking mods…", false, false, false, true},
        {2, false, "Downloading mods…", false, false, false, true},
        {3, true, "Starting DayZ…", false, false, false, true},
        {4, true, "DayZ is running", false, false, false, false},
        {5, true, "Clearing caches…", false, false, false, false},
        {6, true, "Waiting for your answer…", false, false, false, false},
        {7, false, "Waiting for Steam…", false, false, true, false},
        {8, true, "Waiting for you to sign in…", false, false, true, false},
        // A newer service's phase: the idle label on a button that can't act.
        {9, true, "Launch Local", false, false, false, false},
        {9, false, "Start Steam and launch", false, false, false, false},
    };
    for (const auto& c : cases) {
        // The trace names the phase but not the Steam state, so a failure at phase 0 or 9 may come
        // from either of its two rows; the label printed tells them apart.
        SCOPED_TRACE(c.phase);
        // The last two values are the unsaved flag and the saved time. They are held at false and
        // empty here because the next test covers the status line they feed.
        const auto bar = offline_launch_bar({c.phase, c.steam, false, {}});
        // toStdString gives UTF-8, so the ellipsis in the table's labels compares byte for byte
        // with these UTF-8 literals.
        EXPECT_EQ(bar.label.toStdString(), c.label);
        EXPECT_EQ(bar.icon, c.idle ? QStringLiteral("play") : QStringLiteral("refresh"));
        EXPECT_EQ(bar.idle, c.idle);
        EXPECT_EQ(bar.key_hint, c.hint);
        EXPECT_EQ(bar.cancel, c.cancel);
        EXPECT_EQ(bar.checking, c.checking);
    }
}

// The rows fix which text wins when several could apply. A check in phase 1 beats unsaved changes,
// Steam being off beats the saved time, and unsaved changes beat the saved time. With none of
// these the line is empty.
TEST(OfflineLaunchBar, StatusLineInOrderAndAmberOnlyWhileIdleAndUnsaved) {
    struct Case {
        int phase;
        bool steam, unsaved;
        const char* saved_at;
        const char* status;
        bool warning;
    };
    // Phase -1 has the unsaved text without amber although the bar counts it as idle in the test
    // above, so amber goes with phase 0 itself and not with the idle flag.
    const Case cases[] = {
        {1, true, true, "",
         "The same check and fix as a server launch. The mod-fix bar shows below if anything "
         "needs downloading.",
         false},
        {0, false, false, "12:00",
         "Steam isn't running. Tarnik starts it, waits for it to sign in, then launches.", false},
        {0, true, true, "12:00", "Unsaved changes. Launch Local saves them first.", true},
        // Later phases say it in grey.
        {4, true, true, "", "Unsaved changes. Launch Local saves them first.", false},
        {0, true, false, "", "", false},
        {0, true, false, "09:05", "Saved 09:05.", false},
        {-1, true, true, "", "Unsaved changes. Launch Local saves them first.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const auto bar =
            offline_launch_bar({c.phase, c.steam, c.unsaved, QString::fromUtf8(c.saved_at)});
        EXPECT_EQ(bar.status.toStdString(), c.status);
        EXPECT_EQ(bar.status_warning, c.warning);
    }
}

// Save needs Ctrl and a profile but works in phase 4 too. Launch needs Ctrl, a profile and phase
// 0. Escape cancels in phases 7 and 8 with or without a profile, since a launch can be waiting
// while no page is open.
TEST(OfflineKeys, SaveLaunchAndCancelByProfileAndPhase) {
    const int ctrl = Qt::ControlModifier;
    struct Case {
        int key, modifiers;
        bool has_profile;
        int phase;
        OfflineKey want;
    };
    // Extra modifiers must not spoil a match: Shift with Ctrl+S still saves, and the keypad's
    // Enter arrives with KeypadModifier set. Ctrl therefore has to be tested as a bit, not by
    // comparing the whole value.
    const Case cases[] = {
        {Qt::Key_S, ctrl, true, 0, OfflineKey::Save},
        {Qt::Key_S, ctrl, true, 4, OfflineKey::Save}, // also while a launch runs
        {Qt::Key_S, ctrl | Qt::ShiftModifier, true, 0, OfflineKey::Save},
        {Qt::Key_S, ctrl, false, 0, OfflineKey::Unhandled},
        {Qt::Key_S, 0, true, 0, OfflineKey::Unhandled},
        {Qt::Key_Return, ctrl, true, 0, OfflineKey::Launch},
        {Qt::Key_Enter, ctrl | Qt::KeypadModifier, true, 0, OfflineKey::Launch},
        {Qt::Key_Return, ctrl, true, 1, OfflineKey::Unhandled},
        {Qt::Key_Return, ctrl, false, 0, OfflineKey::Unhandled},
        {Qt::Key_Return, 0, true, 0, OfflineKey::Unhandled},
        {Qt::Key_Escape, 0, true, 7, OfflineKey::CancelLaunch},
        {Qt::Key_Escape, ctrl, false, 8, OfflineKey::CancelLaunch},
        {Qt::Key_Escape, 0, true, 2, OfflineKey::Unhandled},
        {Qt::Key_Escape, 0, true, 0, OfflineKey::Unhandled},
        {Qt::Key_F5, 0, true, 0, OfflineKey::Unhandled},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offline_key_action(c.key, c.modifiers, c.has_profile, c.phase), c.want)
            << c.key << " " << c.modifiers << " phase " << c.phase;
}

// A row is 36 px high, so 17 px (0.47 of a row) stays and 18 px (0.5) moves one place. Upwards,
// -54 px is -1.5 rows, rounded to -2, which takes row 2 to 0.
TEST(OfflineDrag, RowsMovedAreTheDragOver36RoundedAwayFromZero) {
    struct Case {
        int index;
        double dy;
        int want;
    };
    // The target isn't held to the list: -200 px is -5.56 rows, rounded to -6, and row 2 gives -4.
    // It is held to the range of int, so ten rows past the largest or smallest value stay at that
    // value. The smallest is written as a difference because 2147483648 doesn't fit an int
    // literal.
    const Case cases[] = {
        {2, 0, 2},
        {2, 17, 2},
        {2, 18, 3},
        {2, 40, 3},
        {2, -54, 0},
        {2, -200, -4},
        {0, -100, -3},
        {0, 50, 1},
        {0, -18, -1},
        {0, -17, 0},
        {2147483647, 360, 2147483647},
        {-2147483647 - 1, -360, -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offline_drag_target(c.index, c.dy), c.want) << c.index << " " << c.dy;
    // A drag that isn't a number gives row 0, not the row it began on. It has to be caught before
    // the conversion, as casting NaN to int is undefined in C++.
    EXPECT_EQ(offline_drag_target(3, std::numeric_limits<double>::quiet_NaN()), 0);
}

// The expected numbers follow from a 4 px margin. Three rows make 8 + 84 = 92 px, so the lowest
// top is 600 - 4 - 92 = 504. The right edge gives x = 716, which is 1000 - 4 less a menu width of
// 280. Thirty rows would need 848 px and are cut to 600 - 8 = 592.
TEST(OfflineMenu, PlacedInsideTheScreenAndScrolledWhenTaller) {
    struct Case {
        double x, y;
        int rows;
        double want_x, want_y, want_height;
        bool scrolls;
    };
    // A screen of 1000 x 600; a menu of n rows is 8 + 28 n high.
    const Case cases[] = {
        {300, 200, 3, 300, 200, 92, false},
        {900, 200, 3, 716, 200, 92, false}, // 4 px inside the right edge
        {-30, 200, 3, 4, 200, 92, false},   // 4 px inside the left edge
        {300, 560, 3, 300, 504, 92, false}, // its foot 4 px above the bottom
        {300, -50, 2, 300, 4, 64, false},   // never above the top
        {300, 300, 30, 300, 4, 592, true},  // taller than the screen: it scrolls
        {300, 100, 0, 300, 100, 8, false},  // an empty menu is its padding
    };
    // Exact comparison of doubles works here because the sizes are small whole numbers, which a
    // double holds without rounding.
    for (const auto& c : cases) {
        const auto place = offline_menu_place(c.x, c.y, 1000, 600, c.rows);
        EXPECT_EQ(place.x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(place.y, c.want_y) << c.x << "," << c.y;
        EXPECT_EQ(place.height, c.want_height) << c.rows;
        EXPECT_EQ(place.scrolls, c.scrolls) << c.rows;
    }
}

// A menu sends the number of the row clicked, not its text, so the order of these rows is a
// contract with whoever receives the number. Adding a row in front would shift the meaning of
// those after it.
TEST(OfflineMenu, RowsAndTheNumbersTheySend) {
    const QStringList packs{QStringLiteral("Pack A"), QStringLiteral("Pack B")};
    const QStringList names{QStringLiteral("Night Owl"), QStringLiteral("Zoë")};
    EXPECT_EQ(offline_menu_rows(OfflineMenu::Modpack, packs, names, "Survivor", "/f"), packs);
    // The default first, so the n-th name is row n.
    EXPECT_EQ(offline_menu_rows(OfflineMenu::PlayerName, packs, names, "Survivor", "/f"),
              (QStringList{QStringLiteral("Default (Survivor)"), QStringLiteral("Night Owl"),
                           QStringLiteral("Zoë")}));
    EXPECT_EQ(offline_menu_rows(OfflineMenu::PlayerName, packs, {}, "", "/f"),
              QStringList{QStringLiteral("Default ()")});
    // A folder's braces aren't filled again.
    EXPECT_EQ(offline_menu_rows(OfflineMenu::ProfileFolder, packs, names, "", "/home/{}/DayZ"),
              (QStringList{QStringLiteral("This account's (/home/{}/DayZ)"),
                           QStringLiteral("Choose a folder…")}));
    // With no menu open there are no rows, even though names and packs are at hand.
    EXPECT_TRUE(offline_menu_rows(OfflineMenu::None, packs, names, "", "").isEmpty());
}

// These helpers turn the service's numbers into words. The cases stress the edges: zero, one,
// many, and numbers outside the known range, which must still give a usable text.
TEST(OfflineWords, RowsFieldsAndCounts) {
    EXPECT_EQ(offline_count_text(0), QStringLiteral("No profiles"));
    EXPECT_EQ(offline_count_text(1), QStringLiteral("1 profile"));
    EXPECT_EQ(offline_count_text(12), QStringLiteral("12 profiles"));
    EXPECT_EQ(offline_mods_heading(0), QStringLiteral("Mods · 0 · drag to set the load order"));
    // Five digits come out without a thousands separator.
    EXPECT_EQ(offline_mods_heading(12345),
              QStringLiteral("Mods · 12345 · drag to set the load order"));

    ProfileListRow row;
    row.mod_count = 0;
    // A negative time means never launched. Zero is a real time and goes through words_ago, so the
    // two must not be merged into one test for "not positive".
    row.last_launched = -1;
    EXPECT_EQ(offline_row_detail(row), QStringLiteral("No mods · never"));
    row.mod_count = 1;
    row.last_launched = 0;
    // The expected text calls words_ago itself, so this checks the count and the join and leaves
    // the wording of the age free to change.
    EXPECT_EQ(offline_row_detail(row), QStringLiteral("1 mod · ") + words_ago(0));
    row.mod_count = 12;
    row.last_launched = 3 * 86400;
    EXPECT_EQ(offline_row_detail(row), QStringLiteral("12 mods · ") + words_ago(3 * 86400));

    EXPECT_EQ(offline_kind_tag(1), QStringLiteral("Modpack"));
    EXPECT_EQ(offline_kind_tag(2), QStringLiteral("Variant"));
    EXPECT_EQ(offline_kind_tag(7), QStringLiteral("Variant")) << "a newer service's kind";
    // The notes are matched by their first words only. An unknown kind falls back differently here
    // than for the tag: 9 gets the standalone note, while 7 above gets the "Variant" tag.
    EXPECT_TRUE(offline_kind_note(2).startsWith(QStringLiteral("Change it to Standalone")));
    EXPECT_TRUE(offline_kind_note(1).startsWith(QStringLiteral("A modpack's variants")));
    EXPECT_TRUE(offline_kind_note(9).startsWith(QStringLiteral("A profile of its own")));

    // Source 5 is unknown and reads as from the modpack, the same as 2.
    const std::pair<int, const char*> sources[] = {
        {0, "Workshop"}, {1, "Local folder"}, {2, "From the modpack"}, {5, "From the modpack"}};
    for (auto [source, text] : sources)
        EXPECT_EQ(offline_mod_source(source).toStdString(), text);
    // A state outside 0 to 2 reads "not checked", which claims nothing about the mod.
    const std::pair<int, const char*> states[] = {{0, "installed"},
                                                  {1, "out of date"},
                                                  {2, "missing"},
                                                  {3, "not checked"},
                                                  {-1, "not checked"}};
    for (auto [state, text] : states)
        EXPECT_EQ(offline_mod_state(state).toStdString(), text);
    EXPECT_EQ(offline_mod_size(QString()), QStringLiteral("—"));
    EXPECT_EQ(offline_mod_size(QStringLiteral("9.4 MB")), QStringLiteral("9.4 MB"));

    const QStringList names{QStringLiteral("Night Owl")};
    // Number 0 is the default and number n is the n-th name, so with one name, 1 gives names[0]
    // and 2 is past the end and gives an empty text.
    EXPECT_EQ(offline_player_name_text(0, names, QStringLiteral("Survivor")),
              QStringLiteral("Default (Survivor)"));
    EXPECT_EQ(offline_player_name_text(0, names, QString()), QStringLiteral("Default ()"));
    EXPECT_EQ(offline_player_name_text(1, names, QString()), QStringLiteral("Night Owl"));
    EXPECT_EQ(offline_player_name_text(2, names, QString()), QString()) << "no such name";
    // The flag picks the form: a folder of the profile's own is shown bare, the account's folder
    // is wrapped in words that say whose it is.
    EXPECT_EQ(offline_profile_folder_text(true, QStringLiteral("/own")), QStringLiteral("/own"));
    EXPECT_EQ(offline_profile_folder_text(false, QStringLiteral("/acc")),
              QStringLiteral("This account's (/acc)"));
    // Tags and braces in a profile's name come through unchanged: the name is put in once and not
    // treated as a pattern.
    EXPECT_EQ(offline_discard_title(QStringLiteral("<b>{}</b>")),
              QStringLiteral("Discard the changes to <b>{}</b>?"));
}

// Ends 0, -1 and 11 show nothing. Amber belongs to 14 and also to 18, where DayZ did run. An
// unknown end such as 99 is shown as a plain failure, so that a newer number isn't swallowed.
TEST(OfflineOutcome, HiddenForNoneAndUnreportedAmberForModsReady) {
    struct Case {
        int end;
        bool shown, amber;
    };
    const Case cases[] = {{0, false, false}, {-1, false, false}, {11, false, false},
                          {14, true, true},  {7, true, false},   {15, true, false},
                          {18, true, true},  {99, true, false}};
    for (const auto& c : cases) {
        const auto o = offline_outcome(c.end, QStringLiteral("exit 3"));
        EXPECT_EQ(o.shown, c.shown) << c.end;
        EXPECT_EQ(o.amber, c.amber) << c.end;
        if (c.shown) {
            // Even the unknown end 99 needs a title, or the page would show an outcome with no
            // heading.
            EXPECT_FALSE(o.title.isEmpty()) << c.end;
        }
    }
    EXPECT_EQ(offline_outcome(7, {}).title, QStringLiteral("DayZ didn't start"));
    EXPECT_EQ(offline_outcome(14, {}).title, QStringLiteral("Mods ready"));
    // DayZ ran, but its end was never seen: said so, not as a failed launch.
    EXPECT_EQ(offline_outcome(18, {}).title, QStringLiteral("DayZ's end wasn't seen"));
    EXPECT_EQ(offline_outcome(18, {}).detail,
              QStringLiteral("Tarnik lost sight of DayZ before it closed, so this session's play "
                             "time wasn't counted and nothing of it was recorded."));
}

} // namespace
