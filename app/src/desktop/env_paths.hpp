#pragma once
// Paths and quoting taken from the environment for the desktop's files.

#include "rt/src/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// APPIMAGE when it is set, not empty and absolute.
std::optional<std::filesystem::path> appimage_path();

// The variable's value when it is set, not empty and absolute; else HOME
// joined with the fallback; none when HOME is not set, empty or relative
// either (a relative one would put the files under the working folder).
std::optional<std::filesystem::path> home_env_path(const char* variable,
                                                   const std::filesystem::path& fallback);

// A text quoted for a desktop entry's Exec line: bare (with every percent
// sign doubled) unless it holds a blank or a shell-special character; then
// in double quotes with '"', '$', '\' and '`' escaped by a backslash.
std::string shell_quote(std::string_view text);

// A program's path as the first word of a desktop entry's Exec line: the
// Exec quoting (shell_quote), then every backslash doubled, since the
// entry's string escapes are read before the Exec line is split. A path
// holding a line break is refused: the rest of it would become keys of its
// own.
Result<std::string, std::string> desktop_exec_quote(const std::filesystem::path& program);

} // namespace tarnik::app
