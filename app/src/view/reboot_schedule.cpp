/*
 * Works out when a server reboots next, and reads a typed reboot interval into minutes. For the
 * next reboot, the schedule's local time of day is parsed and placed on today's date to give a
 * base, and whole intervals are then counted from that base past now. If no such base comes out,
 * the last known reboot takes its place. The functions keep no state; the time of day depends on
 * the process's time zone.
 */
#include "app/src/view/reboot_schedule.hpp"

#include "app/src/view/text_util.hpp"
#include "rt/src/text.hpp"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <limits>

namespace tarnik::app {

namespace {

struct TimeOfDay {
    int h, m, s;
};

// "%H:%M" then "%H:%M:%S": one or two digits each, nothing else.
std::optional<TimeOfDay> read_time_of_day(std::string_view t) {
    // Reads at most two digits at `i` and leaves `i` on the first character not taken. "123:00"
    // gives 12 and then fails, as '3' stands where the colon must be.
    auto field = [&](std::size_t& i, int max) -> std::optional<int> {
        std::size_t start = i;
        int v = 0;
        while (i < t.size() && i - start < 2 && t[i] >= '0' && t[i] <= '9')
            v = v * 10 + (t[i++] - '0');
        if (i == start || v > max)
            return std::nullopt;
        return v;
    };
    std::size_t i = 0;
    auto h = field(i, 23);
    if (!h || i >= t.size() || t[i++] != ':')
        return std::nullopt;
    auto m = field(i, 59);
    if (!m)
        return std::nullopt;
    if (i == t.size())
        return TimeOfDay{*h, *m, 0};
    if (t[i++] != ':')
        return std::nullopt;
    // "12:30:" fails here, since a field without digits is none.
    auto s = field(i, 60);
    if (!s || i != t.size())
        return std::nullopt;
    return TimeOfDay{*h, *m, *s};
}

// Today's date (local, at `now`) with that time of day, as an instant.
// None when the local time doesn't exist today; the earlier of two when it
// exists twice.
std::optional<std::int64_t> local_today_at(TimeOfDay tod, std::int64_t now_ms) {
    // Division drops the fraction towards zero, so negative times need one second less: -1500 ms
    // becomes -2 s.
    std::time_t now_s = static_cast<std::time_t>(now_ms / 1000 - (now_ms % 1000 < 0 ? 1 : 0));
    std::tm today{};
    if (!localtime_r(&now_s, &today))
        return std::nullopt;
    std::optional<std::time_t> best;
    // Trying both settings of the daylight-saving flag finds both instants of an hour that the
    // clock change repeats. In a skipped hour mktime moves the time, and the comparison after
    // reading it back rejects it.
    for (int dst : {0, 1}) {
        std::tm want = today;
        want.tm_hour = tod.h;
        want.tm_min = tod.m;
        want.tm_sec = tod.s;
        want.tm_isdst = dst;
        std::time_t t = std::mktime(&want);
        if (t == static_cast<std::time_t>(-1))
            continue;
        std::tm back{};
        if (!localtime_r(&t, &back))
            continue;
        // Only a reading that lands on the same local date and time is real.
        bool same = back.tm_year == today.tm_year && back.tm_mon == today.tm_mon &&
                    back.tm_mday == today.tm_mday && back.tm_hour == tod.h &&
                    back.tm_min == tod.m && back.tm_sec == tod.s;
        if (same && (!best || t < *best))
            best = t;
    }
    if (!best)
        return std::nullopt;
    return static_cast<std::int64_t>(*best) * 1000;
}

} // namespace

std::optional<std::int64_t> next_reboot_at(const RebootSchedule& schedule, std::int64_t now_ms) {
    if (!schedule.interval_minutes || *schedule.interval_minutes <= 0)
        return std::nullopt;
    // 128 bits hold the product and the sums below for every 64-bit input; the result is checked
    // against the 64-bit range before it is narrowed.
    __int128 interval = static_cast<__int128>(*schedule.interval_minutes) * 60'000;
    std::optional<std::int64_t> base;
    if (schedule.base_time_local) {
        if (auto tod = read_time_of_day(trim_unicode_space(*schedule.base_time_local)))
            base = local_today_at(*tod, now_ms);
    }
    // Also reached when the base time is unreadable or doesn't exist today.
    if (!base)
        base = schedule.last_at_ms;
    if (!base)
        return std::nullopt;
    __int128 diff = static_cast<__int128>(now_ms) - *base;
    __int128 k = diff / interval;
    if (diff % interval != 0 && diff < 0)
        --k; // towards negative infinity
    // With base 06:00 and 240 minutes, 11:00 gives k = 1 and 14:00; exactly 10:00 also gives
    // 14:00. At 05:00, k is lowered from 0 to -1, which gives 06:00.
    __int128 next = *base + (k + 1) * interval;
    if (next > std::numeric_limits<std::int64_t>::max() ||
        next < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return static_cast<std::int64_t>(next);
}

std::optional<std::int64_t> parse_reboot_interval(std::string_view text) {
    std::string s = to_lower_unicode(trim_unicode_space(text));
    // Spaces go wherever they stand, so "24 Hours" becomes "24hours", split into "24" and "hours".
    // "1 h 30" leaves the unit "h30" and is refused.
    std::erase(s, ' ');
    const auto digits_end =
        std::find_if(s.begin(), s.end(), [](char c) { return c < '0' || c > '9'; });
    const auto digits =
        std::string_view(s).substr(0, static_cast<std::size_t>(digits_end - s.begin()));
    const auto unit = std::string_view(s).substr(digits.size());
    if (digits.empty())
        return std::nullopt;
    std::int64_t n = 0;
    // A number too large for 64 bits is reported through `ec` and refused.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    std::int64_t minutes = 0;
    if (unit.empty() || unit == "m" || unit == "min" || unit == "mins" || unit == "minutes") {
        minutes = n;
    } else if (unit == "h" || unit == "hr" || unit == "hrs" || unit == "hour" || unit == "hours") {
        if (n > 1440) // anything larger is refused anyway; don't overflow on it
            return std::nullopt;
        minutes = n * 60;
    } else {
        return std::nullopt;
    }
    if (minutes < 1 || minutes > 1440)
        return std::nullopt;
    return minutes;
}

} // namespace tarnik::app
