#pragma once
// Replacing a file's contents whole: the new contents go to a temporary file
// beside it that is then renamed over it, so a reader never sees half a file.

#include "rt/src/result.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tarnik::app {

// The error is "writing <path>: <cause>", and errno is left as the call that
// failed set it, so that a caller can tell a full disk from another
// failure. The file gets `mode`: readable by the desktop unless it holds a
// secret.
Result<void, std::string> replace_file(const std::filesystem::path& path, std::string_view contents,
                                       unsigned mode = 0644);

// Writes what would be too large to build in memory first: `write` fills the
// temporary file through its descriptor, and its error, when it gives one,
// is the result as it stands, errno as `write` left it. Nothing replaces
// the file unless it succeeds.
using FileWriter = std::function<Result<void, std::string>(int fd)>;
Result<void, std::string> replace_file_with(const std::filesystem::path& path,
                                            const FileWriter& write, unsigned mode = 0644);

} // namespace tarnik::app
