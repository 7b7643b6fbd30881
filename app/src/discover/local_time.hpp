#pragma once
// Local time for the Discover service: the zone's offset from UTC with its
// label, a UTC minute of the day as local clock text, and an instant's
// local date and time of day.

#include <cstdint>
#include <string>

namespace tarnik::app {

struct UtcOffset {
    // Local minus UTC, in minutes.
    std::int32_t minutes = 0;
    // "UTC", "UTC+2", "UTC-5", "UTC+5:45", "UTC-3:30".
    std::string label = "UTC";
    bool operator==(const UtcOffset&) const = default;
};

// The system zone's offset at `now_ms`; "UTC" when it can't be told, or is
// less than a minute either way.
UtcOffset local_utc_offset(std::int64_t now_ms);

// The local clock text ("04:00") of a UTC minute of the day.
std::string format_minute_of_day(std::uint16_t minute, std::int32_t offset_minutes);

// A typed local "HH:MM" as the UTC minute of the day; none when it isn't
// one.
struct LocalMinute {
    bool read = false;
    std::uint16_t utc_minute = 0;
};
LocalMinute utc_minute_of_local_text(const std::string& text, std::int32_t offset_minutes);

struct LocalDate {
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
};

// The local calendar date of an instant; zeros when it can't be told.
LocalDate local_date_of(std::int64_t unix_ms);
// Its local "%H:%M"; empty when it can't be told.
std::string local_clock_of(std::int64_t unix_ms);

} // namespace tarnik::app
