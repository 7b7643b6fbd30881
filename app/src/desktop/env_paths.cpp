/*
 * Reads AppImage and XDG locations from the environment, accepting absolute paths only, and quotes
 * a path for a desktop entry in two layers.
 */
#include "app/src/desktop/env_paths.hpp"

#include "rt/src/text.hpp"

#include <cstdlib>

namespace tarnik::app {

namespace fs = std::filesystem;

std::optional<fs::path> appimage_path() {
    const char* v = std::getenv("APPIMAGE");
    // An empty value fails this test as well, since its first character is the terminating zero.
    if (!v || v[0] != '/')
        return std::nullopt;
    return fs::path(v);
}

std::optional<fs::path> home_env_path(const char* variable, const fs::path& fallback) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/')
        return fs::path(v);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::nullopt;
    return fs::path(home) / fallback;
}

std::string shell_quote(std::string_view text) {
    constexpr std::string_view special = " \t\n\"'\\><~|&;$*?#()`";
    bool needs_quotes = text.find_first_of(special) != std::string_view::npos;
    std::string out;
    if (needs_quotes)
        out += '"';
    for (char c : text) {
        // Doubled with or without quotes, because a single percent sign would start a field code.
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (needs_quotes && (c == '"' || c == '$' || c == '\\' || c == '`'))
            out += '\\';
        out += c;
    }
    if (needs_quotes)
        out += '"';
    return out;
}

Result<std::string, std::string> desktop_exec_quote(const fs::path& program) {
    if (program.native().find_first_of("\n\r") != std::string::npos)
        return err(std::string("the AppImage's path holds a line break"));
    std::string exec;
    // A folder named a$b shows both layers: shell_quote puts one backslash before the dollar sign
    // and double quotes around the path, and this loop makes that two backslashes. A backslash in
    // the path itself ends up as four.
    for (char c : shell_quote(utf8_lossy(program.native()))) {
        if (c == '\\')
            exec += '\\';
        exec += c;
    }
    return exec;
}

} // namespace tarnik::app
