#pragma once
// Reading a typed day ("3 Mar 2025", "3 March 2025", "2025-03-03", or three
// numbers split by "/", "." or "-" in the user's day order).

#include <QString>

#include <cstdint>
#include <optional>

namespace tarnik::app {

struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CalendarDay&) const = default;
};

// `month_first`: three numbers read as month, day, year rather than day,
// month, year. The year of three numbers has four digits, or two that stand
// for 2000 and on. None when the text is no real calendar day.
std::optional<CalendarDay> parse_day_text(const QString& text, bool month_first);

// 00:00 local time of the day, in milliseconds since the Unix epoch, in the
// process's time zone (TZ). None when the local clock skips that midnight;
// when it passes it twice, the earlier instant.
std::optional<std::int64_t> local_midnight(CalendarDay day);

// Both of the above: the instant a typed day is stored as.
std::optional<std::int64_t> parse_day_date(const QString& text, bool month_first);

} // namespace tarnik::app
