#pragma once
// Starting a program with arguments (never through a shell) and waiting for it.

#include "rt/src/result.hpp"

#include <string>
#include <vector>

namespace tarnik::app {

struct ChildEnd {
    bool signalled = false;
    int code = 0; // the exit code, or the signal's number
    bool success() const { return !signalled && code == 0; }
};

// "exit code 3" or "signal 9".
std::string describe_child_end(const ChildEnd& end);

// Runs the program (looked up in PATH when the name has no slash) with
// standard input, output and error inherited, and waits for its end. An
// error text when it can't be started.
Result<ChildEnd, std::string> run_program(const std::string& program,
                                          const std::vector<std::string>& args);

// The same, with its standard output captured.
Result<std::pair<ChildEnd, std::string>, std::string>
run_program_capture(const std::string& program, const std::vector<std::string>& args);

} // namespace tarnik::app
