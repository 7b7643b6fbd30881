/*
 * Works out the Mods screen's layout, body, texts and status line, the action for a key press and
 * the seconds to the next check, all from plain facts passed in. mods_screen_view fills its result
 * from top to bottom and later fields read earlier ones, so the order of its statements matters;
 * the two text helpers read the filled view and run last. The ModsScreenRules methods pack QML's
 * arguments into the fact structs and pass them on. Nothing is kept between calls, and a key press
 * is only answered with an action's name, which the caller carries out.
 */
#include "ui/mods/mods_screen_rules.hpp"

#include "ui/words/mw.hpp"
#include "ui/words/translate.hpp"

#include <Qt>

#include <cmath>
#include <limits>

namespace tarnik::ui {

namespace {

constexpr const char* mods_screen_rules_ctx = "ModsScreen";

// The first case that fits wins. It needs v.blocked and v.no_mods set already; blocked comes first
// so that no count is shown for a library that couldn't be read.
QString subtitle_of(const ModsScreenFacts& f, const ModsScreenView& v) {
    if (v.blocked)
        return {};
    if (f.loading)
        return tr_text(mods_screen_rules_ctx, QT_TRANSLATE_NOOP("ModsScreen", "Loading…"));
    if (v.no_mods)
        return tr_text(mods_screen_rules_ctx, QT_TRANSLATE_NOOP("ModsScreen", "none installed"));
    if (f.filtering) {
        // The first entry of state_counts serves as the total: 3 shown with 12 in front gives "3
        // of 12 shown". An empty list counts as 0.
        const int all = f.state_counts.isEmpty() ? 0 : f.state_counts.front();
        return tr_text(mods_screen_rules_ctx, QT_TRANSLATE_NOOP("ModsScreen", "{} of {} shown"),
                       {num(f.shown_count), num(all)});
    }
    return tr_text(mods_screen_rules_ctx, QT_TRANSLATE_NOOP("ModsScreen", "{} installed · {}"),
                   {num(f.installed_count), f.installed_size});
}

// The chip's state word, as the mods' own state words say it.
QString filter_word(int filter) {
    // Chips and mod states are separate enums, so they are paired by name; casting the chip's
    // number to ModStatus would rely on both having the same order.
    switch (static_cast<ModsChip>(filter)) {
    case ModsChip::UpToDate:
        return mw_mod_state(static_cast<int>(ModStatus::UpToDate));
    case ModsChip::OutOfDate:
        return mw_mod_state(static_cast<int>(ModStatus::OutOfDate));
    case ModsChip::Missing:
        return mw_mod_state(static_cast<int>(ModStatus::Missing));
    case ModsChip::Mismatch:
        return mw_mod_state(static_cast<int>(ModStatus::Mismatch));
    case ModsChip::NotChecked:
        return mw_mod_state(static_cast<int>(ModStatus::NotChecked));
    // Any chip without a case above reads as unused, so a new chip needs its own case.
    default:
        return mw_mod_state(static_cast<int>(ModStatus::Unused));
    }
}

// Runs for every view, even one with rows in its list, so the text only means something while the
// body is ModsBody::Empty.
QString empty_explanation_of(const ModsScreenFacts& f, const ModsScreenView& v) {
    if (v.no_mods)
        return tr_text(mods_screen_rules_ctx,
                       QT_TRANSLATE_NOOP("ModsScreen", "Mods download when you launch a "
                                                       "server, or add one from the "
                                                       "Workshop."));
    // A state_filter of 0 or less means that no state chip narrows the list.
    if (!f.search_text.isEmpty() && f.state_filter > 0)
        return tr_text(mods_screen_rules_ctx,
                       QT_TRANSLATE_NOOP("ModsScreen", "Nothing matches “{}” among the {} mods."),
                       {f.search_text, filter_word(f.state_filter)});
    if (f.search_text.isEmpty())
        return tr_text(mods_screen_rules_ctx,
                       QT_TRANSLATE_NOOP("ModsScreen", "No mod fits the filters chosen."));
    return tr_text(mods_screen_rules_ctx, QT_TRANSLATE_NOOP("ModsScreen", "Nothing matches “{}”."),
                   {f.search_text});
}

} // namespace

ModsScreenView mods_screen_view(const ModsScreenFacts& f) {
    ModsScreenView v;
    // The width passed in leaves out the rail, and the limits apply to both together: 1050 plus a
    // rail of 60 is 1110, which is over 1100. A sum of exactly 1100 is not wide.
    const double window_width = f.width + f.rail_width;
    v.wide_1100 = window_width > 1100;
    v.wide_1300 = window_width > 1300;
    v.wide_1500 = window_width > 1500;

    v.steam_missing = f.steam == CheckPhase::SteamMissing;
    // A failed read covers the list only if nothing was ever read. After an earlier good read the
    // list stays and stale_band marks it instead. A missing Steam takes precedence over both.
    v.unreadable_shown = f.read_failed && f.never_read && !v.steam_missing;
    v.blocked = v.steam_missing || v.unreadable_shown;
    const int all = f.state_counts.isEmpty() ? 0 : f.state_counts.front();
    // While loading, a total of 0 doesn't count as having no mods, so the empty page can't flash
    // up before the first result.
    v.no_mods = !f.loading && all <= 0;
    v.no_match = !f.loading && !v.no_mods && f.shown_count <= 0;
    v.actions_hidden = v.no_mods || v.blocked;
    // The inspector and the drawer exclude each other through wide_1100. The drawer also needs
    // open details and a selection; the inspector needs neither.
    v.show_inspector = v.wide_1100 && !v.actions_hidden && !v.no_match;
    v.drawer = !v.wide_1100 && f.details_open && f.selected_count > 0 && !v.actions_hidden;
    v.stale_band = f.read_failed && !f.never_read && !v.actions_hidden;
    v.status_line = !v.actions_hidden && f.fix_bar_height <= 0;
    v.compact = f.height + 40 <= 760;

    // Blocked is tested before loading, so the error stays up during a new read.
    if (v.blocked)
        v.body = ModsBody::ReadingError;
    else if (f.loading)
        v.body = ModsBody::Loading;
    else if (v.no_mods || v.no_match)
        v.body = ModsBody::Empty;
    else
        v.body = ModsBody::List;

    v.inspector_width = v.wide_1500 ? 360 : 340;
    v.list_width = f.width - (v.show_inspector ? v.inspector_width : 0);
    v.toolbar_height = v.actions_hidden ? 44 : 44 + 40;
    // The band stays out of the body_height sum below, which takes off only the toolbar and the
    // foot.
    v.band_height = v.stale_band ? 64 : 0;
    // The foot: nothing while the list is covered, else the status line or
    // the fix bar that stands in its place.
    const double foot = v.actions_hidden ? 0 : f.fix_bar_height > 0 ? f.fix_bar_height : 24;
    // A height of 700 with the status line leaves 700 - 84 - 24 = 592; with the actions hidden it
    // leaves 656. A window too short for both gives 0, not a negative height.
    v.body_height = std::max(0.0, f.height - v.toolbar_height - foot);

    v.subtitle = subtitle_of(f, v);
    v.empty_explanation = empty_explanation_of(f, v);
    return v;
}

// Scanning, an unreachable Workshop and the check's own parts exclude one another, in that order
// of precedence. The selection and sort parts show regardless of them.
ModsStatusLine mods_status_line(const ModsStatusFacts& f) {
    ModsStatusLine s;
    s.scan = f.scanning;
    const bool idle = !f.scanning;
    s.unreachable = idle && f.unreachable;
    const bool checking = idle && !f.unreachable;
    // Kind 0 means there is no result to report, which leaves room for the check part.
    const auto kind = static_cast<int>(f.result);
    s.found = checking && f.result == ModsNotice::CheckFound;
    s.result = checking && kind > 0 && f.result != ModsNotice::CheckFound;
    s.check = checking && kind == 0;
    s.next_check = checking && f.check_done;
    s.period = checking && f.wide_1300;
    s.selection = f.selected_count > 1;
    s.sort = f.wide_1100;
    return s;
}

// Unhandled tells the caller that the key has no action in this state.
ModsKey mods_key_action(int key, int modifiers, const ModsKeyState& s) {
    // One press undoes one layer: with a menu open and 3 mods selected, the first Esc closes the
    // menu and the next clears the selection. Cancelling work comes last, so Esc doesn't stop it
    // while anything else is left to close.
    if (key == Qt::Key_Escape) {
        if (s.open_menu != ModsMenu::None)
            return ModsKey::CloseMenu;
        if (s.details_open)
            return ModsKey::CloseDetails;
        if (s.selected_count > 0)
            return ModsKey::ClearSelection;
        if (s.scanning || s.fix_bar)
            return ModsKey::CancelWork;
        return ModsKey::Unhandled;
    }
    if (key == Qt::Key_F5)
        return ModsKey::CheckForUpdates;
    // Tests only the Ctrl bit, so Ctrl+Shift+F searches too. Other Ctrl combinations fall through
    // to the switch, where Ctrl+Delete acts as Delete.
    if (modifiers & Qt::ControlModifier) {
        if (key == Qt::Key_F)
            return ModsKey::FocusSearch;
        if (key == Qt::Key_A)
            return ModsKey::SelectAll;
    }
    switch (key) {
    case Qt::Key_Up:
        return ModsKey::SelectionUp;
    case Qt::Key_Down:
        return ModsKey::SelectionDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (s.selected_count <= 0)
            return ModsKey::Unhandled;
        // ShowDetails is answered only where mods_screen_view allows the drawer, that is, when
        // wide_1100 is false.
        return s.wide_1100 ? ModsKey::HideDetails : ModsKey::ShowDetails;
    case Qt::Key_Delete:
        return s.selected_count > 0 ? ModsKey::Uninstall : ModsKey::Unhandled;
    default:
        return ModsKey::Unhandled;
    }
}

// Whole seconds left, rounded down: 100 - 40.5 = 59.5 gives 59. A time already past gives 0.
int mods_check_countdown(double next_check_s, double clock_s) {
    const double left = next_check_s - clock_s;
    // NaN fails every comparison, so it needs its own test; converting it to int would be
    // undefined.
    if (std::isnan(left) || left < 0)
        return 0;
    // Infinity and other values beyond int's range stop here, as casting them would be undefined
    // too.
    if (left >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(left));
}

ModsScreenView
ModsScreenRules::view(double width, double height, double rail_width, double fix_bar_height,
                      bool loading, const QList<int>& state_counts, int shown_count, bool filtering,
                      int installed_count, const QString& installed_size, CheckPhase steam,
                      bool read_failed, bool never_read, bool details_open, int selected_count,
                      const QString& search_text, int state_filter) const {
    depend_on_language();
    // Filled by field name, since neighbouring arguments share types and a swapped pair would
    // still compile.
    ModsScreenFacts f;
    f.width = width;
    f.height = height;
    f.rail_width = rail_width;
    f.fix_bar_height = fix_bar_height;
    f.loading = loading;
    f.state_counts = state_counts;
    f.shown_count = shown_count;
    f.filtering = filtering;
    f.installed_count = installed_count;
    f.installed_size = installed_size;
    f.steam = steam;
    f.read_failed = read_failed;
    f.never_read = never_read;
    f.details_open = details_open;
    f.selected_count = selected_count;
    f.search_text = search_text;
    f.state_filter = state_filter;
    return mods_screen_view(f);
}

ModsStatusLine ModsScreenRules::status_line(bool scanning, const QString& unchecked_since,
                                            bool workshop_down, ModsNotice result, bool check_done,
                                            bool wide_1100, bool wide_1300,
                                            int selected_count) const {
    // A finished check that still leaves an unchecked_since text counts as unreachable too; only
    // whether the text is empty matters here.
    const bool unreachable = workshop_down || (check_done && !unchecked_since.isEmpty());
    // The values go in by position, so their order must follow the fields of ModsStatusFacts. No
    // words are built, hence no depend_on_language() call.
    return mods_status_line(
        {scanning, unreachable, result, check_done, wide_1100, wide_1300, selected_count});
}

} // namespace tarnik::ui
