#pragma once
// Starting this program anew, for a restart: the new process gets this
// start's arguments and waits (--wait-pid) until this one has ended.

#include "rt/src/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnik::app {

// Kept by main at start: the arguments after the program name.
void set_start_arguments(std::vector<std::string> args);

// What set_start_arguments kept.
std::vector<std::string> start_arguments();

// `args` without any "--wait-pid" and the argument after it, then
// "--wait-pid" and `pid`.
std::vector<std::string> relaunch_arguments(const std::vector<std::string>& args, pid_t pid);

// `args` with the value of "--data" replaced by `data` (the data folder a
// move named), when "--data" is among them.
std::vector<std::string> with_data_folder(std::vector<std::string> args,
                                          const std::filesystem::path& data);

// The program to start anew: the AppImage it runs from ($APPIMAGE, whose
// mount ends with this process), else its own executable.
Result<std::filesystem::path, std::string> own_program();

// Starts the program again and does not wait for it; with `data`, a
// "--data" argument names that folder instead. The error text is the log
// line: "this program's path isn't known: ..." or "<path> couldn't start: ...".
Result<void, std::string> relaunch_self(std::optional<std::filesystem::path> data = std::nullopt);

} // namespace tarnik::app
