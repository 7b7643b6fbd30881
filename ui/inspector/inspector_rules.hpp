#pragma once
// What the details inspector shows for the selected saved server, decided in
// one place: which notices stand between the user and playing, what the
// launch button says and whether it can be pressed, and every text of the
// panel. The panel (Inspector.qml) binds to one `inspectorView` made from
// its inputs and only draws it; tests call inspector_view() without a window.

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/enums/shell_enums.hpp"
#include "ui/bridge/record_values.hpp"
#include "ui/words/catalogue_base.hpp"
#include "ui/words/records.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

struct InspectorInputs {
    ServerRow server;
    // The launch the window shows, whatever server it is for (its task:
    // step a LaunchPhase, reason a LaunchEnd); it keeps an ended launch's
    // outcome until the user moves on.
    Task launch;
    // The selected server's last answer: whole days since, the time of day
    // and the weekday (0 Monday).
    int answer_days = 0;
    QString answer_time;
    int answer_weekday = 0;
    // Its mods still to download; negative while that is being checked.
    int mods_to_download = -1;
    // The fix bar shows: the launch button is drawn muted.
    bool launch_unavailable = false;
    // ListViewBridge's clock and refresh interval.
    int clock = 0;
    int refresh_interval = 30;
    SteamState steam = SteamState::NotRunning;
    // App's crash notice of the last session.
    bool crash_pending = false;
    int crash_seconds = 0;
    QString crash_mod;
    QString crash_time;
};

class InspectorView {
    Q_GADGET
    QML_VALUE_TYPE(inspectorView)
    // The launch shown belongs to this server (and not to an offline
    // profile), runs at all, waits for something, ...
    Q_PROPERTY(bool launch_here MEMBER launch_here)
    Q_PROPERTY(bool launch_idle MEMBER launch_idle)
    Q_PROPERTY(bool launching_here MEMBER launching_here)
    Q_PROPERTY(bool launch_busy_wait MEMBER launch_busy_wait)
    // The launch button is drawn as an outline rather than filled.
    Q_PROPERTY(bool launch_muted MEMBER launch_muted)
    Q_PROPERTY(QString launch_label MEMBER launch_label)
    // The icon before the label: "refresh" for Try again, else "play".
    Q_PROPERTY(QString launch_icon MEMBER launch_icon)
    // Why the button does nothing now; empty while it can be pressed.
    Q_PROPERTY(QString launch_hint MEMBER launch_hint)
    Q_PROPERTY(bool show_key_cap MEMBER show_key_cap)

    // The header: the answer state's words and colour, the refresh line.
    // A QueryState. Qt 6.4 can't read an enum-typed property of a value type
    // from QML (a bare "Type error"), so QML reads it as its number and
    // compares it with the enum's names.
    Q_PROPERTY(int state READ state_number)
    Q_PROPERTY(QString state_words MEMBER state_words)
    Q_PROPERTY(bool show_refresh_line MEMBER show_refresh_line)
    Q_PROPERTY(QString refresh_line MEMBER refresh_line)
    Q_PROPERTY(QString second_line MEMBER second_line)

    // The notices, in the panel's order.
    Q_PROPERTY(bool show_not_responding MEMBER show_not_responding)
    Q_PROPERTY(QString last_answer_title MEMBER last_answer_title)
    Q_PROPERTY(bool show_unreadable MEMBER show_unreadable)
    Q_PROPERTY(QString unreadable_text MEMBER unreadable_text)
    Q_PROPERTY(bool show_steam_notice MEMBER show_steam_notice)
    Q_PROPERTY(bool show_steam_wait MEMBER show_steam_wait)
    Q_PROPERTY(QString steam_wait_text MEMBER steam_wait_text)
    Q_PROPERTY(bool show_sign_in MEMBER show_sign_in)
    Q_PROPERTY(bool show_crash_notice MEMBER show_crash_notice)
    Q_PROPERTY(QString crash_title MEMBER crash_title)
    Q_PROPERTY(QString crash_text MEMBER crash_text)
    Q_PROPERTY(bool show_cache_clearing MEMBER show_cache_clearing)
    Q_PROPERTY(bool show_failure_notice MEMBER show_failure_notice)
    // A NoticeTone: Warning (amber) or Error (red).
    Q_PROPERTY(int failure_tone MEMBER failure_tone)
    Q_PROPERTY(QString failure_title MEMBER failure_title)
    Q_PROPERTY(QString failure_text MEMBER failure_text)
    Q_PROPERTY(bool failure_has_log MEMBER failure_has_log)

