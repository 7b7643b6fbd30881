#pragma once
// Where the Steam operations helper program lies.

#include <filesystem>
#include <optional>

namespace tarnik::app {

// <folder of this executable>/helper/tarnik-steam-op. Only the executable's
// own folder is trusted: the working folder and PATH are never searched, so
// when the executable's path is unknown there is no helper path at all.
std::optional<std::filesystem::path> helper_program_path();

// The same rule for a given executable path: none unless it is absolute.
std::optional<std::filesystem::path>
helper_program_path_for(const std::filesystem::path& executable);

} // namespace tarnik::app
