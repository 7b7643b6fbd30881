// The Mods screen's decisions without a window: the body state, what covers
// the list, the widths and breakpoints, the subtitle, the empty state's
// sentence, the status line's parts, the keys, the scan bar and the
// countdown.

#include "ui/mods/mods_screen_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace tarnik::ui;

namespace {

// 22 mods installed, 22 shown, Steam found, a wide window.
ModsScreenFacts loaded() {
    // Every table below starts from this state and changes a few facts, so a new value here shifts
    // the expectations that rest on it. The width plus the rail is 1104 + 176 = 1280, which is
    // over 1100 but not over 1300: the details stand beside the list at 340 wide and leave it 764.
    ModsScreenFacts f;
    f.width = 1104;
    f.height = 760;
    f.rail_width = 176;
    f.loading = false;
    // The first entry is the total behind "5 of 22 shown", and a zero there means none installed.
    // The other six add up to 24, so they don't split the 22 into separate parts. The subtitle's
    // "19 installed" comes from installed_count instead.
    f.state_counts = {22, 11, 2, 3, 1, 3, 4};
    f.shown_count = 22;
    f.installed_count = 19;
    f.installed_size = QStringLiteral("9.3 GB");
    f.steam = CheckPhase::Done;
    return f;
}

} // namespace

