#pragma once
// The folder to show or start a chooser in when the one asked for isn't
// there (yet).

#include <filesystem>
#include <optional>

namespace tarnik::app {

// The path itself when it is an existing folder, else its closest parent
// that is one; none when no part of it exists. Blocking (it asks the file
// system): run it on the blocking pool.
std::optional<std::filesystem::path> nearest_existing_dir(const std::filesystem::path& path);

} // namespace tarnik::app
