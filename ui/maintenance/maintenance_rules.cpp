/*
 * Decides what the maintenance page and its clean and move panels say and which of their parts
 * show. The free functions take plain values and touch no bridge: each parts function starts from
 * a default struct and switches on a state to set what differs, so a state that is not listed
 * keeps the defaults. MaintenanceRules::session() is the part bound to live data: it follows the
 * bridge's signals, copies the values into a MaintSession and leaves the decisions to
 * maint_session_parts().
 */
#include "ui/maintenance/maintenance_rules.hpp"

#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::ui {

namespace {

constexpr const char* maint_ctx = "MaintenanceScreen";

// Callers mark the source text with QT_TRANSLATE_NOOP themselves, since Qt's extraction tool would
// not recognise a literal passed to this wrapper.
QString maint_tr(const char* source, const QStringList& args = {}) {
    return tr_text(maint_ctx, source, args);
}

} // namespace

// The column leaves 40 beside it and stops growing at 960. A page of 800 gives 760, one of 1000 or
// more gives 960, and one of 30 gives 0 rather than -10.
double maint_column_width(double page_width) {
    return std::max(0.0, std::min(page_width - 40, 960.0));
}

QString maint_age_words(long long clock, long long then) {
    const long long d = clock - then;
    // This also catches a moment ahead of the clock, whose difference is negative.
    if (d < 60)
        return maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "just now"));
    // Only the upper end needs a limit before the cast, as d is at least 60 here.
    const long long held = std::min<long long>(d, std::numeric_limits<int>::max());
    return words_ago(static_cast<int>(held));
}

// places_done is read while measuring, and the two times once a measurement is finished; in other
// states their values do not matter.
StorageParts maint_storage_parts(StorageState state, int places_done, long long clock,
                                 long long checked_at) {
    StorageParts p;
    switch (state) {
    // Shown as measuring too, but without a count, since no place has been reported yet.
    case StorageState::NotMeasured:
        p.measuring = true;
        p.measuring_text = maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "Measuring…"));
        break;
    case StorageState::Measuring:
        p.measuring = true;
        p.measuring_text =
            maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "Measuring… {} of 4 places"),
                     {num(places_done)});
        break;
    case StorageState::Freeable:
        p.freeable = true;
        p.measured_text = maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "measured {}"),
                                   {maint_age_words(clock, checked_at)});
        break;
    case StorageState::AllClean:
        p.all_clean = true;
        p.all_clean_text =
            maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen",
                                       "All clean: nothing needs freeing up. Checked {}."),
                     {maint_age_words(clock, checked_at)});
        break;
    }
    return p;
}

QString maint_session_when(SessionDay day, const QString& date, const QString& start) {
    switch (day) {
    case SessionDay::Today:
        return maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "today {}"), {start});
    case SessionDay::Yesterday:
        return maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "yesterday {}"), {start});
    // Any day other than today and yesterday is named by the date the caller has already put into
    // words.
    default:
        return maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "{} {}"), {date, start});
    }
}

