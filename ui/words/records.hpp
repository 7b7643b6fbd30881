#pragma once
// The fields of the bridge's view records that the word catalogues read, as
// plain structs that tests fill field by field, and the conversions from the
// QML value types the catalogues are handed (`serverRow`, `finding`, ...).

#include "ui/bridge/mods_values.hpp"
#include "ui/bridge/record_values.hpp"

#include <QString>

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
    int reply_problem = 0;
    bool refreshing = false;
};

// FindingView (one row of the launch summary).
struct FindingFields {
    int kind = 0;
    QString subject;
    QString detail;
    int number = 0;
    int limit = 0;
    int queue = 0;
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

// CheckLine (one row of the first run's PC check).
struct SetupCheckFields {
    // Steam: the signed-in name; DayZ: its version.
    QString title;
    // DayZ: its install folder.
    QString detail;
    int kind = 0;
    int count = 0;
    int name_count = 0;
    int profile_count = 0;
    int state = 0;
    int steam_state = 0;
};

// The fields a catalogue reads, from the value type QML hands it.
ServerRowFields fields_of(const ServerRow& row);
FindingFields fields_of(const Finding& finding);
ModRowFields fields_of(const ModRow& row);
SetupCheckFields fields_of(const CheckLineValue& line);

} // namespace tarnik::ui
