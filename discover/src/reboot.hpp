#pragma once
// When a listing next reboots: at its minute of the UTC day and then every
// interval, counted from that minute of the current UTC day in both
// directions. With an interval that doesn't divide a day, the series late
// in a day runs on past midnight rather than starting again.

#include <cstdint>
#include <optional>

namespace tarnik::discover {

// Milliseconds from `now_ms` to the next reboot slot (a slot's own minute
// counts as just past); none without a reboot minute. An interval outside 1
// to 1440 minutes means once a day.
std::optional<std::int64_t> next_reboot_in(std::optional<std::uint16_t> reboot_utc_min,
                                           std::optional<std::int64_t> every_min,
                                           std::int64_t now_ms);

} // namespace tarnik::discover
