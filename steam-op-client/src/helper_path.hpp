#pragma once
// Where the helper program lives: the folder "helper" beside the running
// executable.

#include <filesystem>

namespace tarnik::steam_op_client {

// <folder of the running executable>/helper/tarnik-steam-op. When the
// executable's path cannot be had, the relative path helper/tarnik-steam-op,
// which `start_steam_op` refuses to run.
std::filesystem::path helper_program_path();

} // namespace tarnik::steam_op_client
