#pragma once
// Who a start is, as a first-start marker records it: "<pid> <start in
// clock ticks since the boot> <boot id>", which tells that process from any
// later one given the same number, or one of an earlier boot.
// Blocking file work (/proc).

#include "rt/src/result.hpp"

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// This process's record, and that of process `pid` while it runs.
Result<std::string, std::string> own_start_record();
Result<std::string, std::string> start_record_of(pid_t pid);

// The start a record names while it still runs; none once it has ended,
// or for a record that isn't one (a marker written before starts recorded
// themselves).
std::optional<pid_t> running_record(std::string_view record);

// Whether process `pid` runs, counting a zombie as ended.
bool process_runs(pid_t pid);

// This boot's id; none when it can't be read.
std::optional<std::string> this_boot_id();

// Whether a process of session `sid` still runs (a zombie counts as ended).
// A session's number isn't given to another while any process of it runs.
bool session_runs(pid_t sid);

} // namespace tarnik::app
