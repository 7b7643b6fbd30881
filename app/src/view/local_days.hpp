#pragma once
// Instants read on the local wall clock: the days between two of them, as
// the server list and the Mods screen count them.

#include <cstdint>
#include <ctime>
#include <optional>

namespace tarnik::app {

// An instant's local wall-clock reading, in milliseconds on the same scale
// as Unix time, with its broken-down fields.
struct LocalClockReading {
    std::int64_t wall_ms = 0;
    std::tm fields{};
};

// None when the instant's local date lies outside the years a calendar date
// holds (std::chrono::year).
std::optional<LocalClockReading> local_clock_reading(std::int64_t t_ms);

// Whole days between two instants, counted on the local wall clock (a day
// with a daylight-saving change is still one day); 0 when `to` is not later.
std::uint64_t whole_days_between(std::int64_t from_ms, std::int64_t to_ms);

// The same for the Mods screen's figures: 4294967295 when `from` is absent
// or either instant has no local date, 2147483647 for very long spans.
std::uint32_t local_days_between(std::optional<std::int64_t> from_ms, std::int64_t to_ms);
// The same from readings already taken (none: no local date), so that a
// list read against one `now` reads the clock once for it, not per row.
std::uint32_t local_days_between(const std::optional<LocalClockReading>& from,
                                 const std::optional<LocalClockReading>& to);

} // namespace tarnik::app