SessionParts maint_session_parts(const MaintSession& s) {
    SessionParts p;
    const QString when = maint_session_when(s.day, s.date, s.start);
    const bool crashed = s.state == SessionState::Crashed;
    // Card and row exclude each other. A crash is a card until it is dismissed and a row
    // afterwards, a session that did not start is a card whatever dismissed says, and None and
    // Normal are rows.
    p.card = (crashed && !s.dismissed) || s.state == SessionState::DidNotStart;
    p.row = s.state == SessionState::None || s.state == SessionState::Normal ||
            (crashed && s.dismissed);
    p.dismiss = crashed;
    if (p.card) {
        p.title =
            s.state == SessionState::DidNotStart
                ? maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "DayZ didn't start, {}"), {when})
                : maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "DayZ closed unexpectedly, {}"),
                           {when});
        const QString played = words_duration(s.seconds);
        // The mod wins over the report's lines when both are there. Those two sentences end in a
        // colon because report text is meant to follow; the third has nothing to introduce and
        // ends in a full stop.
        if (!s.mod.isEmpty())
            p.cause =
                maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen",
                                           "After {} on {}. DayZ's report points at the mod {}:"),
                         {played, s.server, s.mod});
        else if (!s.lines.isEmpty())
            p.cause = maint_tr(
                QT_TRANSLATE_NOOP("MaintenanceScreen", "After {} on {}. DayZ's report says:"),
                {played, s.server});
        else
            p.cause = maint_tr(
                QT_TRANSLATE_NOOP("MaintenanceScreen",
                                  "After {} on {}. DayZ left no report that names a cause."),
                {played, s.server});
    }
    // From here on the state is None, Normal or a dismissed crash, which is why the default case
    // below can speak of a dismissed crash without testing for it. A new row state needs a case of
    // its own.
    if (!p.row)
        return p;
    switch (s.state) {
    case SessionState::None:
        p.line = maint_tr(
            QT_TRANSLATE_NOOP("MaintenanceScreen", "No DayZ session through Tarnik 4 yet."));
        break;
    case SessionState::Normal:
        p.line_icon = QStringLiteral("tick");
        p.line_success = true;
        // A whole sentence for each kind of day, rather than one with the day put in, lets a
        // translation order its words freely.
        if (s.day == SessionDay::Today)
            p.line = maint_tr(
                QT_TRANSLATE_NOOP("MaintenanceScreen", "Today {} to {} on {}. It ended normally."),
                {s.start, s.end, s.server});
        else if (s.day == SessionDay::Yesterday)
            p.line = maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen",
                                                "Yesterday {} to {} on {}. It ended normally."),
                              {s.start, s.end, s.server});
        else
            p.line = maint_tr(
                QT_TRANSLATE_NOOP("MaintenanceScreen", "{} {} to {} on {}. It ended normally."),
                {s.date, s.start, s.end, s.server});
        break;
    default:
        p.line_icon = QStringLiteral("warn");
        p.line = maint_tr(
            QT_TRANSLATE_NOOP("MaintenanceScreen", "DayZ closed unexpectedly, {}. Dismissed."),
            {when});
        break;
    }
    return p;
}

// unreadable_libraries counts only once the check is done; before that it is ignored.
ModCheckParts maint_mod_check_parts(CheckPhase phase, int unreadable_libraries) {
    ModCheckParts p;
    switch (phase) {
    case CheckPhase::NotStarted:
        p.check_again = true;
        break;
    case CheckPhase::Checking:
        p.icon = QStringLiteral("refresh");
        p.accent = true;
        p.checking = true;
        break;
    case CheckPhase::Done:
        // A single unreadable library turns the tick into a warning. Success is derived from the
        // warning, so the two are never both set, and the check can be repeated either way.
        p.warning = unreadable_libraries > 0;
        p.success = !p.warning;
        p.icon = p.warning ? QStringLiteral("warn") : QStringLiteral("tick");
        p.check_again = true;
        break;
    // Offers try_again in place of check_again, and sets no icon.
    case CheckPhase::SteamMissing:
        p.try_again = true;
        break;
    }
    return p;
}

// The texts begin with a space because they continue a line that starts with an amount. Kinds 0
// and 1 are tested, and any other number, negative ones included, gets the text about caches and
// logs.
QString maint_clean_kind_text(int kind) {
    if (kind == 0)
        return tr_text(
            "CleanPanel",
            QT_TRANSLATE_NOOP("CleanPanel", " of mod backups no launch has used for 7 days"));
    if (kind == 1)
        return tr_text(
            "CleanPanel",
            QT_TRANSLATE_NOOP("CleanPanel", " of leftover mod files Steam no longer lists"));
    return tr_text(
        "CleanPanel",
        QT_TRANSLATE_NOOP("CleanPanel", " of Tarnik's caches and logs over 30 days old"));
}

