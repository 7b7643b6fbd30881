/*
 * Reads the running executable's path from Linux's /proc/self/exe and adds the helper's fixed
 * place to its folder: /opt/t/app gives /opt/t/helper/tarnik-steam-op.
 */
#include "app/src/helper_path.hpp"

#include <system_error>

namespace tarnik::app {

namespace fs = std::filesystem;

std::optional<fs::path> helper_program_path_for(const fs::path& executable) {
    // A path ending in a slash has no file name.
    if (!executable.is_absolute() || !executable.has_filename())
        return std::nullopt;
    return executable.parent_path() / "helper" / "tarnik-steam-op";
}

std::optional<fs::path> helper_program_path() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    return helper_program_path_for(exe);
}

} // namespace tarnik::app
