/*
 * Puts Unix times and log stamps on one scale, milliseconds of the local wall clock, and formats
 * such times. local_ms_from_unix_ms adds the zone's offset, while log_line_time computes from the
 * stamp's digits alone, so results of the two can be compared directly.
 */
#include "steam-install/src/local_time.hpp"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace tarnik::steam_install {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468
    // = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

unsigned days_in_month(std::int64_t y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// There is no overflow check: the callers pass at most four characters.
std::optional<unsigned> digits(std::string_view s) {
    unsigned v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
}

} // namespace

std::int64_t unix_now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t local_ms_from_unix_ms(std::int64_t unix_ms) {
    // Division cuts toward zero, so negative times are shifted to round down: -1 ms gives second
    // -1, not 0.
    std::time_t seconds =
        static_cast<std::time_t>(unix_ms >= 0 ? unix_ms / 1000 : (unix_ms - 999) / 1000);
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return unix_ms;
    return unix_ms + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

std::optional<std::int64_t> log_line_time(std::string_view line) {
    if (line.size() <= 20 || line[0] != '[' || line[5] != '-' || line[8] != '-' ||
        line[11] != ' ' || line[14] != ':' || line[17] != ':' || line[20] != ']')
        return std::nullopt;
    auto year = digits(line.substr(1, 4));
    auto month = digits(line.substr(6, 2));
    auto day = digits(line.substr(9, 2));
    auto hour = digits(line.substr(12, 2));
    auto minute = digits(line.substr(15, 2));
    auto second = digits(line.substr(18, 2));
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    // The month must be checked before the day, because days_in_month uses it as a table index.
    if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month) ||
        *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    const std::int64_t days = days_from_civil(*year, *month, *day);
    return ((days * 24 + *hour) * 60 + *minute) * 60000 + static_cast<std::int64_t>(*second) * 1000;
}

std::string time_of_day(std::int64_t local_ms) {
    constexpr std::int64_t day = 86400000;
    std::int64_t in_day = local_ms % day;
    // The remainder of a negative time is negative: -1000 becomes 86399000, shown as 23:59:59.
    if (in_day < 0)
        in_day += day;
    const std::int64_t s = in_day / 1000;
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

} // namespace tarnik::steam_install
