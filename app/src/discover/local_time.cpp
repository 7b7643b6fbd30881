/*
 * Turns instants in UTC milliseconds into the system zone's offset, date and clock text, and typed
 * clock text back into a UTC minute. The functions that take an instant share one helper that
 * fills a std::tm, and return a default value when it fails. The two minute-of-day functions look
 * up no zone: the caller passes the offset, and both wrap at 1440 with a modulo that is never
 * negative.
 */
#include "app/src/discover/local_time.hpp"

#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <ctime>

namespace tarnik::app {

namespace {

bool local_tm(std::int64_t unix_ms, std::tm& out) {
    std::int64_t s = unix_ms / 1000;
    // Division truncates toward zero, so an instant before 1970 has to go down to the second it
    // lies in: -1 ms gives 0, then -1.
    if (unix_ms % 1000 < 0)
        --s;
    const auto t = static_cast<std::time_t>(s);
    return ::localtime_r(&t, &out) != nullptr;
}

std::int64_t floor_mod(std::int64_t a, std::int64_t m) {
    const auto r = a % m;
    return r < 0 ? r + m : r;
}

// Two decimal digits.
bool two_digits(std::string_view t, int& out) {
    // One digit is enough, so "4:5" reads as 04:05.
    if (t.size() < 1 || t.size() > 2)
        return false;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

} // namespace

UtcOffset local_utc_offset(std::int64_t now_ms) {
    std::tm tm{};
    if (!local_tm(now_ms, tm))
        return {};
    const long seconds = tm.tm_gmtoff;
    if (seconds > -60 && seconds < 60)
        return {};
    UtcOffset o;
    o.minutes = static_cast<std::int32_t>(seconds / 60);
    const long hours = seconds / 3600;
    // The sign is printed once, so both parts are magnitudes: -12600 seconds give -210 minutes,
    // hours -3 and rest 30, hence "UTC-3:30".
    const long rest = std::labs(o.minutes % 60);
    const char* sign = seconds < 0 ? "-" : "+";
    if (rest == 0)
        o.label = fmt::format("UTC{}{}", sign, std::labs(hours));
    else
        o.label = fmt::format("UTC{}{}:{:02}", sign, std::labs(hours), rest);
    return o;
}

std::string format_minute_of_day(std::uint16_t minute, std::int32_t offset) {
    const auto m = floor_mod(std::int64_t{minute} + offset, 1440);
    return fmt::format("{:02}:{:02}", m / 60, m % 60);
}

LocalMinute utc_minute_of_local_text(const std::string& text, std::int32_t offset) {
    const auto t = trim_unicode_space(text);
    const auto colon = t.find(':');
    int hours = 0, minutes = 0;
    if (colon == std::string_view::npos || !two_digits(t.substr(0, colon), hours) ||
        !two_digits(t.substr(colon + 1), minutes) || hours > 23 || minutes > 59)
        return {};
    // "01:30" at offset 120 is 90 - 120 = -30, which wraps to 1410, or 23:30 UTC.
    return {true, static_cast<std::uint16_t>(floor_mod(hours * 60 + minutes - offset, 1440))};
}

LocalDate local_date_of(std::int64_t unix_ms) {
    std::tm tm{};
    if (!local_tm(unix_ms, tm))
        return {};
    return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

std::string local_clock_of(std::int64_t unix_ms) {
    std::tm tm{};
    if (!local_tm(unix_ms, tm))
        return {};
    return fmt::format("{:02}:{:02}", tm.tm_hour, tm.tm_min);
}

} // namespace tarnik::app
