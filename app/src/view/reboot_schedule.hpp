#pragma once
// A saved server's next reboot from its reboot schedule.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// The schedule fields of a saved server.
struct RebootSchedule {
    std::optional<std::int64_t> interval_minutes;
    std::optional<std::string> base_time_local; // "HH:MM" or "HH:MM:SS", local time
    std::optional<std::int64_t> last_at_ms;     // a known reboot, Unix milliseconds
    bool operator==(const RebootSchedule&) const = default;
};

// The first moment of the form base + n × interval strictly after now, in
// Unix milliseconds; the base is today's local base time, else the last
// known reboot. None without a positive interval or any base.
std::optional<std::int64_t> next_reboot_at(const RebootSchedule& schedule, std::int64_t now_ms);

// A typed reboot interval ("90", "90 min", "1 h", "24 Hours") in minutes,
// 1 to 1440; none for anything else.
std::optional<std::int64_t> parse_reboot_interval(std::string_view text);

} // namespace tarnik::app
