/*
 * Works out what the Discover screen shows and what its keys do, from plain values handed in.
 * discover_screen_view goes from size and state to the breakpoints, then to the panes that show,
 * then to the measures, later steps reading fields set by earlier ones. Other functions choose a
 * key's action, sum up the filters, build the row and administrator menus, and fill a listing's
 * cells for a row or a card. The DiscoverScreenRules methods at the end call depend_on_language(),
 * then hand QML's arguments on to the free functions.
 */
#include "ui/discover/discover_screen_rules.hpp"

#include "ui/shell/shell_rules.hpp"
#include "ui/words/dw.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <Qt>

#include <algorithm>

namespace tarnik::ui {

namespace {

// Translation contexts. QT_TRANSLATE_NOOP still needs the same name as a literal, since lupdate
// reads the source and can't follow a constant; the two have to match.
constexpr const char* screen_ctx = "DiscoverScreen";
constexpr const char* dc_ctx = "Dc";
constexpr const char* row_ctx = "Row";
constexpr const char* card_ctx = "DCard";

// The row count is used only while narrowed: 12 rows of 80 listings read "12 of 80 shown",
// otherwise "80 listed". Without a list the text is empty.
QString count_text_of(const DiscoverScreenFacts& f, bool listed) {
    if (!listed)
        return {};
    if (f.narrowed)
        return tr_text(screen_ctx, QT_TRANSLATE_NOOP("DiscoverScreen", "{} of {} shown"),
                       {num(f.row_count), num(f.listing_count)});
    return tr_text(screen_ctx, QT_TRANSLATE_NOOP("DiscoverScreen", "{} listed"),
                   {num(f.listing_count)});
}

// A reason becomes the hint and also makes the entry unavailable, so callers disable an entry by
// saying why, and the two can't disagree.
RowActionView discover_entry(int action, const char* icon, const QString& label,
                             const QString& shortcut = {}, const QString& reason = {},
                             bool danger = false) {
    RowActionView e;
    e.action = action;
    e.icon = icon;
    e.label = label.toStdString();
    e.shortcut = shortcut.toStdString();
    e.hint = reason.toStdString();
    e.available = reason.isEmpty();
    e.danger = danger;
    return e;
}

QString dc_text(const char* source) {
    return tr_text(dc_ctx, source);
}

} // namespace

DiscoverScreenView discover_screen_view(const DiscoverScreenFacts& f) {
    DiscoverScreenView v;
    // The breakpoints go by the whole window, rail included, while the list is measured from
    // f.width alone. They are strict: a width of 1040 with a rail of 60 makes 1100, not yet wide.
    const double window_width = f.width + f.rail_width;
    v.wide = window_width > 1100;
    v.wider = window_width > 1300;
    v.widest = window_width > 1500;
    v.toolbar_labels = f.admin_mode ? v.widest : v.wide;
    v.listed = f.fetch_status == DiscoverFetchStatus::Listed;
    // Set only once a list is there, so that a missing list isn't taken for an empty one.
    v.no_rows = v.listed && f.row_count <= 0;
    const bool rows_shown = v.listed && !v.no_rows;
    v.list_view = rows_shown && !f.cards;
    v.card_view = rows_shown && f.cards;
    // Exactly one of list_view, card_view and state_panel is true.
    v.state_panel = !rows_shown;
    v.side_panel = v.wide && f.has_selection && rows_shown;
    // Only the narrow window's drawer reads details_open; it outlives the
    // selection, and the drawer returns with the next one.
    v.drawer = !v.wide && f.details_open && f.has_selection && rows_shown;
    v.notice = f.unreachable && v.listed;
    v.compact = f.height + 40 <= 760;
    v.side_width = v.widest ? 360 : 340;
    // The side width is taken off only while the panel shows. With f.width 1540 and a rail of 60
    // the window is 1600, so a side panel of 360 leaves the list 1180.
    v.list_width = std::max(0.0, f.width - (v.side_panel ? v.side_width : 0));
    // These build on one another, so their order matters. At height 800, with a list and the
    // notice, the list starts at 84 + 52 = 136 and gets 800 - 136 - 24 = 640.
    v.top_height = 44 + (v.listed ? 40 : 0);
    v.banner_height = v.notice ? 52 : 0;
    v.list_y = v.top_height + v.banner_height;
    v.list_height = std::max(0.0, f.height - v.list_y - 24);
    // The columns come first because card_width takes their number; both calls must get the same
    // list width and the same 12.
    v.card_columns = card_columns(v.list_width, 12);
    v.card_width = card_width(v.list_width, 12, v.card_columns);
    v.count_text = count_text_of(f, v.listed);
    return v;
}

// Unhandled means the screen has no use for the key in this state. Control is the only modifier
// looked at, so Ctrl+Shift+F focuses the search too.
DiscoverKey discover_key_action(int key, int modifiers, const DiscoverKeyState& s) {
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    switch (key) {
    case Qt::Key_Escape:
        // Escape undoes one layer per press: the menu, then the details, then the selection. Once
        // none is left it cancels a fetch, and only in the NotFetched state.
        if (s.open_menu != DiscoverMenu::None)
            return DiscoverKey::CloseMenu;
        if (s.details_open)
            return DiscoverKey::CloseDetails;
        if (s.has_selection)
            return DiscoverKey::ClearSelection;
        if (s.fetch_status != DiscoverFetchStatus::NotFetched)
            return DiscoverKey::Unhandled;
        return DiscoverKey::CancelFetch;
    case Qt::Key_F5:
        return DiscoverKey::Refresh;
    case Qt::Key_F:
        return control ? DiscoverKey::FocusSearch : DiscoverKey::Unhandled;
    case Qt::Key_C:
        return control && s.has_selection ? DiscoverKey::CopyAddress : DiscoverKey::Unhandled;
    case Qt::Key_Up:
        return DiscoverKey::SelectionUp;
    case Qt::Key_Down:
        return DiscoverKey::SelectionDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return s.has_selection ? DiscoverKey::Activate : DiscoverKey::Unhandled;
    default:
        return DiscoverKey::Unhandled;
    }
}

// Text filters are on when not empty, the ping limit when above 0. A language, a limit of 100 and
// hide_full make 3.
int discover_active_filter_count(const DiscoverFilterFacts& f) {
    int n = 0;
    for (const QString* text : {&f.language, &f.list, &f.group, &f.map})
        n += text->isEmpty() ? 0 : 1;
    n += f.max_ping > 0 ? 1 : 0;
    for (bool on : {f.hide_full, f.hide_passworded, f.hide_down, f.ai_only, f.mine_only})
        n += on ? 1 : 0;
    return n;
}

QString discover_filter_summary(const DiscoverFilterFacts& f) {
    const int count = discover_active_filter_count(f);
    // Past this test at most one filter is on, so the order of the tests below can't change the
    // answer. A filter added to the count needs its own test here too, or it would be summed up as
    // nothing.
    if (count >= 2)
        return tr_text(dc_ctx, QT_TRANSLATE_NOOP("Dc", "{} filters"), {num(count)});
    if (!f.language.isEmpty())
        return tr_text(dc_ctx, QT_TRANSLATE_NOOP("Dc", "Language: {}"), {f.language});
    if (!f.list.isEmpty())
        return tr_text(dc_ctx, QT_TRANSLATE_NOOP("Dc", "List: {}"), {f.list});
    if (!f.group.isEmpty())
        return tr_text(dc_ctx, QT_TRANSLATE_NOOP("Dc", "Group: {}"), {f.group});
    if (!f.map.isEmpty())
        return tr_text(dc_ctx, QT_TRANSLATE_NOOP("Dc", "Map: {}"), {f.map});
    if (f.max_ping > 0)
        return tr_text(dc_ctx, QT_TRANSLATE_NOOP("Dc", "Ping under {} ms"), {num(f.max_ping)});
    if (f.hide_full)
        return dc_text(QT_TRANSLATE_NOOP("Dc", "Hide full"));
    if (f.hide_passworded)
        return dc_text(QT_TRANSLATE_NOOP("Dc", "Hide password-protected"));
    if (f.hide_down)
        return dc_text(QT_TRANSLATE_NOOP("Dc", "Hide servers not answering"));
    if (f.ai_only)
        return dc_text(QT_TRANSLATE_NOOP("Dc", "AI encounters"));
    if (f.mine_only)
        return dc_text(QT_TRANSLATE_NOOP("Dc", "My listings"));
    return {};
}

// Entries that can't be used stay in the list with a reason, so the eight of them keep their
// places, which matters to discover_rule_before_entry as it goes by index. The first keeps the
// action Launch for an unsaved server too: the action alone doesn't tell launching from adding.
std::vector<RowActionView> discover_row_entries(bool saved, bool has_website, bool has_discord) {
    using A = DiscoverListingAction;
    auto n = [](A a) { return static_cast<int>(a); };
    return {
        discover_entry(n(A::Launch), saved ? "play" : "plus",
                       saved ? dc_text(QT_TRANSLATE_NOOP("Dc", "Launch"))
                             : dc_text(QT_TRANSLATE_NOOP("Dc", "Add to my servers")),
                       dc_text(QT_TRANSLATE_NOOP("Dc", "Enter"))),
        discover_entry(n(A::OpenInServers), "servers",
                       dc_text(QT_TRANSLATE_NOOP("Dc", "Open in Servers")), {},
                       saved ? QString() : dc_text(QT_TRANSLATE_NOOP("Dc", "not in your servers"))),
        discover_entry(n(A::CopyAddress), "copy", dc_text(QT_TRANSLATE_NOOP("Dc", "Copy address")),
                       dc_text(QT_TRANSLATE_NOOP("Dc", "Ctrl+C"))),
        discover_entry(n(A::ViewMods), "mods", dc_text(QT_TRANSLATE_NOOP("Dc", "View mods"))),
        discover_entry(n(A::Website), "web", dc_text(QT_TRANSLATE_NOOP("Dc", "Website")), {},
                       has_website ? QString()
                                   : dc_text(QT_TRANSLATE_NOOP("Dc", "no website set"))),
        discover_entry(n(A::Discord), "chat", dc_text(QT_TRANSLATE_NOOP("Dc", "Discord")), {},
                       has_discord ? QString()
                                   : dc_text(QT_TRANSLATE_NOOP("Dc", "no Discord set"))),
        discover_entry(n(A::AddToList), "listi", dc_text(QT_TRANSLATE_NOOP("Dc", "Add to a list"))),
        discover_entry(n(A::Report), "flag", dc_text(QT_TRANSLATE_NOOP("Dc", "Report listing"))),
    };
}

RowActionView discover_edit_entry() {
    return discover_entry(static_cast<int>(DiscoverListingAction::Edit), "edit",
                          dc_text(QT_TRANSLATE_NOOP("Dc", "Edit listing")));
}

// ChangeOwner is always given a reason, so it is never available; the host only fills in that
// reason, with "Discover" in place of an empty one. The empty braces skip shortcut and reason to
// reach the danger flag.
std::vector<RowActionView> discover_admin_entries(const QString& host, bool creator_known) {
    using A = DiscoverAdminAction;
    auto n = [](A a) { return static_cast<int>(a); };
    const QString who = host.isEmpty() ? QStringLiteral("Discover") : host;
    return {
        discover_entry(n(A::SetGroup), "group", dc_text(QT_TRANSLATE_NOOP("Dc", "Set group"))),
        discover_entry(
            n(A::ChangeOwner), "identity", dc_text(QT_TRANSLATE_NOOP("Dc", "Change owner")), {},
            tr_text(dc_ctx, QT_TRANSLATE_NOOP("Dc", "{} can't change an owner yet"), {who})),
        discover_entry(n(A::BlacklistAddress), "close",
                       dc_text(QT_TRANSLATE_NOOP("Dc", "Blacklist address")), {}, {}, true),
        discover_entry(n(A::BlacklistCreator), "close",
                       dc_text(QT_TRANSLATE_NOOP("Dc", "Blacklist creator")), {},
                       creator_known
                           ? QString()
                           : dc_text(QT_TRANSLATE_NOOP("Dc", "who listed it isn't known")),
                       true),
        discover_entry(n(A::RemoveListing), "trash",
                       dc_text(QT_TRANSLATE_NOOP("Dc", "Delete listing")), {}, {}, true),
    };
}

DiscoverCells discover_cells(const DiscoverRow& row, bool show_map_mods, bool card) {
    DiscoverCells c;
    const bool down = row.answer == static_cast<int>(DiscoverAnswer::NotResponding);
    const char* ctx = card ? card_ctx : row_ctx;
    c.state_word = dw_listing_state(row.answer);
    if (row.status > 0)
        c.last_answer = dw_last_answer(row.status, row.status_secs);
    // Figures and separators aren't words: they stay as they are.
    c.players = !down && row.players >= 0
                    ? num(row.players) + QStringLiteral(" / ") + num(row.max_players)
                    : QStringLiteral("\u2013");
    if (!down && row.queue > 0)
        c.queue = words_queue_extra(row.queue);
    // A queue rules out full, so a server at 60 of 60 with 3 waiting shows the queue words
    // instead. The test of max_players keeps 0 of 0 from counting as full.
    c.full = !down && row.queue == 0 && row.players >= 0 && row.max_players > 0 &&
             row.players >= row.max_players;
    c.ping_known = row.ping >= 0;
    if (c.ping_known)
        c.ping = num(row.ping) + u' ' +
                 (card ? tr_text(card_ctx, QT_TRANSLATE_NOOP("DCard", "ms"))
                       : tr_text(row_ctx, QT_TRANSLATE_NOOP("Row", "ms")));
    else if (row.answer == static_cast<int>(DiscoverAnswer::Checking))
        c.ping = card ? tr_text(card_ctx, QT_TRANSLATE_NOOP("DCard", "checking"))
                      : tr_text(row_ctx, QT_TRANSLATE_NOOP("Row", "checking"));
    else
        c.ping = card ? tr_text(card_ctx, QT_TRANSLATE_NOOP("DCard", "no ping"))
                      : tr_text(row_ctx, QT_TRANSLATE_NOOP("Row", "no ping"));
    c.mods = num(row.mod_count);
    // Each part brings its dot in front, so parts can be left out without a stray one between the
    // rest.
    const QString dot = QStringLiteral(" \u00B7 ");
    if (card) {
        c.detail = dot + row.map;
        if (!row.detail.isEmpty())
            c.detail += dot + row.detail;
        c.wiped = tr_text(ctx, QT_TRANSLATE_NOOP("DCard", "Wiped {}"),
                          {dw_relative_date(row.wiped_days)});
        c.reboot = tr_text(ctx, QT_TRANSLATE_NOOP("DCard", "Next reboot {}"),
                           {dw_countdown(row.reboot_in)});
    } else {
        // A row names map and mods here only when show_map_mods is off: "PvE", "island" and 12
        // mods then give " · PvE · island · 12 mods". Without a detail the map comes first.
        if (!row.detail.isEmpty())
            c.detail = dot + row.detail;
        if (!show_map_mods)
            c.detail +=
                dot + row.map + dot +
                tr_count(row_ctx, "%n mod", QT_TRANSLATE_N_NOOP("Row", "%n mods"), row.mod_count);
        c.wiped = dw_relative_date(row.wiped_days);
        c.reboot = dw_countdown(row.reboot_in);
    }
    return c;
}

// With country and saved marks, 300 leaves 300 - 30 - 52 = 218. The floor of 40 holds even when
// avail is smaller, so the result can exceed it.
double discover_name_room(double avail, bool country, bool lock, bool saved) {
    const double room = avail - (country ? 30 : 0) - (lock ? 19 : 0) - (saved ? 52 : 0);
    return std::max(40.0, room);
}

QString discover_notice_text(int list_age_s, bool fetching, const QString& host) {
    // Try again or F5 took: the saved copy's words would say nothing happened.
    if (fetching)
        return tr_text(screen_ctx,
                       QT_TRANSLATE_NOOP("DiscoverScreen", "Fetching the list from {}\u2026"),
                       {host});
    if (list_age_s < 0)
        return tr_text(screen_ctx, QT_TRANSLATE_NOOP("DiscoverScreen",
                                                     "Discover can't be reached. This is the list "
                                                     "saved earlier; players and ping are still "
                                                     "live."));
    return tr_text(screen_ctx,
                   QT_TRANSLATE_NOOP("DiscoverScreen", "Discover can't be reached. This is the "
                                                       "list from {}; players and ping are still "
                                                       "live."),
                   {words_ago(list_age_s)});
}

// Turns each run of breaks into one space: "a\r\n\tb" becomes "a b". Ordinary spaces aren't part
// of a run, so those around a break stay.
QString discover_one_line(const QString& text) {
    auto breaks = [](QChar c) {
        // Carriage return, line feed and tab are control characters; the two Unicode separators
        // have categories of their own and need naming.
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    };
    if (std::none_of(text.begin(), text.end(), breaks))
        return text;
    QString out;
    out.reserve(text.size());
    bool in_run = false;
    for (const QChar c : text) {
        if (breaks(c)) {
            if (!in_run)
                out += u' ';
            in_run = true;
        } else {
            out += c;
            in_run = false;
        }
    }
    return out;
}

// Several neighbouring parameters share a type, so two swapped in a call still compile. Of the
// view only count_text holds words, which is what the language call is for.
DiscoverScreenView DiscoverScreenRules::view(double width, double height, double rail_width,
                                             DiscoverFetchStatus fetch_status, int row_count,
                                             bool has_selection, bool details_open,
                                             bool unreachable, bool cards, bool narrowed,
                                             int listing_count, bool admin_mode) const {
    depend_on_language();
    DiscoverScreenFacts f;
    f.width = width;
    f.height = height;
    f.rail_width = rail_width;
    f.fetch_status = fetch_status;
    f.row_count = row_count;
    f.has_selection = has_selection;
    f.details_open = details_open;
    f.unreachable = unreachable;
    f.cards = cards;
    f.narrowed = narrowed;
    f.listing_count = listing_count;
    f.admin_mode = admin_mode;
    return discover_screen_view(f);
}

QString DiscoverScreenRules::filter_summary(const QString& language, const QString& list,
                                            const QString& group, const QString& map, int max_ping,
                                            bool hide_full, bool hide_passworded, bool hide_down,
                                            bool ai_only, bool mine_only) const {
    depend_on_language();
    // Filled by position: this order must be the member order of DiscoverFilterFacts, since two
    // swapped strings or bools would still compile and name the wrong filter.
    return discover_filter_summary({language, list, group, map, max_ping, hide_full,
                                    hide_passworded, hide_down, ai_only, mine_only});
}

DiscoverCells DiscoverScreenRules::cells(const DiscoverRow& row, bool show_map_mods,
                                         bool card) const {
    depend_on_language();
    return discover_cells(row, show_map_mods, card);
}

} // namespace tarnik::ui
