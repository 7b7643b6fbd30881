/*
 * Works out where Discover's menus open, which of their rows is marked, and the words of their
 * headings, counts and sign-in panels. The free functions do most of the work and keep no state;
 * the DiscoverMenuRules methods mainly hand their arguments on, and those that return words call
 * depend_on_language() first. The sign-in texts are built as a whole struct of which each method
 * gives one field, so the caller must pass the same panel and busy state to each for the parts to
 * agree. The ping methods share one table of choices, whose order is also the order of the rows.
 */
#include "ui/discover/discover_menu_rules.hpp"

#include "ui/words/translate.hpp"

#include <algorithm>
#include <iterator>

namespace tarnik::ui {

namespace {

// The middle dot is written as its two UTF-8 bytes, so it has to pass through QString::fromUtf8
// before it is joined to a text. The space after it also ends the hex escape.
constexpr const char* discover_menus_dot = " \xC2\xB7 ";

} // namespace

// A negative anchor_x means there is no anchor, and the fallback is used.
double discover_menu_x(double anchor_x, double fallback_x, double window_width, double menu_width) {
    const double ax = anchor_x >= 0 ? anchor_x : fallback_x;
    // The right edge is applied first and the left one last, so the left margin of 4 wins when the
    // menu is wider than the window. With x 700, a window of 800 and a menu of 200 the result is
    // 596; with a window of 150 the limit would be -54, and 4 is given. std::clamp would be
    // undefined in that second case, as its bounds would cross.
    return std::max(4.0, std::min(ax, window_width - menu_width - 4));
}

double discover_menu_y(double anchor_x, double anchor_y, double fallback_y) {
    // Tests anchor_x and not anchor_y, so that both coordinates come from the same source. The
    // height is not held inside the window here.
    return anchor_x >= 0 ? anchor_y : fallback_y;
}

QString discover_ping_text(int ms) {
    // Zero or less means no ping limit.
    if (ms <= 0)
        return tr_text("DFilters", QT_TRANSLATE_NOOP("DFilters", "Any"));
    return tr_text("DFilters", QT_TRANSLATE_NOOP("DFilters", "{} ms"), {num(ms)});
}

// An empty selection is how "no filter" is stored, and discover_choice_index puts the same meaning
// at row 0.
QString discover_choice_text(const QString& selected) {
    return selected.isEmpty() ? tr_text("DFilters", QT_TRANSLATE_NOOP("DFilters", "Any"))
                              : selected;
}

int discover_choice_index(const QStringList& options, const QString& selected) {
    if (selected.isEmpty())
        return 0;
    const auto at = options.indexOf(selected);
    // Row 0 is "Any", so each option sits one row below its place in the list. With options "DE"
    // and "EN", "EN" is found at 1 and gives row 2. A selection no longer among the options gives
    // -1, which marks no row, and not 0, which would wrongly mark "Any".
    return at < 0 ? -1 : static_cast<int>(at) + 1;
}

// The row is the table index itself, with no extra row in front as discover_choice_index has. Only
// an exact match counts; a limit that isn't one of the choices gives -1.
int discover_ping_index(int ms) {
    for (int i = 0; i < static_cast<int>(std::size(discover_ping_choices)); ++i)
        if (discover_ping_choices[i] == ms)
            return i;
    return -1;
}

QString discover_shown_count(int shown, int total) {
    // Each count is raised to 0 on its own, so -1 of 20 reads "0 of 20".
    return tr_text("DFilters", QT_TRANSLATE_NOOP("DFilters", "{} of {}"),
                   {num(std::max(shown, 0)), num(std::max(total, 0))});
}

QString discover_filter_title(DiscoverTextFilter section) {
    switch (section) {
    case DiscoverTextFilter::Language:
        return tr_text("DFilters", QT_TRANSLATE_NOOP("DFilters", "Language"));
    case DiscoverTextFilter::List:
        return tr_text("DFilters", QT_TRANSLATE_NOOP("DFilters", "List"));
    case DiscoverTextFilter::Group:
        return tr_text("DFilters", QT_TRANSLATE_NOOP("DFilters", "Group"));
    case DiscoverTextFilter::Map:
        // Map leaves the switch for the return below it, which also gives the function a result
        // for a value outside the enum.
        break;
    }
    return tr_text("DFilters", QT_TRANSLATE_NOOP("DFilters", "Map"));
}

bool discover_rule_before_entry(int index) {
    // The numbers are places in the menu and split it into entries 0 and 1, 2 and 3, 4 and 5, then
    // 6 alone, then 7 onwards. Adding, removing or moving an entry means changing them too.
    return index == 2 || index == 4 || index == 6 || index == 7;
}

// The name is used only when signed in; otherwise it is ignored and may be empty.
QString discover_yours_heading(bool signed_in, const QString& name) {
    if (signed_in)
        return tr_text("DYours", QT_TRANSLATE_NOOP("DYours", "Your listings · signed in as {}"),
                       {name});
    return tr_text("DYours", QT_TRANSLATE_NOOP("DYours", "Your listings"));
}

QString discover_add_list_heading(const QString& server) {
    return tr_text("DAddList", QT_TRANSLATE_NOOP("DAddList", "Add {} to"), {server});
}

QString discover_add_list_count(int count) {
    // Both forms are handed over with the count, and only the plural is marked for the translation
    // tools. The %n must stay in both, as it is the place of the number.
    return tr_count("DAddList", "%n server", QT_TRANSLATE_N_NOOP("DAddList", "%n servers"), count);
}

// The words match discover_add_list_count, but the context differs, so each place has its own
// translation and a change to one must be repeated in the other.
QString discover_lists_count(int count) {
    return tr_count("DListsPanel", "%n server", QT_TRANSLATE_N_NOOP("DListsPanel", "%n servers"),
                    count);
}

// The server count is always present, and the optional parts bring their dot on the side facing
// it: after the alias, before the "by". Info "pvp", a count of 3 and kind "Ann" give "alias pvp ·
// 3 servers · by Ann"; with both empty only "3 servers" is left.
QString discover_followed_detail(const DiscoverItem& list) {
    QString out;
    if (!list.info.isEmpty())
        out += tr_text("DListsPanel", QT_TRANSLATE_NOOP("DListsPanel", "alias {}"), {list.info}) +
               QString::fromUtf8(discover_menus_dot);
    out += discover_lists_count(list.count);
    if (!list.kind.isEmpty())
        out += QString::fromUtf8(discover_menus_dot) +
               tr_text("DListsPanel", QT_TRANSLATE_NOOP("DListsPanel", "by {}"), {list.kind});
    return out;
}

QString discover_own_detail(const DiscoverItem& list) {
    return tr_text("DListsPanel", QT_TRANSLATE_NOOP("DListsPanel", "ID {}"), {list.id}) +
           QString::fromUtf8(discover_menus_dot) + discover_lists_count(list.count);
}

// Three states come out of two inputs: failed, waiting and ready. Failure goes first, so a failed
// panel that is busy shows the failure's words and isn't called waiting. Starting depends on busy
// alone, so its "Try again" can't be pressed until the work ends.
DiscoverSignInWords discover_sign_in_words(DiscoverPanel panel, bool busy) {
    DiscoverSignInWords w;
    w.failed = panel == DiscoverPanel::SignInLast;
    w.waiting = !w.failed && busy;
    w.can_start = !busy;
    if (w.failed) {
        w.body = tr_text("DSignInPanel",
                         QT_TRANSLATE_NOOP("DSignInPanel",
                                           "Try again, and finish signing in on Steam's page in "
                                           "your browser. If the page doesn't open, check that a "
                                           "default browser is set."));
        w.button = tr_text("DSignInPanel", QT_TRANSLATE_NOOP("DSignInPanel", "Try again"));
        // Leaves before the note is set, so a failed sign-in has an empty note.
        return w;
    }
    w.body = w.waiting
                 ? tr_text("DSignInPanel",
                           QT_TRANSLATE_NOOP("DSignInPanel",
                                             "Steam's sign-in page is open in your browser. Sign "
                                             "in there, then come back: this window carries on "
                                             "by itself."))
                 : tr_text("DSignInPanel",
                           QT_TRANSLATE_NOOP("DSignInPanel",
                                             "Steam's sign-in page opens in your browser. Sign in "
                                             "there, then come back: this window carries on by "
                                             "itself. Tarnik never sees your password."));
    w.note = tr_text("DSignInPanel",
                     QT_TRANSLATE_NOOP("DSignInPanel",
                                       "Once you've signed in, you stay signed in on this "
                                       "computer."));
    w.button = tr_text("DSignInPanel", QT_TRANSLATE_NOOP("DSignInPanel", "Open Steam sign-in"));
    return w;
}

// Positions, rows and flags contain no translated words, so the methods that return them do
// without depend_on_language().
double DiscoverMenuRules::menu_x(double anchor_x, double fallback_x, double window_width,
                                 double menu_width) const {
    return discover_menu_x(anchor_x, fallback_x, window_width, menu_width);
}
double DiscoverMenuRules::menu_y(double anchor_x, double anchor_y, double fallback_y) const {
    return discover_menu_y(anchor_x, anchor_y, fallback_y);
}
QString DiscoverMenuRules::ping_text(int ms) const {
    depend_on_language();
    return discover_ping_text(ms);
}
QString DiscoverMenuRules::choice_text(const QString& selected) const {
    depend_on_language();
    return discover_choice_text(selected);
}
int DiscoverMenuRules::choice_index(const QStringList& options, const QString& selected) const {
    return discover_choice_index(options, selected);
}
int DiscoverMenuRules::ping_index(int ms) const {
    return discover_ping_index(ms);
}
// Labels are built in table order, which is what lets the row picked in the menu go straight to
// ping_choice and the row from ping_index mark the right label.
QStringList DiscoverMenuRules::ping_labels() const {
    depend_on_language();
    QStringList out;
    for (int ms : discover_ping_choices)
        out.push_back(discover_ping_text(ms));
    return out;
}
int DiscoverMenuRules::ping_choice(int row) const {
    // A row outside the table, such as the -1 that ping_index gives for no match, is answered with
    // 0, which discover_ping_text words as "Any". The check also keeps the index below inside the
    // array.
    if (row < 0 || row >= static_cast<int>(std::size(discover_ping_choices)))
        return 0;
    return discover_ping_choices[row];
}
QString DiscoverMenuRules::shown_count(int shown, int total) const {
    depend_on_language();
    return discover_shown_count(shown, total);
}
QString DiscoverMenuRules::filter_title(DiscoverTextFilter section) const {
    depend_on_language();
    return discover_filter_title(section);
}
bool DiscoverMenuRules::rule_before_entry(int index) const {
    return discover_rule_before_entry(index);
}
QString DiscoverMenuRules::yours_heading(bool signed_in, const QString& name) const {
    depend_on_language();
    return discover_yours_heading(signed_in, name);
}
QString DiscoverMenuRules::add_list_heading(const QString& server) const {
    depend_on_language();
    return discover_add_list_heading(server);
}
QString DiscoverMenuRules::add_list_count(int count) const {
    depend_on_language();
    return discover_add_list_count(count);
}
QString DiscoverMenuRules::followed_detail(const DiscoverItem& list) const {
    depend_on_language();
    return discover_followed_detail(list);
}
QString DiscoverMenuRules::own_detail(const DiscoverItem& list) const {
    depend_on_language();
    return discover_own_detail(list);
}
// Each text is looked up under the context of the panel it belongs to, so the context differs from
// case to case. Listing leaves the switch and takes the last text, as a value outside the enum
// would.
QString discover_sign_in_why(DiscoverSignInFor what) {
    switch (what) {
    case DiscoverSignInFor::Lists:
        return tr_text("DListsPanel",
                       QT_TRANSLATE_NOOP("DListsPanel", "A list is a set of Discover servers "
                                                        "someone picked. Follow one to see it "
                                                        "as a filter."));
    case DiscoverSignInFor::AddToList:
        return tr_text("DAddList", QT_TRANSLATE_NOOP("DAddList", "Only your own lists show here. "
                                                                 "Lists you follow are changed "
                                                                 "by their owner."));
    case DiscoverSignInFor::Report:
        return tr_text("DReportPanel",
                       QT_TRANSLATE_NOOP("DReportPanel", "Report what the listing says or "
                                                         "shows, not how the server plays."));
    case DiscoverSignInFor::Listing:
        break;
    }
    return tr_text("DSignInPanel",
                   QT_TRANSLATE_NOOP("DSignInPanel", "Adding or editing a listing needs your "
                                                     "Steam account, so only a server's owners "
                                                     "can change it."));
}

DiscoverSignInFailure discover_sign_in_failure(DiscoverSignIn state, const QString& host) {
    DiscoverSignInFailure f;
    // Only these two states mean that Steam's page was never opened. Every other state, even one
    // that is no failure, gets the "didn't finish" words, so the result is meaningful only once a
    // sign-in is known to have failed.
    f.not_started =
        state == DiscoverSignIn::DirectoryDown || state == DiscoverSignIn::DirectoryRefused;
    if (!f.not_started) {
        f.title =
            tr_text("DSignInPanel", QT_TRANSLATE_NOOP("DSignInPanel", "Sign-in didn't finish"));
        f.text = tr_text("DSignInPanel",
                         QT_TRANSLATE_NOOP("DSignInPanel", "Steam's page didn't come back within "
                                                           "5 minutes, or it was closed. Nothing "
                                                           "changed."));
        return f;
    }
    f.title = tr_text("DSignInPanel", QT_TRANSLATE_NOOP("DSignInPanel", "Sign-in didn't start"));
    // Just two states get this far, so what isn't DirectoryDown here is DirectoryRefused. Both
    // texts name the host, which the earlier branch leaves unused.
    f.text = state == DiscoverSignIn::DirectoryDown
                 ? tr_text("DSignInPanel",
                           QT_TRANSLATE_NOOP("DSignInPanel", "{} didn't answer, so Steam's page "
                                                             "wasn't opened. Nothing changed."),
                           {host})
                 : tr_text("DSignInPanel",
                           QT_TRANSLATE_NOOP("DSignInPanel",
                                             "{} refused to start the sign-in, so Steam's page "
                                             "wasn't opened. Nothing changed."),
                           {host});
    return f;
}

QString DiscoverMenuRules::sign_in_why(DiscoverSignInFor what) const {
    depend_on_language();
    return discover_sign_in_why(what);
}
QString DiscoverMenuRules::sign_in_failure_title(DiscoverSignIn state) const {
    depend_on_language();
    // The host goes into the text only, so the title can be worked out without one.
    return discover_sign_in_failure(state, QString()).title;
}
QString DiscoverMenuRules::sign_in_failure_text(DiscoverSignIn state, const QString& host) const {
    depend_on_language();
    return discover_sign_in_failure(state, host).text;
}
bool DiscoverMenuRules::sign_in_not_started(DiscoverSignIn state) const {
    return discover_sign_in_failure(state, QString()).not_started;
}

bool DiscoverMenuRules::sign_in_failed(DiscoverPanel panel) const {
    // Whether the panel is a failed one doesn't depend on busy, so a fixed false does no harm.
    return discover_sign_in_words(panel, false).failed;
}
bool DiscoverMenuRules::sign_in_can_start(DiscoverPanel panel, bool busy) const {
    // The reverse of sign_in_failed: here the panel makes no difference and only busy decides.
    return discover_sign_in_words(panel, busy).can_start;
}
QString DiscoverMenuRules::sign_in_body(DiscoverPanel panel, bool busy) const {
    depend_on_language();
    return discover_sign_in_words(panel, busy).body;
}
QString DiscoverMenuRules::sign_in_note(DiscoverPanel panel, bool busy) const {
    depend_on_language();
    // Empty for a failed sign-in, so what draws the note has to allow for no text.
    return discover_sign_in_words(panel, busy).note;
}
QString DiscoverMenuRules::sign_in_button(DiscoverPanel panel, bool busy) const {
    depend_on_language();
    return discover_sign_in_words(panel, busy).button;
}

} // namespace tarnik::ui
