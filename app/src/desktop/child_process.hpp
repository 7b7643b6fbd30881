#pragma once
// Running a desktop tool (xdg-open, xdg-user-dir) and waiting for it: looked
// up in PATH, with this program's environment and standard streams.

#include "rt/src/child_process.hpp"
#include "rt/src/result.hpp"

#include <string>
#include <utility>
#include <vector>

namespace tarnik::app {

using ChildEnd = rt::ChildExit;

// "exit code 3" or "signal 9".
inline std::string describe_child_end(const ChildEnd& end) {
    return rt::describe_child_exit(end);
}

// An error text when the tool can't be started.
Result<ChildEnd, std::string> run_program(const std::string& program,
                                          const std::vector<std::string>& args);

// The same, with its standard output captured.
Result<std::pair<ChildEnd, std::string>, std::string>
run_program_capture(const std::string& program, const std::vector<std::string>& args);

} // namespace tarnik::app
