#pragma once
// Reading a typed day ("3 Mar 2025", "3 March 2025", "2025-03-03", or three
// numbers split by "/", "." or "-" in the user's day order).

#include <QString>

#include <cstdint>
#include <optional>

namespace tarnik::app {

// `month_first`: three numbers read as month, day, year rather than day,
// month, year. Gives 00:00 UTC of the day in milliseconds since the Unix
// epoch; none when the text is no valid day.
std::optional<std::int64_t> parse_day_date(const QString& text, bool month_first);

} // namespace tarnik::app
