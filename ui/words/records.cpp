/*
 * Turns loosely typed values from QML into what the word catalogues work with. Two helpers bring
 * real numbers into the int range, one by rejecting what is not a whole number and one by
 * truncating and clamping. The fields_of overloads copy a view value into a plain struct, so the
 * catalogues' free functions need not touch the QML types.
 */
#include "ui/words/records.hpp"

#include <cmath>

namespace tarnik::ui {

int case_of(double x) {
    // NaN would pass the test below, as its comparisons are false, and reach a cast that is
    // undefined for it.
    if (!std::isfinite(x))
        return no_case;
    const double r = std::round(x);
    // 2.0000004 is 0.0000004 from 2 and gives 2; 2.4 is 0.4 away and gives no_case. The lower
    // bound stops one short of the smallest int, which is no_case itself.
    if (std::fabs(x - r) >= 1e-6 || r < -2147483647.0 || r > 2147483647.0)
        return no_case;
    return static_cast<int>(r);
}

int clamp_int(double x) {
    // NaN has to be caught first, because both range tests are false for it. After them the cast
    // is in range: 3.9 gives 3 and -3.9 gives -3.
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(x);
}

ServerRowFields fields_of(const ServerRow& row) {
    ServerRowFields f;
    f.state = row.state;
    f.answered = row.answered;
    f.last_answer = row.last_answer;
    f.has_values = row.has_values;
    f.last_refresh = row.last_refresh;
    f.game_minute_at_reading = row.game_minute_at_reading;
    f.reading_time = row.reading_time;
    f.time_acceleration = static_cast<float>(row.time_acceleration);
    f.night_acceleration = static_cast<float>(row.night_acceleration);
    f.next_reboot = row.next_reboot;
    f.reboot_interval = row.reboot_interval;
    f.reply_problem = row.reply_problem;
    f.refreshing = row.refreshing;
    return f;
}

FindingFields fields_of(const Finding& finding) {
    FindingFields f;
    f.kind = finding.kind;
    f.subject = finding.subject;
    f.detail = finding.detail;
    f.number = finding.number;
    f.limit = finding.limit;
    f.queue = finding.queue;
    return f;
}

ModRowFields fields_of(const ModRow& row) {
    ModRowFields f;
    f.state = row.state;
    f.installed = row.installed;
    f.detail = row.detail;
    // The braces fill CalendarDate by position, day, month, year; swapped ints would still
    // compile.
    f.installed_date = {row.installed_date_day, row.installed_date_month, row.installed_date_year};
    f.days_since_used = row.days_since_used;
    f.need = row.need;
    f.need_count = row.need_count;
    f.workshop_date = {row.workshop_date_day, row.workshop_date_month, row.workshop_date_year};
    f.installed_date_known = row.installed_date_known;
    return f;
}

// The names change here: value becomes the title and folder becomes the detail.
SetupCheckFields fields_of(const CheckLineValue& line) {
    SetupCheckFields f;
    f.title = line.value;
    f.detail = line.folder;
    f.kind = line.kind;
    f.count = line.count;
    f.name_count = line.name_count;
    f.profile_count = line.profile_count;
    f.state = line.state;
    f.steam_state = line.steam_state;
    return f;
}

} // namespace tarnik::ui
