/*
 * Works in whole minutes, with division and remainder rounded down so that times before the epoch
 * behave like later ones, and finds the first slot after the current minute.
 */
#include "discover/src/reboot.hpp"

namespace tarnik::discover {

namespace {

// a modulo m, from 0 to m - 1 (m > 0).
std::int64_t non_negative_mod(std::int64_t a, std::int64_t m) {
    const std::int64_t r = a % m;
    return r < 0 ? r + m : r;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

std::optional<std::int64_t> next_reboot_in(std::optional<std::uint16_t> reboot_utc_min,
                                           std::optional<std::int64_t> every_min,
                                           std::int64_t now_ms) {
    if (!reboot_utc_min)
        return std::nullopt;
    const std::int64_t interval =
        every_min && *every_min >= 1 && *every_min <= 1440 ? *every_min : 1440;
    const std::int64_t m = floor_div(now_ms, 60000);
    const std::int64_t d = non_negative_mod(m, 1440);
    // With a reboot at minute 60, an interval of 240 and d = 30, g is 210, so the next slot is 30
    // minutes after m.
    const std::int64_t g = non_negative_mod(d - *reboot_utc_min, interval);
    const std::int64_t next = (m + interval - g) * 60000;
    const std::int64_t left = next - now_ms;
    return left > 0 ? left : 0;
}

} // namespace tarnik::discover
