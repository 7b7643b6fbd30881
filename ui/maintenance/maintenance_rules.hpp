#pragma once
// The Maintenance page's and its dialogs' decisions: which parts of the
// storage row show and their words, which block the last session takes
// and its lines, the installed-mods check's icon, colour and control, the
// clean-up rows' words and the move dialog's title, note and buttons by
// its phase. MaintenanceScreen.qml and the panels bind to the answers and
// only draw them; tests call the functions without a window.

#include "ui/bridge/enums/maintenance_enums.hpp"
#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The page's column: min(W − 40, 960), never below 0.
double maint_column_width(double page_width);

// How long ago the interface clock read `then`: under 60 s (a clock that
// reads less than `then` too) "just now", else "{} ago".
QString maint_age_words(long long clock, long long then);

// The parts of the "Reclaim disk space" row, in the row's order.
class StorageParts {
    Q_GADGET
    QML_VALUE_TYPE(storageParts)
    // States 0 and 1: "Measuring…" and the dimmed "Clean up…".
    Q_PROPERTY(bool measuring MEMBER measuring)
    Q_PROPERTY(QString measuring_text MEMBER measuring_text)
    // State 3: the green line and "Measure again".
    Q_PROPERTY(bool all_clean MEMBER all_clean)
    Q_PROPERTY(QString all_clean_text MEMBER all_clean_text)
    // State 2: the total, "measured {}", the refresh button and "Clean up…".
    Q_PROPERTY(bool freeable MEMBER freeable)
    Q_PROPERTY(QString measured_text MEMBER measured_text)

public:
    bool measuring = false;
    QString measuring_text;
    bool all_clean = false;
    QString all_clean_text;
    bool freeable = false;
    QString measured_text;
    bool operator==(const StorageParts&) const = default;
};

StorageParts maint_storage_parts(StorageState state, int places_done, long long clock,
                                 long long checked_at);

// The last session as the bridge holds it.
struct MaintSession {
    SessionState state = SessionState::None;
    bool dismissed = false;
    SessionDay day = SessionDay::Today;
    QString date, start, end;
    int seconds = 0;
    QString server, mod, lines;
};

// "today {}", "yesterday {}" or "{} {}": when the session started.
QString maint_session_when(SessionDay day, const QString& date, const QString& start);

// What the "Fix a problem" section shows of the last session: the crash
// card (a crash not dismissed, or a start that failed) or the row.
class SessionParts {
    Q_GADGET
    QML_VALUE_TYPE(sessionParts)
    Q_PROPERTY(bool card MEMBER card)
    Q_PROPERTY(bool row MEMBER row)
    // Only a crash can be dismissed.
    Q_PROPERTY(bool dismiss MEMBER dismiss)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString cause MEMBER cause)
    // The row's line, its icon ("" none, "tick", "warn") and whether it is green.
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(QString line_icon MEMBER line_icon)
    Q_PROPERTY(bool line_success MEMBER line_success)

public:
    bool card = false;
    bool row = false;
    bool dismiss = false;
    QString title;
    QString cause;
    QString line;
    QString line_icon;
    bool line_success = false;
    bool operator==(const SessionParts&) const = default;
};

SessionParts maint_session_parts(const MaintSession& s);

// The installed-mods check row: its icon ("" none), colour and control.
class ModCheckParts {
    Q_GADGET
    QML_VALUE_TYPE(modCheckParts)
    Q_PROPERTY(QString icon MEMBER icon)
    // The icon in the accent colour (checking).
    Q_PROPERTY(bool accent MEMBER accent)
    // Amber: a library couldn't be read. Green: the check ended well.
    Q_PROPERTY(bool warning MEMBER warning)
    Q_PROPERTY(bool success MEMBER success)
    // One of three controls, or none for a state it doesn't know.
    Q_PROPERTY(bool checking MEMBER checking)
    Q_PROPERTY(bool try_again MEMBER try_again)
    Q_PROPERTY(bool check_again MEMBER check_again)

public:
    QString icon;
    bool accent = false;
    bool warning = false;
    bool success = false;
    bool checking = false;
    bool try_again = false;
    bool check_again = false;
    bool operator==(const ModCheckParts&) const = default;
};

