#pragma once
// Local wall-clock milliseconds: a time in the local time zone counted from
// 1970-01-01 00:00 of that local clock as if it were UTC. Steam stamps its
// log lines with local times, so times compared with them are taken this way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::steam_install {

// Now, in Unix milliseconds.
std::int64_t unix_now_ms();

// A Unix time in milliseconds as local wall-clock milliseconds; the value
// unchanged when the local offset can't be found.
std::int64_t local_ms_from_unix_ms(std::int64_t unix_ms);

// The stamp "[YYYY-MM-DD HH:MM:SS]" that starts a Steam log line, as local
// wall-clock milliseconds; none when the line doesn't start with a valid one.
std::optional<std::int64_t> log_line_time(std::string_view line);

// "HH:MM:SS" of a local wall-clock time.
std::string time_of_day(std::int64_t local_ms);

} // namespace tarnik::steam_install