// Each row lists only what differs from loaded(). Read together, the rows give the order of the
// decisions: a missing Steam beats loading, loading beats the empty counts, and a total of zero
// beats both the filter and the stale band.
TEST(ModsScreenView, TheBodyAndWhatCoversTheList) {
    struct Case {
        const char* name;
        std::function<void(ModsScreenFacts&)> set;
        ModsBody body;
        const char* subtitle;
        // actions_hidden, show_inspector and stale_band also fix the toolbar height, the list
        // width and the band height checked in the loop, so those sizes have no columns of their
        // own.
        bool actions_hidden, show_inspector, stale_band, status_line;
    };
    const Case cases[] = {
        {"loaded", [](ModsScreenFacts&) {}, ModsBody::List, "19 installed · 9.3 GB", false, true,
         false, true},
        {"filtered", [](ModsScreenFacts& f) { f.filtering = true, f.shown_count = 5; },
         ModsBody::List, "5 of 22 shown", false, true, false, true},
        // Nothing matches: the count of every mod, not of the chip, and the
        // details go even in a wide window.
        {"no match", [](ModsScreenFacts& f) { f.filtering = true, f.shown_count = 0; },
         ModsBody::Empty, "0 of 22 shown", false, false, false, true},
        {"none installed",
         [](ModsScreenFacts& f) {
             // The filter is on here as well, yet the subtitle must say "none installed" and not
             // "0 of 0 shown". The total is looked at before the filter.
             f.state_counts = {0, 0, 0, 0, 0, 0, 0};
             f.filtering = true;
             f.shown_count = 0;
         },
         ModsBody::Empty, "none installed", true, false, false, false},
        // Before the first view the counts aren't there at all.
        {"loading",
         [](ModsScreenFacts& f) {
             // Nothing shown and a search typed would otherwise pass for an empty result. Loading
             // has to be decided first, or the screen would say that nothing matches before it has
             // read a single mod.
             f.loading = true;
             f.state_counts = {};
             f.shown_count = 0;
             f.search_text = QStringLiteral("abc");
         },
         ModsBody::Loading, "Loading…", false, true, false, true},
        {"steam missing while loading",
         [](ModsScreenFacts& f) {
             // Steam's absence ends the wait: the body turns to the reading error, and the
             // subtitle, the actions, the details and the status line all go.
             f.loading = true;
             f.steam = CheckPhase::SteamMissing;
         },
         ModsBody::ReadingError, "", true, false, false, false},
        {"list never read", [](ModsScreenFacts& f) { f.read_failed = true, f.never_read = true; },
         ModsBody::ReadingError, "", true, false, false, false},
        // An older list stays, with the band over it.
        {"stale list", [](ModsScreenFacts& f) { f.read_failed = true; }, ModsBody::List,
         "19 installed · 9.3 GB", false, true, true, true},
        {"stale list, none installed",
         [](ModsScreenFacts& f) {
             // With no mods in the older list there is nothing to mark as stale, so the empty
             // state stands without the band.
             f.read_failed = true;
             // shown_count stays at 22 in this row, so the zero total alone is what makes the body
             // Empty.
             f.state_counts = {0};
         },
         ModsBody::Empty, "none installed", true, false, false, false},
        // The fix bar takes the status line's place.
        {"fix bar", [](ModsScreenFacts& f) { f.fix_bar_height = 56; }, ModsBody::List,
         "19 installed · 9.3 GB", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh copy, so the facts set by one row can't leak into the next.
        ModsScreenFacts f = loaded();
        c.set(f);
        const ModsScreenView v = mods_screen_view(f);
        EXPECT_EQ(v.body, c.body);
        // The expected texts hold characters outside ASCII, such as the middle dot and the
        // ellipsis, and are decoded as UTF-8 before they are compared.
        EXPECT_EQ(v.subtitle, QString::fromUtf8(c.subtitle));
        EXPECT_EQ(v.actions_hidden, c.actions_hidden);
        EXPECT_EQ(v.show_inspector, c.show_inspector);
        EXPECT_EQ(v.stale_band, c.stale_band);
        EXPECT_EQ(v.band_height, c.stale_band ? 64 : 0);
        EXPECT_EQ(v.status_line, c.status_line);
        // The toolbar is 44 high without its actions and 84 with them.
        EXPECT_EQ(v.toolbar_height, c.actions_hidden ? 44 : 84);
        EXPECT_EQ(v.list_width, c.show_inspector ? 1104 - 340 : 1104);
    }
}

TEST(ModsScreenView, SteamMissingWinsOverAnUnreadableList) {
    ModsScreenFacts f = loaded();
    f.read_failed = true;
    f.never_read = true;
    // Checked before Steam goes missing, to show that the list did count as unreadable. Without
    // it, the later EXPECT_FALSE would also pass if the two read flags had no effect at all.
    EXPECT_TRUE(mods_screen_view(f).unreadable_shown);
    f.steam = CheckPhase::SteamMissing;
    const ModsScreenView v = mods_screen_view(f);
    EXPECT_TRUE(v.steam_missing);
    EXPECT_FALSE(v.unreadable_shown);
    EXPECT_EQ(v.body, ModsBody::ReadingError);
}

// The sum of width and rail is compared, not the width alone: 1000 with a rail of 176 gives 1176
// and is wide, while the same 1000 with a rail of 40 gives 1040 and isn't. Rows on both sides of
// 1100, 1300 and 1500 pin down each limit.
TEST(ModsScreenView, BreakpointsCountTheRailIn) {
    struct Case {
        double width, rail;
        bool w1100, w1300, w1500;
        double inspector;
    };
    const Case cases[] = {
        {1000, 176, true, false, false, 340},
        {1000, 40, false, false, false, 340},
        // Strictly wider: a sum of exactly 1100 isn't.
        {1060, 40, false, false, false, 340},
        {1061, 40, true, false, false, 340},
        {1124, 176, true, false, false, 340},
        {1125, 176, true, true, false, 340},
        {1324, 176, true, true, false, 340},
        {1325, 176, true, true, true, 360},
    };
    for (const Case& c : cases) {
        // The sum is different in every row, so it is enough to name the row that failed.
        SCOPED_TRACE(c.width + c.rail);
        ModsScreenFacts f = loaded();
        f.width = c.width;
        f.rail_width = c.rail;
        const ModsScreenView v = mods_screen_view(f);
        EXPECT_EQ(v.wide_1100, c.w1100);
        EXPECT_EQ(v.wide_1300, c.w1300);
        EXPECT_EQ(v.wide_1500, c.w1500);
        EXPECT_EQ(v.show_inspector, c.w1100);
        EXPECT_EQ(v.inspector_width, c.inspector);
        // inspector_width keeps its 340 even when the details are hidden, so it may be taken off
        // the list only when they show. At 1325 the list gets 1325 - 360 = 965, at 1060 the full
        // 1060.
        EXPECT_EQ(v.list_width, c.w1100 ? c.width - c.inspector : c.width);
    }
}

// The drawer needs four things at once: a sum of 1100 or less, details_open, at least one selected
// mod and a list that isn't covered. After the first row, which is wide, and the second, where the
// drawer opens, each row takes one of the other three away.
TEST(ModsScreenView, DrawerAndShortLayout) {
    struct Case {
        double width;
        bool details_open;
        int selected;
        bool covered, drawer;
    };
    const Case cases[] = {
        // Wide (925 + 176): the details stand beside the list.
        {925, true, 1, false, false}, {924, true, 1, false, true}, {924, false, 1, false, false},
        {924, true, 0, false, false}, {924, true, 2, true, false},
    };
    for (const Case& c : cases) {
        ModsScreenFacts f = loaded();
        f.width = c.width;
        f.details_open = c.details_open;
        f.selected_count = c.selected;
        // A total of zero turns the body to the empty state, which covers the list and keeps the
        // drawer shut despite two selected mods.
        if (c.covered)
            f.state_counts = {0};
        EXPECT_EQ(mods_screen_view(f).drawer, c.drawer) << c.width << " " << c.selected;
    }
    ModsScreenFacts f = loaded();
    // The short layout includes its limit: 720 is compact and 721 isn't, whereas the width
    // breakpoints begin just past theirs.
    f.height = 720;
    EXPECT_TRUE(mods_screen_view(f).compact);
    f.height = 721;
    EXPECT_FALSE(mods_screen_view(f).compact);
    // The body reaches from under the bars to the status line, or to the
    // fix bar that stands in its place.
    f.height = 800;
    // 800 less the toolbar's 84 and the status line's 24 leaves 692. With the fix bar's 56 in
    // place of the 24 it is 660.
    EXPECT_EQ(mods_screen_view(f).body_height, 800 - 84 - 24);
    f.fix_bar_height = 56;
    EXPECT_EQ(mods_screen_view(f).body_height, 800 - 84 - 56);
}

// Having no mods wins over search and filter. After that a search text leads the sentence and the
// filter only adds "among the ... mods", with 0 adding nothing. A filter without a search gets a
// sentence that doesn't name it.
TEST(ModsScreenView, EmptyStateSentence) {
    struct Case {
        bool none_installed;
        const char* search;
        int filter;
        const char* sentence;
    };
    const Case cases[] = {
        {true, "abc", 2, "Mods download when you launch a server, or add one from the Workshop."},
        {false, "abc", 2, "Nothing matches “abc” among the out of date mods."},
        {false, "abc", 1, "Nothing matches “abc” among the up to date mods."},
        {false, "abc", 9, "Nothing matches “abc” among the unused mods."},
        {false, "abc", 0, "Nothing matches “abc”."},
        {false, "", 3, "No mod fits the filters chosen."},
        // The search is filled in once: its braces stay as typed.
        {false, "{}", 0, "Nothing matches “{}”."},
    };
    for (const Case& c : cases) {
        ModsScreenFacts f = loaded();
        f.shown_count = 0;
        if (c.none_installed)
            f.state_counts = {0};
        f.search_text = QString::fromUtf8(c.search);
        f.state_filter = c.filter;
        EXPECT_EQ(mods_screen_view(f).empty_explanation, QString::fromUtf8(c.sentence))
            << c.search << " " << c.filter;
    }
}

TEST(ModsStatusLine, PartsByPriority) {
    struct Case {
        const char* name;
        // Filled by position, and most members are bools, so reordering the fields of
        // ModsStatusFacts would still compile and quietly change what each row tests.
        ModsStatusFacts facts;
        // At most one of the first five is set in a row: scan, then unreachable, then the notice
        // as found or result, and check only when the notice is None. next_check and period can
        // stand beside the last three, but not beside scan or unreachable.
        bool scan, unreachable, found, result, check, next_check, period;
    };
    const Case cases[] = {
        {"scan hides the rest",
         {true, true, ModsNotice::Uninstalled, true, true, true, 3},
         true,
         false,
         false,
         false,
         false,
         false,
         false},
        {"unreachable",
         {false, true, ModsNotice::Uninstalled, true, true, true, 0},
         false,
         true,
         false,
         false,
         false,
         false,
         false},
        {"found mods",
         {false, false, ModsNotice::CheckFound, true, true, true, 0},
         false,
         false,
         true,
         false,
         false,
         true,
         true},
        {"a result keeps the next check",
         {false, false, ModsNotice::Uninstalled, true, true, false, 0},
         false,
         false,
         false,
         true,
         false,
         true,
         false},
        {"checking",
         {false, false, ModsNotice::None, false, true, true, 0},
         false,
         false,
         false,
         false,
         true,
         false,
         true},
        {"checked",
         {false, false, ModsNotice::None, true, true, false, 0},
         false,
         false,
         false,
         false,
         true,
         true,
         false},
        {"a negative kind shows none",
         {false, false, static_cast<ModsNotice>(-1), true, true, true, 0},
         false,
         false,
         false,
         false,
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModsStatusLine s = mods_status_line(c.facts);
        EXPECT_EQ(s.scan, c.scan);
        EXPECT_EQ(s.unreachable, c.unreachable);
        EXPECT_EQ(s.found, c.found);
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.check, c.check);
        EXPECT_EQ(s.next_check, c.next_check);
        EXPECT_EQ(s.period, c.period);
        // The sort part follows wide_1100 in every row, even while a scan or an unreachable
        // service hides the others.
        EXPECT_EQ(s.sort, c.facts.wide_1100);
    }
    // The selection count needs two selected mods.
    for (int n : {0, 1, 2, 5})
        EXPECT_EQ(mods_status_line({false, false, ModsNotice::None, true, true, true, n}).selection,
                  n > 1)
            << n;
}

TEST(ModsKeys, EscapeClosesOneThingAtATime) {
    // A menu open, the drawer open, two mods selected and a scan running:
    // each Escape does what the service's next post leaves for it, and the
    // fifth goes on to the window.
    ModsKeyState s{ModsMenu::Sort, true, 2, true, false, false};
    // The call only names an action, so the test changes the state by hand between presses. The
    // order is menu, details, selection, running work.
    EXPECT_EQ(mods_key_action(Qt::Key_Escape, 0, s), ModsKey::CloseMenu);
    s.open_menu = ModsMenu::None;
    EXPECT_EQ(mods_key_action(Qt::Key_Escape, 0, s), ModsKey::CloseDetails);
    s.details_open = false;
    // Control is held here to show that modifiers don't change what Escape does.
    EXPECT_EQ(mods_key_action(Qt::Key_Escape, Qt::ControlModifier, s), ModsKey::ClearSelection);
    s.selected_count = 0;
    EXPECT_EQ(mods_key_action(Qt::Key_Escape, 0, s), ModsKey::CancelWork);
    s.scanning = false;
    EXPECT_EQ(mods_key_action(Qt::Key_Escape, 0, s), ModsKey::Unhandled);
    // The fix bar's download is stopped the same way.
    s.fix_bar = true;
    EXPECT_EQ(mods_key_action(Qt::Key_Escape, 0, s), ModsKey::CancelWork);
}

TEST(ModsKeys, TheOtherKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int selected;
        // Decides what Return and Enter do with a selection while details_open is false:
        // ShowDetails when narrow, HideDetails when wide, where the details already stand beside
        // the list.
        bool wide;
        ModsKey action;
    };
    const Case cases[] = {
        {Qt::Key_F5, Qt::NoModifier, 0, true, ModsKey::CheckForUpdates},
        {Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, 0, true, ModsKey::CheckForUpdates},
        {Qt::Key_F, Qt::ControlModifier, 0, true, ModsKey::FocusSearch},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, 0, true, ModsKey::FocusSearch},
        {Qt::Key_F, Qt::NoModifier, 0, true, ModsKey::Unhandled},
        {Qt::Key_A, Qt::ControlModifier, 0, true, ModsKey::SelectAll},
        {Qt::Key_B, Qt::ControlModifier, 0, true, ModsKey::Unhandled},
        {Qt::Key_Up, Qt::NoModifier, 0, true, ModsKey::SelectionUp},
        {Qt::Key_Down, Qt::NoModifier, 0, true, ModsKey::SelectionDown},
        {Qt::Key_Up, Qt::ControlModifier, 1, true, ModsKey::SelectionUp},
        {Qt::Key_Down, Qt::ControlModifier, 1, true, ModsKey::SelectionDown},
        {Qt::Key_Return, Qt::NoModifier, 0, false, ModsKey::Unhandled},
        {Qt::Key_Return, Qt::NoModifier, 2, false, ModsKey::ShowDetails},
        {Qt::Key_Enter, Qt::KeypadModifier, 1, true, ModsKey::HideDetails},
        {Qt::Key_Delete, Qt::NoModifier, 0, true, ModsKey::Unhandled},
        {Qt::Key_Delete, Qt::NoModifier, 3, true, ModsKey::Uninstall},
        {Qt::Key_X, Qt::NoModifier, 3, true, ModsKey::Unhandled},
    };
    for (const Case& c : cases) {
        // No menu, drawer, scan or fix bar is active, so only the key, the modifiers, the
        // selection and the width can decide the action.
        const ModsKeyState s{ModsMenu::None, false, c.selected, false, false, c.wide};
        EXPECT_EQ(mods_key_action(c.key, c.modifiers.toInt(), s), c.action)
            << c.key << " " << c.modifiers.toInt() << " " << c.selected;
    }
}

TEST(ModsScanAndCheck, PercentAndCountdown) {
    // 300 - 175.5 = 124.5 is cut to 124 whole seconds, not rounded up.
    EXPECT_EQ(mods_check_countdown(300, 175.5), 124);
    // A check that is already due gives 0, never -1.
    EXPECT_EQ(mods_check_countdown(300, 301), 0);
    // Comparisons such as less-than are false for NaN, so a plain test for a negative rest
    // wouldn't catch it, and converting NaN to int is undefined in C++.
    EXPECT_EQ(mods_check_countdown(std::nan(""), 1), 0);
    // The rest is far beyond what an int holds, so it has to be capped before the conversion,
    // which would be undefined as well.
    EXPECT_EQ(mods_check_countdown(1e12, 0), std::numeric_limits<int>::max());
}
