#pragma once
// What the Discover popups and the lists and sign-in panels decide: where a
// popup stands, the words of its lines (counts, pings, headings, a list's
// detail line) and the sign-in panel's state. Each name or count is filled
// in once, after translation, so that a name holding "{}" stays as it is.

#include "ui/bridge/discover_values.hpp"
#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// A popup's left edge: at the anchor (the screen's fallback while the
// anchor's x is negative), 4 px inside the window's right edge, never left
// of 4.
double discover_menu_x(double anchor_x, double fallback_x, double window_width, double menu_width);
// A popup's top: the anchor's y, or the fallback's while the anchor's x is
// negative.
double discover_menu_y(double anchor_x, double anchor_y, double fallback_y);

// The ping limit's words: "Any" for no limit, else "{} ms".
QString discover_ping_text(int ms);
// A choice filter's value, "Any" while it is off.
QString discover_choice_text(const QString& selected);
// The marked row of a choice section's list ("Any", then the options): 0
// while the filter is off, the option's row, or -1 for a value the options
// don't hold.
int discover_choice_index(const QStringList& options, const QString& selected);
// The ping limits offered, no limit first, and the marked one's row (-1
// for a limit not offered).
inline constexpr int discover_ping_choices[] = {0, 50, 100, 150, 250};
int discover_ping_index(int ms);
// The filters' footer, "{} of {}".
QString discover_shown_count(int shown, int total);
// The title of the choice section at `section` (DiscoverTextFilter).
QString discover_filter_title(DiscoverTextFilter section);
// The row menu's entries fall into groups: a rule stands before these.
bool discover_rule_before_entry(int index);
// "Your listings", with "signed in as {}" while signed in.
QString discover_yours_heading(bool signed_in, const QString& name);
// "Add {} to".
QString discover_add_list_heading(const QString& server);
// "{n} server" / "{n} servers", of the add-to-list popup and of the lists
// panel.
QString discover_add_list_count(int count);
QString discover_lists_count(int count);
// A followed list's second line: the alias, the count, the owner.
QString discover_followed_detail(const DiscoverItem& list);
// An own list's second line: its ID and the count.
QString discover_own_detail(const DiscoverItem& list);

// The sign-in panel's state, from the open panel and whether a sign-in
// waits.
struct DiscoverSignInWords {
    bool failed = false;
    bool waiting = false;
    // Enter and the primary button start a sign-in.
    bool can_start = true;
    QString body;
    QString note;
    QString button;
};
DiscoverSignInWords discover_sign_in_words(DiscoverPanel panel, bool busy);
// Why the sign-in is asked for, in the words of the action that asked.
QString discover_sign_in_why(DiscoverSignInFor what);
// A sign-in that didn't go through: the failure's title and what failed
// (the directory's host named where it was the directory).
struct DiscoverSignInFailure {
    QString title;
    QString text;
    // It never started: the advice about Steam's page doesn't apply.
    bool not_started = false;
};
DiscoverSignInFailure discover_sign_in_failure(DiscoverSignIn state, const QString& host);

class DiscoverMenuRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DiscoverMenuRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static DiscoverMenuRules* create(QQmlEngine* engine, QJSEngine*) {
        return new DiscoverMenuRules(engine);
    }

    Q_INVOKABLE double menu_x(double anchor_x, double fallback_x, double window_width,
                              double menu_width) const;
    Q_INVOKABLE double menu_y(double anchor_x, double anchor_y, double fallback_y) const;
    Q_INVOKABLE QString ping_text(int ms) const;
    Q_INVOKABLE QString choice_text(const QString& selected) const;
    Q_INVOKABLE int choice_index(const QStringList& options, const QString& selected) const;
    Q_INVOKABLE int ping_index(int ms) const;
    // The ping list's rows' words, and the limit of a row.
    Q_INVOKABLE QStringList ping_labels() const;
    Q_INVOKABLE int ping_choice(int row) const;
    Q_INVOKABLE QString shown_count(int shown, int total) const;
    Q_INVOKABLE QString
    filter_title(tarnik::ui::discover_text_filter_enum::DiscoverTextFilter section) const;
    Q_INVOKABLE bool rule_before_entry(int index) const;
    Q_INVOKABLE QString yours_heading(bool signed_in, const QString& name) const;
    Q_INVOKABLE QString add_list_heading(const QString& server) const;
    Q_INVOKABLE QString add_list_count(int count) const;
    Q_INVOKABLE QString followed_detail(const tarnik::ui::DiscoverItem& list) const;
    Q_INVOKABLE QString own_detail(const tarnik::ui::DiscoverItem& list) const;
    Q_INVOKABLE bool sign_in_failed(tarnik::ui::discover_panel_enum::DiscoverPanel panel) const;
    Q_INVOKABLE bool sign_in_can_start(tarnik::ui::discover_panel_enum::DiscoverPanel panel,
                                       bool busy) const;
    Q_INVOKABLE QString sign_in_body(tarnik::ui::discover_panel_enum::DiscoverPanel panel,
                                     bool busy) const;
    Q_INVOKABLE QString sign_in_note(tarnik::ui::discover_panel_enum::DiscoverPanel panel,
                                     bool busy) const;
    Q_INVOKABLE QString sign_in_button(tarnik::ui::discover_panel_enum::DiscoverPanel panel,
                                       bool busy) const;
    Q_INVOKABLE QString
    sign_in_why(tarnik::ui::discover_sign_in_for_enum::DiscoverSignInFor what) const;
    Q_INVOKABLE QString
    sign_in_failure_title(tarnik::ui::discover_sign_in_enum::DiscoverSignIn state) const;
    Q_INVOKABLE QString sign_in_failure_text(
        tarnik::ui::discover_sign_in_enum::DiscoverSignIn state, const QString& host) const;
    Q_INVOKABLE bool
    sign_in_not_started(tarnik::ui::discover_sign_in_enum::DiscoverSignIn state) const;
};

} // namespace tarnik::ui
