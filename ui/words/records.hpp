#pragma once
// The fields of the bridge's view records that the word catalogues read, as
// plain structs, and the reader that takes them from whatever the interface
// hands a catalogue: a JavaScript object, a Q_GADGET value, a QObject or a
// QVariantMap. Fields are found by their snake_case names; a missing field
// reads as its default.

#include <QString>
#include <QVariant>

namespace tarnik::ui {

// Case numbers from QML are compared as real numbers within 1e-6; anything
// that is not that close to a whole number matches no listed case.
inline constexpr int no_case = -2147483647 - 1;
int case_of(double x);

// A real number as a 32-bit integer: truncated towards zero and clamped.
int clamp_int(double x);

// A day of the calendar; a year of 0 or less means the date is not known.
struct CalendarDate {
    int day = 0;
    int month = 0;
    int year = 0;
};

// ServerRowView (one saved server), the fields the Words catalogue reads.
struct ServerRowFields {
    int state = 0;
    bool answered = false;
    int last_answer = 0;
    bool has_values = false;
    int last_refresh = 0;
    int game_minute_at_reading = -1;
    int reading_time = 0;
    float time_acceleration = 1.0f;
    float night_acceleration = 1.0f;
    int next_reboot = -1;
    int reboot_interval = 0;
};

// LaunchStatusView (the running launch).
struct LaunchStatusFields {
    int phase = 0;
    int downloaded = 0;
    int mods_total = 0;
    int percent = 0;
};

// PreLaunchFindingView (one pre-launch finding).
struct FindingFields {
    int kind = 0;
    QString subject;
    QString detail;
    int number = 0;
    int limit = 0;
    int queue = 0;
};

// StatusBarView (the mod-download and mod-fix bar).
struct StatusBarFields {
    int phase = 0;
    int steam_wait = 0;
    int current_index = 0;
    int percent = 0;
    QString current_name;
    int updated_count = 0;
    int failed_count = 0;
    int total = 0;
    QString fix_subject;
    QString finished_note;
    bool no_subject = false;
};

// ModRowView (one row of the Mods list).
struct ModRowFields {
    int state = 0;
    bool installed = false;
    QString detail;
    CalendarDate installed_date;
    int days_since_used = -1;
    int need = 0;
    int need_count = 0;
    CalendarDate workshop_date;
    bool installed_date_known = false;
};

// SetupCheckView (one row of the first run's PC check).
struct SetupCheckFields {
    QString title;
    QString detail;
    int kind = 0;
    int count = 0;
    int name_count = 0;
    int profile_count = 0;
    int state = 0;
    int steam_state = 0;
};

// Reads named fields out of a record handed over from QML.
class RecordReader {
public:
    explicit RecordReader(const QVariant& record);

    QVariant value(const char* name) const;
    int whole(const char* name, int fallback = 0) const;    // clamped number
    int selector(const char* name, int fallback = 0) const; // case number
    bool flag(const char* name, bool fallback = false) const;
    float real(const char* name, float fallback = 0.0f) const;
    QString text(const char* name) const;
    CalendarDate date(const char* name) const;

private:
    QVariant record_;
};

ServerRowFields server_row_from(const QVariant& v);
LaunchStatusFields launch_status_from(const QVariant& v);
FindingFields finding_from(const QVariant& v);
StatusBarFields status_bar_from(const QVariant& v);
ModRowFields mod_row_from(const QVariant& v);
SetupCheckFields setup_check_from(const QVariant& v);
CalendarDate calendar_date_from(const QVariant& v);

} // namespace tarnik::ui
