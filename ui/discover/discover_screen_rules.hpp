#pragma once
// The Discover screen's decisions, in one place: the width breakpoints, the
// list area's pieces and geometry, the listing count, what a key does, the
// filter summary, the row, edit and administrator entries, the words of a
// listing's row and card cells and the room its name gets. DiscoverScreen.qml
// binds to one `discoverScreenView`, each row and card to one
// `discoverCells`, and only draws them; tests call the functions without a
// window.

#include "ui/bridge/discover_values.hpp"
#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/bridge/view_records.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarnik::ui {

// What the screen knows of DiscoverBridge and of its own size.
struct DiscoverScreenFacts {
    double width = 0;
    double height = 0;
    // The navigation rail: 176 px with page names, 40 px with icons only.
    double rail_width = 176;
    DiscoverFetchStatus fetch_status = DiscoverFetchStatus::NotFetched;
    int row_count = 0;
    bool has_selection = false;
    bool details_open = false;
    bool unreachable = false;
    bool cards = false;
    // The search, a chip or a filter narrows the list.
    bool narrowed = false;
    int listing_count = 0;
    // The administrator's two buttons stand in the first toolbar row.
    bool admin_mode = false;
};

class DiscoverScreenView {
    Q_GADGET
    QML_VALUE_TYPE(discoverScreenView)
    // The window (screen and rail) is wider than 1100, 1300, 1500 px.
    Q_PROPERTY(bool wide MEMBER wide)
    Q_PROPERTY(bool wider MEMBER wider)
    Q_PROPERTY(bool widest MEMBER widest)
    // The first toolbar row's buttons show their labels (else only their
    // icons): the administrator's buttons need the widest window.
    Q_PROPERTY(bool toolbar_labels MEMBER toolbar_labels)
    // A list is there (the toolbar's second row, the list, the cards and
    // the details exist only then).
    Q_PROPERTY(bool listed MEMBER listed)
    // A list is there but nothing of it is shown.
    Q_PROPERTY(bool no_rows MEMBER no_rows)
    // Exactly one of the three fills the list area.
    Q_PROPERTY(bool list_view MEMBER list_view)
    Q_PROPERTY(bool card_view MEMBER card_view)
    Q_PROPERTY(bool state_panel MEMBER state_panel)
    // The details beside the list (wide) or over it (narrow).
    Q_PROPERTY(bool side_panel MEMBER side_panel)
    Q_PROPERTY(bool drawer MEMBER drawer)
    // The saved copy shows: the notice over the list.
    Q_PROPERTY(bool notice MEMBER notice)
    // The details' short layout: the screen is at most 720 px high.
    Q_PROPERTY(bool compact MEMBER compact)
    Q_PROPERTY(double side_width MEMBER side_width)
    Q_PROPERTY(double list_width MEMBER list_width)
    Q_PROPERTY(double top_height MEMBER top_height)
    Q_PROPERTY(double banner_height MEMBER banner_height)
    // The list area: below the toolbar and the notice, above the footer.
    Q_PROPERTY(double list_y MEMBER list_y)
    Q_PROPERTY(double list_height MEMBER list_height)
    Q_PROPERTY(int card_columns MEMBER card_columns)
    Q_PROPERTY(double card_width MEMBER card_width)
    Q_PROPERTY(QString count_text MEMBER count_text)

public:
    bool wide = false;
    bool wider = false;
    bool widest = false;
    bool toolbar_labels = false;
    bool listed = false;
    bool no_rows = false;
    bool list_view = false;
    bool card_view = false;
    bool state_panel = true;
    bool side_panel = false;
    bool drawer = false;
    bool notice = false;
    bool compact = false;
    double side_width = 340;
    double list_width = 0;
    double top_height = 44;
    double banner_height = 0;
    double list_y = 44;
    double list_height = 0;
    int card_columns = 1;
    double card_width = 0;
    QString count_text;
};

DiscoverScreenView discover_screen_view(const DiscoverScreenFacts& facts);

// What the screen knows when a key arrives.
struct DiscoverKeyState {
    DiscoverMenu open_menu = DiscoverMenu::None;
    bool details_open = false;
    bool has_selection = false;
    DiscoverFetchStatus fetch_status = DiscoverFetchStatus::NotFetched;
};

// The screen's keys: Escape closes the menu, the details, the selection,
// then (only while the first fetch runs) stops it; F5 fetches again;
// Control with F goes to the search, with C copies the selected listing's
// address; the arrows move the selection; Return acts on the selected
// listing. Letters are matched by key, with Control held: with Control Qt
// gives a control character as the key's text.
DiscoverKey discover_key_action(int key, int modifiers, const DiscoverKeyState& state);

