#pragma once
// The Offline screen's decisions, in one place: what the launch bar shows in
// each phase, what a key does, where a dragged mod row lands, where a choice
// menu opens and what its rows say and send, and the words of the list's
// rows, the mod rows, the page's fields and the launch's end. The screen's
// QML binds to them and only draws; tests call the functions without a
// window.

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/enums/offline_enums.hpp"
#include "ui/bridge/offline_values.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// ---- The launch bar ----

struct OfflineLaunchFacts {
    // The launch's phase as posted; 0 or below while none runs.
    int phase = 0;
    bool steam_running = false;
    bool unsaved = false;
    // The last save's local time, empty when none.
    QString saved_at;
};

class OfflineLaunchBar {
    Q_GADGET
    QML_VALUE_TYPE(offlineLaunchBar)
    // The launch button's label and icon; idle: filled in the accent and
    // clickable (a phase above 8 is neither, and keeps the idle label).
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool idle MEMBER idle)
    // The "Ctrl+Enter" hint inside the button, and Cancel beside it.
    Q_PROPERTY(bool key_hint MEMBER key_hint)
    Q_PROPERTY(bool cancel MEMBER cancel)
    // The line left of the buttons, amber while it warns.
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(bool status_warning MEMBER status_warning)
    // Phases 1 to 3: the status bar says the mods are being checked.
    Q_PROPERTY(bool checking MEMBER checking)

public:
    QString label;
    QString icon;
    bool idle = true;
    bool key_hint = true;
    bool cancel = false;
    QString status;
    bool status_warning = false;
    bool checking = false;
};

OfflineLaunchBar offline_launch_bar(const OfflineLaunchFacts& facts);

// The screen's keys: Control with S saves an open profile; Control with
// Return launches it while no launch runs; Escape (with any modifiers)
// cancels a launch that waits for Steam or its sign-in. Every other key goes
// on to the window.
OfflineKey offline_key_action(int key, int modifiers, bool has_profile, int phase);

// Where a mod row dragged by its grip lands: its index plus the rows moved
// (the drag's height over 36 px, halves away from zero), held to 32 bits;
// the service keeps the place within the profile's own mods.
int offline_drag_target(int index, double dy);

// ---- The choice menu ----

inline constexpr double offline_menu_width = 280;
inline constexpr double offline_menu_row = 28;
inline constexpr double offline_menu_padding = 4;
// The least room the menu keeps from each edge of the screen.
inline constexpr double offline_menu_margin = 4;

class OfflineMenuPlace {
    Q_GADGET
    QML_VALUE_TYPE(offlineMenuPlace)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double height MEMBER height)
    // Taller than the screen: the rows scroll inside it.
    Q_PROPERTY(bool scrolls MEMBER scrolls)

public:
    double x = 0;
    double y = 0;
    double height = 0;
    bool scrolls = false;
};

// The menu of `rows` rows asked for at (x, y) of a screen of `width` x
// `height`: kept 4 px inside each edge, moved up to end 4 px above the
// bottom, and never above the top; a menu taller than the screen scrolls.
OfflineMenuPlace offline_menu_place(double x, double y, double width, double height, int rows);

// The rows of a menu, top to bottom; a row's index is what its choice
// sends (set_parent_modpack, set_player_name or choose_profile_folder):
// the player names come after the account's default, which sends 0.
QStringList offline_menu_rows(OfflineMenu kind, const QStringList& modpacks,
                              const QStringList& player_names, const QString& default_name,
                              const QString& account_folder);

// ---- Words ----

// "No profiles", "1 profile", "{n} profiles".
QString offline_count_text(int count);
// The mods heading with the number of rows.
QString offline_mods_heading(int count);
// A profile row's second line: its mods, then when it was last launched.
QString offline_row_detail(const ProfileListRow& row);
// The Kind row's explanation, and the tag of a modpack or a variant.
QString offline_kind_note(int kind);
QString offline_kind_tag(int kind);
// A mod row's source, size ("—" when unknown) and state.
QString offline_mod_source(int source);
QString offline_mod_size(const QString& size);
QString offline_mod_state(int state);
// The Player name field: "Default ({})" for 0, else that name (empty when
// the list has none there).
QString offline_player_name_text(int index, const QStringList& names, const QString& default_name);
// The DayZ profile folder field: the profile's own folder, or the account's.
QString offline_profile_folder_text(bool own, const QString& folder);
// The Discard panel's question.
QString offline_discard_title(const QString& profile_name);
// The status bar's line while the mods are checked.
QString offline_checking_line(const QString& profile_name);

class OfflineOutcome {
    Q_GADGET
    QML_VALUE_TYPE(offlineOutcome)
    // A launch end to report: anything but none and the unreported end.
    Q_PROPERTY(bool shown MEMBER shown)
    // "Mods ready" is amber; every other end red.
    Q_PROPERTY(bool amber MEMBER amber)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)

public:
    bool shown = false;
    bool amber = false;
    QString title;
    QString detail;
};

OfflineOutcome offline_outcome(int end, const QString& detail);

class OfflineScreenRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit OfflineScreenRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static OfflineScreenRules* create(QQmlEngine* engine, QJSEngine*) {
        return new OfflineScreenRules(engine);
    }

    Q_INVOKABLE tarnik::ui::OfflineLaunchBar
    launch_bar(tarnik::ui::launch_phase_enum::LaunchPhase phase, bool steam_running, bool unsaved,
               const QString& saved_at) const;
    Q_INVOKABLE tarnik::ui::offline_key_enum::OfflineKey
    key_action(int key, int modifiers, bool has_profile, int phase) const {
        return offline_key_action(key, modifiers, has_profile, phase);
    }
    Q_INVOKABLE int drag_target(int index, double dy) const {
        return offline_drag_target(index, dy);
    }
    Q_INVOKABLE tarnik::ui::OfflineMenuPlace menu_place(double x, double y, double width,
                                                        double height, int rows) const {
        return offline_menu_place(x, y, width, height, rows);
    }
    Q_INVOKABLE QStringList menu_rows(tarnik::ui::offline_menu_enum::OfflineMenu kind,
                                      const QStringList& modpacks, const QStringList& player_names,
                                      const QString& default_name,
                                      const QString& account_folder) const;

    Q_INVOKABLE QString count_text(int count) const;
    Q_INVOKABLE QString mods_heading(int count) const;
    Q_INVOKABLE QString row_detail(const tarnik::ui::ProfileListRow& row) const;
    Q_INVOKABLE QString kind_note(tarnik::ui::profile_kind_enum::ProfileKind kind) const;
    Q_INVOKABLE QString kind_tag(tarnik::ui::profile_kind_enum::ProfileKind kind) const;
    Q_INVOKABLE QString
    mod_source(tarnik::ui::offline_mod_source_enum::OfflineModSource source) const;
    Q_INVOKABLE QString mod_size(const QString& size) const { return offline_mod_size(size); }
    Q_INVOKABLE QString mod_state(tarnik::ui::offline_mod_state_enum::OfflineModState state) const;
    Q_INVOKABLE QString player_name_text(int index, const QStringList& names,
                                         const QString& default_name) const;
    Q_INVOKABLE QString profile_folder_text(bool own, const QString& folder) const;
    Q_INVOKABLE QString discard_title(const QString& profile_name) const;
    Q_INVOKABLE QString checking_line(const QString& profile_name) const;
    Q_INVOKABLE tarnik::ui::OfflineOutcome outcome(tarnik::ui::launch_end_enum::LaunchEnd end,
                                                   const QString& detail) const;
};

} // namespace tarnik::ui
