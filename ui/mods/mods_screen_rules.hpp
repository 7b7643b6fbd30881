#pragma once
// The Mods screen's decisions, in one place: the width breakpoints, which
// body state shows (reading error, loading, empty or the list), what covers
// the list, the widths of the list and the details, the subtitle and the
// empty state's sentence, which parts of the status line exist, and what a
// key does. ModsScreen.qml binds to one `modsScreenView` and one
// `modsStatusLine` made from the globals and only draws them; tests call the
// functions without a window.

#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// What the screen knows of the globals and its own size.
struct ModsScreenFacts {
    double width = 0;
    double height = 0;
    // The navigation rail: 176 px with page names, 40 px with icons only.
    double rail_width = 176;
    // Height of the window's fix bar over the screen's foot; 0 while none shows.
    double fix_bar_height = 0;
    bool loading = true;
    QList<int> state_counts;
    int shown_count = 0;
    bool filtering = false;
    int installed_count = 0;
    QString installed_size;
    CheckPhase steam = CheckPhase::NotStarted;
    // Steam's mod list couldn't be read; never_read: no list was ever read.
    bool read_failed = false;
    bool never_read = false;
    bool details_open = false;
    int selected_count = 0;
    QString search_text;
    int state_filter = 0;
};

class ModsScreenView {
    Q_GADGET
    QML_VALUE_TYPE(modsScreenView)
    // The window (screen and rail) is wider than 1100, 1300, 1500 px.
    Q_PROPERTY(bool wide_1100 MEMBER wide_1100)
    Q_PROPERTY(bool wide_1300 MEMBER wide_1300)
    Q_PROPERTY(bool wide_1500 MEMBER wide_1500)
    // Steam isn't found, or its mod list couldn't ever be read (and Steam is).
    Q_PROPERTY(bool blocked MEMBER blocked)
    Q_PROPERTY(bool steam_missing MEMBER steam_missing)
    Q_PROPERTY(bool unreadable_shown MEMBER unreadable_shown)
    Q_PROPERTY(bool no_mods MEMBER no_mods)
    Q_PROPERTY(bool no_match MEMBER no_match)
    // An empty or reading-error state covers the list: the actions that
    // need mods, the filter row, the band and the status line go.
    Q_PROPERTY(bool actions_hidden MEMBER actions_hidden)
    Q_PROPERTY(bool show_inspector MEMBER show_inspector)
    Q_PROPERTY(bool drawer MEMBER drawer)
    Q_PROPERTY(bool stale_band MEMBER stale_band)
    Q_PROPERTY(bool status_line MEMBER status_line)
    // The details' short layout: the screen is at most 720 px high.
    Q_PROPERTY(bool compact MEMBER compact)
    // A ModsBody, read as its number (Qt 6.4 can't read an enum-typed
    // property of a value type from QML).
    Q_PROPERTY(int body READ body_number)
    Q_PROPERTY(double list_width MEMBER list_width)
    Q_PROPERTY(double inspector_width MEMBER inspector_width)
    // The bars over the body, and the body's place below them (the band
    // takes the top of it).
    Q_PROPERTY(double toolbar_height MEMBER toolbar_height)
    Q_PROPERTY(double band_height MEMBER band_height)
    Q_PROPERTY(double body_height MEMBER body_height)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString empty_explanation MEMBER empty_explanation)

public:
    int body_number() const { return static_cast<int>(body); }

    bool wide_1100 = false;
    bool wide_1300 = false;
    bool wide_1500 = false;
    bool blocked = false;
    bool steam_missing = false;
    bool unreadable_shown = false;
    bool no_mods = false;
    bool no_match = false;
    bool actions_hidden = false;
    bool show_inspector = false;
    bool drawer = false;
    bool stale_band = false;
    bool status_line = false;
    bool compact = false;
    ModsBody body = ModsBody::Loading;
    double list_width = 0;
    double inspector_width = 340;
    double toolbar_height = 44;
    double band_height = 0;
    double body_height = 0;
    QString subtitle;
    QString empty_explanation;
};

