#pragma once
// Starting this program anew, for a restart: the new process gets this
// start's arguments and waits (--wait-pid) until this one has ended.

#include "rt/src/result.hpp"

#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnik::app {

// Kept by main at start: the arguments after the program name.
void set_start_arguments(std::vector<std::string> args);

// `args` without any "--wait-pid" and the argument after it, then
// "--wait-pid" and `pid`.
std::vector<std::string> relaunch_arguments(const std::vector<std::string>& args, pid_t pid);

// Starts the program again from its own executable and does not wait for
// it. The error text is the log line: "this program's path isn't known: ..."
// or "<path> couldn't start: ...".
Result<void, std::string> relaunch_self();

} // namespace tarnik::app
