#pragma once
// Who a start is, as a first-start marker records it: "<pid> <start in
// clock ticks since the boot> <boot id>", which tells that process from any
// later one given the same number, or one of an earlier boot.
// Blocking file work (/proc).

#include "rt/src/result.hpp"

#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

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

// The process a record names, whether or not it still runs; none for what
// isn't a record.
std::optional<pid_t> recorded_pid(std::string_view record);
// The boot a record was made in; none for what isn't a record.
std::optional<std::string> recorded_boot(std::string_view record);
// The start of the process a record names, in clock ticks since the boot;
// none for what isn't a record.
std::optional<std::uint64_t> recorded_since(std::string_view record);

// Whether the process a record names is still there, as a zombie too:
// none of it is left once its parent has reaped it.
bool record_still_there(std::string_view record);

// Whether process `pid` runs, counting a zombie as ended.
bool process_runs(pid_t pid);

// This boot's id; none when it can't be read.
std::optional<std::string> this_boot_id();

// Whether a process of session `sid` still runs (a zombie counts as ended).
// A session's number isn't given to another while any process of it runs.
bool session_runs(pid_t sid);

// Whether a process of session `sid` runs other than those of `besides`
// (this one, say, and its runtime, which end with it).
bool session_runs_besides(pid_t sid, std::initializer_list<pid_t> besides);

// Whether session `sid` still runs, its leader named by its start
// (`leader_since`; none: the leader had ended when the session was named): a
// process of it runs, and the leader's number is the leader's or nobody's.
// The kernel gives that number to another process only once nothing of the
// session is left, so a session that number leads since is another one.
bool named_session_runs(pid_t sid, std::optional<std::uint64_t> leader_since);

// What /proc says of process `pid` while it runs; none once it has ended (a
// zombie has) or when it can't be read.
struct ProcessStat {
    pid_t parent = 0;
    pid_t session = 0;
    std::uint64_t since = 0; // its start, in clock ticks since the boot
    char state = 'R';        // as /proc writes it: 'T' for one stopped by a signal
};
std::optional<ProcessStat> process_stat(pid_t pid);

// The processes that run now, each with what /proc says of it.
std::vector<std::pair<pid_t, ProcessStat>> running_processes();

// This process's children that have ended and wait to be reaped, as /proc
// lists every process: for a kernel that keeps no list of a process's
// children.
std::vector<pid_t> ended_children();

} // namespace tarnik::app