// The filters in force, as DiscoverBridge holds them.
struct DiscoverFilterFacts {
    QString language;
    QString list;
    QString group;
    QString map;
    int max_ping = 0;
    bool hide_full = false;
    bool hide_passworded = false;
    bool hide_down = false;
    bool ai_only = false;
    bool mine_only = false;
};

int discover_active_filter_count(const DiscoverFilterFacts& facts);
// One line for the clear-filters button: the count from two filters up,
// else the one filter's words; empty with none.
QString discover_filter_summary(const DiscoverFilterFacts& facts);

// The row menu's eight entries for the selected listing, in the order of
// DiscoverListingAction; `hint` says why an entry can't be chosen.
std::vector<RowActionView> discover_row_entries(bool saved, bool has_website, bool has_discord);
// The ninth, shown only for a listing the user may edit.
RowActionView discover_edit_entry();
// The administrator's five, in the order of DiscoverAdminAction. `host` is
// the directory's host, which can't change an owner yet.
std::vector<RowActionView> discover_admin_entries(const QString& host, bool creator_known);

// The words of one listing's cells, as its row (or, with `card`, its card)
// shows them.
class DiscoverCells {
    Q_GADGET
    QML_VALUE_TYPE(discoverCells)
    Q_PROPERTY(QString state_word MEMBER state_word)
    // The note under the state word; empty without one.
    Q_PROPERTY(QString last_answer MEMBER last_answer)
    // "12 / 60", or "–" while no count is known or it doesn't answer.
    Q_PROPERTY(QString players MEMBER players)
    Q_PROPERTY(QString queue MEMBER queue)
    Q_PROPERTY(bool full MEMBER full)
    Q_PROPERTY(QString ping MEMBER ping)
    // A measured ping, set in the figures' font.
    Q_PROPERTY(bool ping_known MEMBER ping_known)
    Q_PROPERTY(QString mods MEMBER mods)
    // The row's detail line after the type tag, or the card's meta line.
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString wiped MEMBER wiped)
    Q_PROPERTY(QString reboot MEMBER reboot)

public:
    QString state_word;
    QString last_answer;
    QString players;
    QString queue;
    bool full = false;
    QString ping;
    bool ping_known = false;
    QString mods;
    QString detail;
    QString wiped;
    QString reboot;
};

DiscoverCells discover_cells(const DiscoverRow& row, bool show_map_mods, bool card);

// The width the name line gives the name: what is left of `avail` after
// the country mark (30), the lock (19) and the "Saved" badge (52), never
// less than 40.
double discover_name_room(double avail, bool country, bool lock, bool saved);

// The unreachable notice's words: the saved list's age, left out while it
// isn't known (below 0); while a fetch runs, that it runs.
QString discover_notice_text(int list_age_s, bool fetching, const QString& host);

// A listing's text on one line: every line break, tab or other control
// character, and each run of them, becomes one space.
QString discover_one_line(const QString& text);

class DiscoverScreenRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DiscoverScreenRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static DiscoverScreenRules* create(QQmlEngine* engine, QJSEngine*) {
        return new DiscoverScreenRules(engine);
    }

    Q_INVOKABLE tarnik::ui::DiscoverScreenView
    view(double width, double height, double rail_width,
         tarnik::ui::discover_fetch_status_enum::DiscoverFetchStatus fetch_status, int row_count,
         bool has_selection, bool details_open, bool unreachable, bool cards, bool narrowed,
         int listing_count, bool admin_mode) const;

    Q_INVOKABLE tarnik::ui::discover_key_enum::DiscoverKey
    key_action(int key, int modifiers, tarnik::ui::discover_menu_enum::DiscoverMenu open_menu,
               bool details_open, bool has_selection,
               tarnik::ui::discover_fetch_status_enum::DiscoverFetchStatus fetch_status) const {
        return discover_key_action(key, modifiers,
                                   {open_menu, details_open, has_selection, fetch_status});
    }

    Q_INVOKABLE QString filter_summary(const QString& language, const QString& list,
                                       const QString& group, const QString& map, int max_ping,
                                       bool hide_full, bool hide_passworded, bool hide_down,
                                       bool ai_only, bool mine_only) const;

    Q_INVOKABLE tarnik::ui::DiscoverCells cells(const tarnik::ui::DiscoverRow& row,
                                                bool show_map_mods, bool card) const;

    Q_INVOKABLE QString notice_text(int list_age_s, bool fetching, const QString& host) const {
        depend_on_language();
        return discover_notice_text(list_age_s, fetching, host);
    }

    Q_INVOKABLE QString one_line(const QString& text) const { return discover_one_line(text); }

    Q_INVOKABLE double name_room(double avail, bool country, bool lock, bool saved) const {
        return discover_name_room(avail, country, lock, saved);
    }
};

} // namespace tarnik::ui