MoveParts maint_move_parts(MoveState state) {
    MoveParts p;
    const QString asking =
        tr_text("MovePanel", QT_TRANSLATE_NOOP("MovePanel", "Move Tarnik's files?"));
    const QString cancel = tr_text("MovePanel", QT_TRANSLATE_NOOP("MovePanel", "Cancel"));
    // The shared starting point of the states. Cases below override it, so a new state asks the
    // question, offers Cancel and lets another place be chosen unless it says otherwise.
    p.title = asking;
    p.close_label = cancel;
    p.choose_other = true;
    switch (state) {
    case MoveState::Confirm:
        p.note = tr_text("MovePanel", QT_TRANSLATE_NOOP("MovePanel", "Not while DayZ runs."));
        p.explanation = true;
        p.start = true;
        break;
    // Keeps the title and the Cancel label, but cancel_stops tells the panel that the button now
    // stops the move. Another place can't be chosen while files are on their way.
    case MoveState::Moving:
        p.progress = true;
        p.cancel_stops = true;
        p.choose_other = false;
        break;
    // Replaces the question and the Cancel label, as nothing is left to cancel. choose_other stays
    // true, so another place can be picked after a failure.
    case MoveState::StoppedOrFailed:
        p.title = tr_text("MovePanel", QT_TRANSLATE_NOOP("MovePanel", "The move stopped"));
        p.close_label = tr_text("MovePanel", QT_TRANSLATE_NOOP("MovePanel", "Close"));
        p.failure = true;
        break;
    case MoveState::None:
        break;
    }
    return p;
}

// Size and drive arrive as finished text and are put in as they are; formatting is the caller's
// task. The same holds for the size, free and progress texts below.
QString maint_files_use(const QString& size, const QString& drive) {
    return maint_tr(QT_TRANSLATE_NOOP("MaintenanceScreen", "Tarnik's files use {} on {}"),
                    {size, drive});
}

QString maint_clean_title(const QString& size) {
    return tr_text("CleanPanel", QT_TRANSLATE_NOOP("CleanPanel", "Free {}?"), {size});
}

// A string apart from the title above, which asks with a question mark, so each can be translated
// on its own.
QString maint_free_button(const QString& size) {
    return tr_text("CleanPanel", QT_TRANSLATE_NOOP("CleanPanel", "Free {}"), {size});
}

QString maint_move_subtitle(const QString& size) {
    return tr_text(
        "MovePanel",
        QT_TRANSLATE_NOOP("MovePanel", "{} · settings, offline profiles, mod backups and logs"),
        {size});
}

QString maint_free_there(const QString& free) {
    return tr_text("MovePanel", QT_TRANSLATE_NOOP("MovePanel", "{} free there."), {free});
}

QString maint_moving_text(const QString& progress) {
    return tr_text("MovePanel", QT_TRANSLATE_NOOP("MovePanel", "Moving… {}"), {progress});
}

// The count picks the form, so the singular and plural are handed over separately instead of being
// pieced together.
QString maint_cache_profiles(int count) {
    return tr_count("MaintPanel", "%n profile", QT_TRANSLATE_N_NOOP("MaintPanel", "%n profiles"),
                    count);
}

// Reads the bridge anew on each call and keeps nothing between calls.
SessionParts MaintenanceRules::session() const {
    depend_on_language();
    auto* m = global_of<MaintenanceBridge>();
    // Without a bridge the parts of a default session are returned, so QML still gets a complete
    // value.
    if (!m)
        return maint_session_parts({});
    // One signal for each value read below. A field added to the copy needs its signal here as
    // well, or a change to it alone would leave the shown session out of date.
    follow(m, &MaintenanceBridge::session_state_changed);
    follow(m, &MaintenanceBridge::crash_dismissed_changed);
    follow(m, &MaintenanceBridge::session_day_changed);
    follow(m, &MaintenanceBridge::session_date_changed);
    follow(m, &MaintenanceBridge::session_start_time_changed);
    follow(m, &MaintenanceBridge::session_end_time_changed);
    follow(m, &MaintenanceBridge::session_seconds_changed);
    follow(m, &MaintenanceBridge::session_server_changed);
    follow(m, &MaintenanceBridge::crash_mod_changed);
    follow(m, &MaintenanceBridge::crash_error_changed);
    MaintSession s;
    s.state = m->session_state();
    s.dismissed = m->crash_dismissed();
    s.day = m->session_day();
    s.date = m->session_date();
    s.start = m->session_start_time();
    s.end = m->session_end_time();
    s.seconds = m->session_seconds();
    s.server = m->session_server();
    // These two shape the cause on a card; for a row maint_session_parts() does not look at them.
    s.mod = m->crash_mod();
    s.lines = m->crash_error();
    return maint_session_parts(s);
}

} // namespace tarnik::ui
