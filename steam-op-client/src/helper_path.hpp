#pragma once
// Where the helper program lives: the folder "helper" beside the running
// executable.

#include "rt/src/result.hpp"

#include <filesystem>
#include <string>

namespace tarnik::steam_op_client {

// <folder of the running executable>/helper/tarnik-steam-op, the executable
// read from `exe_link` (the running program's own link). Why not, when that
// link can't be read or doesn't give an absolute path: the helper is never
// looked for from the working folder.
Result<std::filesystem::path, std::string>
helper_program_path(const std::filesystem::path& exe_link = "/proc/self/exe");

} // namespace tarnik::steam_op_client