ModCheckParts maint_mod_check_parts(CheckPhase phase, int unreadable_libraries);

// What a clean-up row frees, after its size: kinds other than 0 and 1 read
// as the old caches and logs.
QString maint_clean_kind_text(int kind);

// The move dialog by its phase.
class MoveParts {
    Q_GADGET
    QML_VALUE_TYPE(moveParts)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(bool explanation MEMBER explanation)
    Q_PROPERTY(bool progress MEMBER progress)
    Q_PROPERTY(bool failure MEMBER failure)
    // Esc, Cancel and the close button stop the copy rather than close.
    Q_PROPERTY(bool cancel_stops MEMBER cancel_stops)
    // The Cancel or Close button that closes; its label.
    Q_PROPERTY(QString close_label MEMBER close_label)
    Q_PROPERTY(bool choose_other MEMBER choose_other)
    // "Move and restart", and Return starting the move.
    Q_PROPERTY(bool start MEMBER start)

public:
    QString title;
    QString note;
    bool explanation = false;
    bool progress = false;
    bool failure = false;
    bool cancel_stops = false;
    QString close_label;
    bool choose_other = false;
    bool start = false;
    bool operator==(const MoveParts&) const = default;
};

MoveParts maint_move_parts(MoveState state);

// The texts with a value put in: one pass, so a value's own braces stay.
QString maint_files_use(const QString& size, const QString& drive);
QString maint_clean_title(const QString& size);
QString maint_free_button(const QString& size);
QString maint_move_subtitle(const QString& size);
QString maint_free_there(const QString& free);
QString maint_moving_text(const QString& progress);
// "{n} profile" / "{n} profiles" of the cache-clearing dialog.
QString maint_cache_profiles(int count);

class MaintenanceRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MaintenanceRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static MaintenanceRules* create(QQmlEngine* engine, QJSEngine*) {
        return new MaintenanceRules(engine);
    }

    Q_INVOKABLE double column_width(double page_width) const {
        return maint_column_width(page_width);
    }
    Q_INVOKABLE tarnik::ui::StorageParts storage(tarnik::ui::storage_state_enum::StorageState state,
                                                 int places_done, int clock, int checked_at) const {
        depend_on_language();
        return maint_storage_parts(state, places_done, clock, checked_at);
    }
    // Reads MaintenanceBridge's last session, following each of its members.
    Q_INVOKABLE tarnik::ui::SessionParts session() const;
    Q_INVOKABLE tarnik::ui::ModCheckParts mod_check(tarnik::ui::check_phase_enum::CheckPhase phase,
                                                    int unreadable_libraries) const {
        return maint_mod_check_parts(phase, unreadable_libraries);
    }
    Q_INVOKABLE QString clean_kind_text(int kind) const {
        depend_on_language();
        return maint_clean_kind_text(kind);
    }
    Q_INVOKABLE tarnik::ui::MoveParts move(tarnik::ui::move_state_enum::MoveState state) const {
        depend_on_language();
        return maint_move_parts(state);
    }
    Q_INVOKABLE QString files_use(const QString& size, const QString& drive) const {
        depend_on_language();
        return maint_files_use(size, drive);
    }
    Q_INVOKABLE QString clean_title(const QString& size) const {
        depend_on_language();
        return maint_clean_title(size);
    }
    Q_INVOKABLE QString free_button(const QString& size) const {
        depend_on_language();
        return maint_free_button(size);
    }
    Q_INVOKABLE QString move_subtitle(const QString& size) const {
        depend_on_language();
        return maint_move_subtitle(size);
    }
    Q_INVOKABLE QString free_there(const QString& free) const {
        depend_on_language();
        return maint_free_there(free);
    }
    Q_INVOKABLE QString moving_text(const QString& progress) const {
        depend_on_language();
        return maint_moving_text(progress);
    }
    Q_INVOKABLE QString cache_profiles(int count) const {
        depend_on_language();
        return maint_cache_profiles(count);
    }
};

} // namespace tarnik::ui