    // The live figures; stale ones are drawn muted.
    Q_PROPERTY(bool figures_stale MEMBER figures_stale)
    Q_PROPERTY(QString players_value MEMBER players_value)
    Q_PROPERTY(QString players_note MEMBER players_note)
    Q_PROPERTY(QString ping_value MEMBER ping_value)
    Q_PROPERTY(QString ping_note MEMBER ping_note)
    Q_PROPERTY(bool ping_known MEMBER ping_known)
    Q_PROPERTY(QString query_value MEMBER query_value)
    Q_PROPERTY(QString in_game_value MEMBER in_game_value)
    Q_PROPERTY(QString next_reboot_value MEMBER next_reboot_value)

    // The mods line and, for a server with mods, how many need a download.
    Q_PROPERTY(QString mods_line MEMBER mods_line)
    Q_PROPERTY(bool show_mods_status MEMBER show_mods_status)
    Q_PROPERTY(QString mods_status MEMBER mods_status)
    Q_PROPERTY(bool mods_ready MEMBER mods_ready)

    // What tells one wait for Steam from the next, so that Cancel reaches
    // the program once per wait; empty while no wait of this server runs.
    Q_PROPERTY(QString wait_key MEMBER wait_key)

public:
    bool launch_here = false;
    bool launch_idle = true;
    bool launching_here = false;
    bool launch_busy_wait = false;
    bool launch_muted = false;
    QString launch_label;
    QString launch_icon;
    QString launch_hint;
    bool show_key_cap = true;
    QueryState state = QueryState::Checking;
    int state_number() const { return static_cast<int>(state); }
    QString state_words;
    bool show_refresh_line = false;
    QString refresh_line;
    QString second_line;
    bool show_not_responding = false;
    QString last_answer_title;
    bool show_unreadable = false;
    QString unreadable_text;
    bool show_steam_notice = false;
    bool show_steam_wait = false;
    QString steam_wait_text;
    bool show_sign_in = false;
    bool show_crash_notice = false;
    QString crash_title;
    QString crash_text;
    bool show_cache_clearing = false;
    bool show_failure_notice = false;
    int failure_tone = static_cast<int>(NoticeTone::Error);
    QString failure_title;
    QString failure_text;
    bool failure_has_log = false;
    bool figures_stale = false;
    QString players_value;
    QString players_note;
    QString ping_value;
    QString ping_note;
    bool ping_known = false;
    QString query_value;
    QString in_game_value;
    QString next_reboot_value;
    QString mods_line;
    bool show_mods_status = false;
    QString mods_status;
    bool mods_ready = false;
    QString wait_key;
};

InspectorView inspector_view(const InspectorInputs& in);

// The fields of a row that the word functions read.
ServerRowFields server_row_fields(const ServerRow& row);

// QML's way to inspector_view(); it follows the language like a catalogue.
class InspectorRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit InspectorRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static InspectorRules* create(QQmlEngine* engine, QJSEngine*) {
        return new InspectorRules(engine);
    }

    Q_INVOKABLE tarnik::ui::InspectorView
    view(const tarnik::ui::ServerRow& server, const tarnik::ui::Task& launch, int answer_days,
         const QString& answer_time, int answer_weekday, int mods_to_download,
         bool launch_unavailable, int clock, int refresh_interval,
         tarnik::ui::steam_state_enum::SteamState steam, bool crash_pending, int crash_seconds,
         const QString& crash_mod, const QString& crash_time) const;
};

} // namespace tarnik::ui
