#pragma once
// The helper's log: lines "[steam-op +{ms}ms] {message}" on standard error,
// which the client copies into the program's log.

#include <string_view>

namespace tarnik::steam_op {

// Takes the process start time that log lines count from.
void mark_process_start();

// Writes one log line; lines of different threads never mix. A failure to
// write is ignored.
void log_line(std::string_view message);

} // namespace tarnik::steam_op
