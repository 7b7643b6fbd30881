#pragma once
// Starting desktop programs that may outlive this one (Steam, a file
// manager): they inherit the standard streams and nothing else of ours (no
// database, socket or pipe), start with default signal handling, and a
// detached one is never our child, so it leaves no zombie.

#include "rt/src/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnik::steam_install {

// The program as found through PATH of `env` (NAME=value entries); a name
// with a slash is taken as it is. ENOENT when it isn't found.
Result<std::filesystem::path, std::error_code> find_program(std::string_view name,
                                                            const std::vector<std::string>& env);

// Starts the program in a session of its own and returns once it runs (or
// the error that kept it from running).
Result<void, std::error_code> spawn_detached(const std::filesystem::path& program,
                                             const std::vector<std::string>& args,
                                             const std::vector<std::string>& env);

// How a waited-for program ended.
struct ProgramEnd {
    bool signalled = false;
    int code = 0; // exit status, or the signal
};

// Runs the program and waits for it.
Result<ProgramEnd, std::error_code> run_and_wait(const std::filesystem::path& program,
                                                 const std::vector<std::string>& args,
                                                 const std::vector<std::string>& env);

} // namespace tarnik::steam_install
