#include "app/src/updates/start_image.hpp"

#include "rt/src/numbers.hpp"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace tarnik::app {

RunsInstalled runs_installed(const std::filesystem::path& appimage) {
    const char* named = std::getenv(std::string(appimage_file_variable).c_str());
    if (!named)
        return RunsInstalled::Unknown;
    const std::string_view text(named);
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return RunsInstalled::Unknown;
    const auto dev = rt::parse_unsigned<std::uint64_t>(text.substr(0, colon));
    const auto ino = rt::parse_unsigned<std::uint64_t>(text.substr(colon + 1));
    struct stat st {};
    if (!dev || !ino || ::stat(appimage.c_str(), &st) != 0)
        return RunsInstalled::Unknown;
    return static_cast<std::uint64_t>(st.st_dev) == *dev &&
                   static_cast<std::uint64_t>(st.st_ino) == *ino
               ? RunsInstalled::Yes
               : RunsInstalled::No;
}

} // namespace tarnik::app