ModsScreenView mods_screen_view(const ModsScreenFacts& facts);

// Which parts of the status line exist; they stand in the order of the
// members here, after the window's status words.
struct ModsStatusFacts {
    bool scanning = false;
    // The Workshop hasn't answered for a while (the service names since when).
    bool unreachable = false;
    ModsNotice result = ModsNotice::None;
    // A Workshop check round has a result to show.
    bool check_done = false;
    bool wide_1100 = false;
    bool wide_1300 = false;
    int selected_count = 0;
};

class ModsStatusLine {
    Q_GADGET
    QML_VALUE_TYPE(modsStatusLine)
    Q_PROPERTY(bool scan MEMBER scan)
    Q_PROPERTY(bool unreachable MEMBER unreachable)
    Q_PROPERTY(bool found MEMBER found)
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(bool check MEMBER check)
    Q_PROPERTY(bool next_check MEMBER next_check)
    Q_PROPERTY(bool period MEMBER period)
    Q_PROPERTY(bool selection MEMBER selection)
    Q_PROPERTY(bool sort MEMBER sort)

public:
    bool scan = false;
    bool unreachable = false;
    bool found = false;
    bool result = false;
    bool check = false;
    bool next_check = false;
    bool period = false;
    bool selection = false;
    bool sort = false;
};

ModsStatusLine mods_status_line(const ModsStatusFacts& facts);

// What the screen knows when a key arrives.
struct ModsKeyState {
    ModsMenu open_menu = ModsMenu::None;
    bool details_open = false;
    int selected_count = 0;
    bool scanning = false;
    bool fix_bar = false;
    bool wide_1100 = false;
};

// The screen's keys, in order: Escape closes the menu, the details, the
// selection, then stops the running work; F5 checks for updates (with any
// modifiers); Control with F or A; the arrows move the selection (with or
// without Control); Return opens the details and Delete uninstalls, both
// only with mods selected.
ModsKey mods_key_action(int key, int modifiers, const ModsKeyState& state);

// Seconds until the next Workshop check on the window's clock, never below 0.
int mods_check_countdown(double next_check_s, double clock_s);

class ModsScreenRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ModsScreenRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static ModsScreenRules* create(QQmlEngine* engine, QJSEngine*) {
        return new ModsScreenRules(engine);
    }

    Q_INVOKABLE tarnik::ui::ModsScreenView
    view(double width, double height, double rail_width, double fix_bar_height, bool loading,
         const QList<int>& state_counts, int shown_count, bool filtering, int installed_count,
         const QString& installed_size, tarnik::ui::check_phase_enum::CheckPhase steam,
         bool read_failed, bool never_read, bool details_open, int selected_count,
         const QString& search_text, int state_filter) const;

    // The Workshop counts as unreachable once the last check round names
    // since when it hasn't answered (a view without a round leaves the
    // older round's words behind), or while the snapshot run shows it so.
    Q_INVOKABLE tarnik::ui::ModsStatusLine
    status_line(bool scanning, const QString& unchecked_since, bool workshop_down,
                tarnik::ui::mods_notice_enum::ModsNotice result, bool check_done, bool wide_1100,
                bool wide_1300, int selected_count) const;

    Q_INVOKABLE tarnik::ui::mods_key_enum::ModsKey
    key_action(int key, int modifiers, tarnik::ui::mods_menu_enum::ModsMenu open_menu,
               bool details_open, int selected_count, bool scanning, bool fix_bar,
               bool wide_1100) const {
        return mods_key_action(
            key, modifiers,
            {open_menu, details_open, selected_count, scanning, fix_bar, wide_1100});
    }
    Q_INVOKABLE int check_countdown(double next_check_s, double clock_s) const {
        return mods_check_countdown(next_check_s, clock_s);
    }
};

} // namespace tarnik::ui
