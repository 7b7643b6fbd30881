/*
 * Counts days by adding to each instant its own UTC offset and subtracting the results, so that a
 * clock change between them drops out. When a reading fails, whole_days_between falls back to
 * elapsed time, while local_days_between returns a marker value.
 */
#include "app/src/view/local_days.hpp"

namespace tarnik::app {

namespace {

// Floor division for a positive divisor.
__int128 local_days_floor_div(__int128 a, __int128 b) {
    // Division truncates toward zero, so an instant before 1970 needs the step down: -1 ms is in
    // second -1, not 0.
    __int128 q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

// Whole seconds between two local readings, rounded toward zero.
std::int64_t local_seconds_between(const LocalClockReading& from, const LocalClockReading& to) {
    return (to.wall_ms - from.wall_ms) / 1000;
}

} // namespace

std::optional<LocalClockReading> local_clock_reading(std::int64_t t_ms) {
    const auto secs = static_cast<std::time_t>(local_days_floor_div(t_ms, 1000));
    LocalClockReading lt;
    if (::localtime_r(&secs, &lt.fields) == nullptr)
        return std::nullopt;
    const long long year = static_cast<long long>(lt.fields.tm_year) + 1900;
    if (year < -32767 || year > 32767)
        return std::nullopt;
    // Within those years the offset cannot take the sum out of range.
    lt.wall_ms = t_ms + static_cast<std::int64_t>(lt.fields.tm_gmtoff) * 1000;
    return lt;
}

std::uint64_t whole_days_between(std::int64_t from_ms, std::int64_t to_ms) {
    const auto from = local_clock_reading(from_ms);
    const auto to = local_clock_reading(to_ms);
    if (from && to) {
        // From noon to noon across a spring change, 23 hours pass but the wall clock moves 86400
        // seconds, which counts as one day.
        const std::int64_t s = local_seconds_between(*from, *to);
        return s > 0 ? static_cast<std::uint64_t>(s / 86400) : 0;
    }
    // 128 bits, because the difference of two arbitrary 64-bit instants can overflow 64.
    const __int128 days = (static_cast<__int128>(to_ms) - from_ms) / 86'400'000;
    return days > 0 ? static_cast<std::uint64_t>(days) : 0;
}

std::uint32_t local_days_between(std::optional<std::int64_t> from_ms, std::int64_t to_ms) {
    if (!from_ms)
        return 4294967295u;
    return local_days_between(local_clock_reading(*from_ms), local_clock_reading(to_ms));
}

std::uint32_t local_days_between(const std::optional<LocalClockReading>& from,
                                 const std::optional<LocalClockReading>& to) {
    if (!from || !to)
        return 4294967295u;
    const std::int64_t s = local_seconds_between(*from, *to);
    // This is 2147483648 days of 86400 seconds, the first count above the cap, so shorter spans
    // fit the cast below.
    if (s >= 185'542'587'187'200)
        return 2147483647u;
    return s > 0 ? static_cast<std::uint32_t>(s / 86400) : 0;
}

} // namespace tarnik::app
